// When the page wakes the PC: never inside a retrace, always at the frame start after it.
#include <gtest/gtest.h>
#include "host/web/wake.h"

namespace {

// 800 dots a line, 449 lines a frame; the retrace is the last two lines.
constexpr int64_t kFrame = 800 * 449;
constexpr int64_t kRetrace = 2 * 800;

TEST(PageWake, ARetraceIsWokenAtTheNextFrameStartOtherTimesStay) {
    struct Case {
        int64_t dots, woken;
    };
    const Case cases[] = {
        {0, 0},
        {kFrame - kRetrace - 1, kFrame - kRetrace - 1},   // the last dot before the retrace
        {kFrame - kRetrace, kFrame},                       // the retrace begins
        {kFrame - 1, kFrame},                              // its last dot
        {kFrame, kFrame},
        {5 * kFrame - kRetrace, 5 * kFrame},
        {5 * kFrame + 12345, 5 * kFrame + 12345},
    };
    for (const Case& c : cases) EXPECT_EQ(PageWakeTime(c.dots), c.woken) << c.dots;
}

}  // namespace
