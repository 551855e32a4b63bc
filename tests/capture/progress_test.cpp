// The progress line: the bar and percentage below 100 % until the frames are done, the
// time taken, the estimate of the frames left by the pace so far, the stage after the
// frames, and the completed line.
#include <gtest/gtest.h>

#include "host/capture/progress.h"

namespace {

struct LineCase {
    const char* what;
    int64_t frame, expected;
    double elapsed;
    const char* stage;
    bool done;
    const char* line;
};

TEST(ProgressLine, TellsTheFramesTheTimeAndWhatIsLeft) {
    // clang-format off
    const LineCase cases[] = {
        {"the start", 0, 100, 0, "", false, "[....................]   0%  frame 0  0:00 elapsed"},
        {"halfway: as long again", 50, 100, 10, "", false,
         "[##########..........]  50%  frame 50  0:10 elapsed, about 0:10 left"},
        {"no estimate in the first second", 1, 3, 0.5, "", false, "[######..............]  33%  frame 1  0:00 elapsed"},
        {"the last frames: 99 %, a second left, not none", 21000, 21010, 86, "", false,
         "[###################.]  99%  frame 21000  1:26 elapsed, about 0:01 left"},
        {"past the expected end: 99 %, no estimate", 30000, 21000, 100, "", false,
         "[###################.]  99%  frame 30000  1:40 elapsed"},
        {"hours", 10, 1000, 3725, "", false,
         "[....................]   1%  frame 10  1:02:05 elapsed, about 102:26:15 left"},
        {"a stage after the frames", 21010, 21010, 86.7, "joining the chunks", false,
         "[####################] 100%  1:26 elapsed, joining the chunks"},
        {"a stage after a run longer than expected", 30000, 21000, 90, "encoding, 3 chunks left", false,
         "[####################] 100%  1:30 elapsed, encoding, 3 chunks left"},
        {"done", 21010, 21010, 104.2, "", true, "[####################] 100%  frame 21010  done in 1:44"},
    };
    // clang-format on
    for (const LineCase& c : cases) {
        EXPECT_EQ(ProgressLine(c.frame, c.expected, c.elapsed, c.stage, c.done), c.line) << c.what;
    }
}

}   // namespace
