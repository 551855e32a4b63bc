// When the page wakes the PC from a wait.
#pragma once
#include <cstdint>

// The PC polls the input status up to a retrace start, and the retrace lasts two lines,
// 64 us, less than a browser's timers can meet. Woken late, the PC still sees the
// retrace, but the frame begun meanwhile shows the colours of the frame before. So the
// page never wakes the PC inside the last two lines of a frame but at the next frame
// start, always late the same way: the colours then follow a steady frame behind the
// PC's clock rather than now one and now two frames behind. Other times stay.
int64_t PageWakeTime(int64_t dots);
