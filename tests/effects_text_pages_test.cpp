// The page table and the page change-over on the headless PC.
#include "effects/testing.h"
#include "effects/text_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/testing.h"
#include "effects/backdrop_motion.h"
#include "effects/show_palettes.h"
#include "host/headless/run.h"
#include "pc/memory.h"
#include "screen/embedded_pictures.h"
#include "screen/glyphs.h"
#include "screen/testing.h"
#include "tests/intro_texts.h"

namespace {

constexpr size_t kLongestLineOnScreen = 19;

TEST(TextPages, EveryLineFitsTheScreenAndHasOnlyGlyphCharacters) {
    for (int page = 0; page < kPageCount; ++page) {
        for (int line = 1; line <= kPageLines; ++line) {
            const std::string_view text = TextPages[page][line - 1];
            SCOPED_TRACE(::testing::Message() << "page " << page << " line " << line << " \"" << text << "\"");
            EXPECT_LE(text.size(), kLongestLineOnScreen);
            for (char c : text) EXPECT_TRUE(c == ' ' || GlyphNumber(c) != 0) << "'" << c << "'";
        }
    }
}

TEST(TextPages, TheLogoFrameLinesShareTheirColumns) {
    for (int line = 1; line <= kPageLines; ++line) {
        const std::string_view text = TextPages[1][line - 1];
        EXPECT_EQ(text.size(), 10u) << "line " << line;
        EXPECT_EQ(text.front(), '[');
        EXPECT_EQ(text.back(), '[');
    }
    EXPECT_EQ(TextPages[1][3], "[ \"\"\"\"\"\" [");
    EXPECT_EQ(TextPages[1][4].substr(0, 5), "[ BY ");
}

TEST(TextPages, LinesStackTwentyRowsApartWithoutOverlap) {
    const int16_t tops[] = {73, 93, 113, 133, 153, 173};
    for (int line = 1; line <= kPageLines; ++line) EXPECT_EQ(LineTop(line), tops[line - 1]);
    EXPECT_EQ(LineTop(kPageLines) + kGlyphHeight - 1, 190);
}

// The screen as the show has it before its first pass: prepared by the show itself,
// with the page timer reset as its start does after the fade-in.
void PrepareBackdropWithFirstPage() {
    PrepareScreen();
    PageTimer = 0;
    CurrentPage = 0;
}

std::vector<uint8_t> Screen() { return {FrameBuffer(), FrameBuffer() + kFrameBufferBytes}; }

std::vector<uint8_t> BackdropWithPage(int page) {
    std::memcpy(FrameBuffer(), Backdrop, kFrameBufferBytes);
    for (int line = 1; line <= kPageLines; ++line) DrawTextLine(LineTop(line), intro_texts::kPages[page][line - 1]);
    return Screen();
}

// What the program saw, for the test to compare after the run.
struct PageRun {
    std::vector<uint16_t> pageAfterTick;   // CurrentPage after each TickPages
    std::vector<double> swayAfterTick;     // SwayAngle: 12 more for each change
    std::vector<std::vector<uint8_t>> screens, expected;
};
PageRun gRun;

int TickProgram(int, const char* const*) {
    PrepareBackdropWithFirstPage();
    for (int pass = 1; pass <= 151 * 11; ++pass) {
        TickPages();
        gRun.pageAfterTick.push_back(CurrentPage);
        gRun.swayAfterTick.push_back(SwayAngle);
        if (pass % 151 == 0) {
            gRun.screens.push_back(Screen());
            gRun.expected.push_back(BackdropWithPage(CurrentPage));
            std::memcpy(FrameBuffer(), gRun.screens.back().data(), kFrameBufferBytes);
        }
    }
    return 0;
}

TEST(TickPages, EveryHundredAndFiftyFirstPassChangesToTheNextPage) {
    gRun = {};
    const RunRecord record = RunHeadless(HeadlessRun{}, TickProgram);
    ASSERT_EQ(record.error, "");
    for (size_t i = 0; i < gRun.pageAfterTick.size(); ++i) {
        const int pass = int(i) + 1;
        const int changes = pass / 151;
        ASSERT_EQ(gRun.pageAfterTick[i], changes % 10) << "pass " << pass;
        // Twelve backdrop steps inside each change, none otherwise; the phase wraps at 372.
        const int steps = 12 * changes;
        ASSERT_EQ(gRun.swayAfterTick[i], steps == 0 ? 0.0 : double((steps - 1) % 372 + 1)) << "pass " << pass;
    }
    // The preparation loads the black palette once; then each change uploads twelve
    // times without waiting: all in one frame.
    ASSERT_EQ(record.loads.size(), 1 + 12u * 11);
    const DacLoad& black = record.loads[0];
    EXPECT_EQ(black.first, 0);
    EXPECT_TRUE(std::all_of(black.rgb.begin(), black.rgb.end(), [](uint8_t c) { return c == 0; }));
    for (size_t change = 0; change < 11; ++change) {
        const size_t first = 1 + 12 * change;
        for (size_t i = 1; i < 12; ++i) {
            EXPECT_EQ(record.loads[first + i].frame, record.loads[first].frame) << "change " << change;
        }
    }
    // Nothing of the old page remains; the new one is drawn over the backdrop, through all
    // ten pages and back to the first.
    ASSERT_EQ(gRun.screens.size(), 11u);
    for (size_t i = 0; i < gRun.screens.size(); ++i) EXPECT_TRUE(gRun.screens[i] == gRun.expected[i]) << "change " << i;
}

// The loads of one change show the backdrop moving one step at a time.
std::vector<Palette> gStepped;

int ChangeProgram(int, const char* const*) {
    PrepareBackdropWithFirstPage();
    CurrentPage = 2;
    gStepped.clear();
    const Palette start = WorkPalette;
    for (int i = 0; i < 12; ++i) {
        BackdropStep();
        gStepped.push_back(WorkPalette);
    }
    WorkPalette = start;
    SkyCounter = 0;
    SwayAngle = 0.0;
    SwayOffset = 0.0;
    ChangePage(2, 3);   // both pages begin with an empty line
    return 0;
}

TEST(ChangePage, EachOfTheTwelveUploadsFollowsItsOwnStep) {
    const RunRecord record = RunHeadless(HeadlessRun{}, ChangeProgram);
    ASSERT_EQ(record.loads.size(), 1 + 12u);   // the preparation's black palette first
    for (size_t i = 0; i < 12; ++i) {
        const DacLoad& load = record.loads[1 + i];
        EXPECT_TRUE(std::equal(load.rgb.begin(), load.rgb.end(), gStepped[i].begin())) << "upload " << i + 1;
    }
}

}   // namespace
