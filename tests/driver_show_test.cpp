// Whole runs of the intro on the headless PC, checked from what the PC recorded: the
// palette loads frame by frame, the screen, the interrupt flag, the player calls, the
// sound and the text left at the end.
#include "driver/show.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "driver/music_setup.h"
#include "effects/text_pages.h"
#include "host/headless/run.h"
#include "music/player.h"
#include "music/testing.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/interrupt_flag.h"
#include "pc/memory.h"
#include "screen/embedded_pictures.h"
#include "screen/glyphs.h"
#include "tests/intro_runs.h"
#include "tests/intro_texts.h"
#include "tests/text_screens.h"

namespace {

using intro_runs::FreshIntro;
using intro_runs::InterruptsAt;

struct Show {
    RunRecord record;
    PlayerCalls calls;
    std::vector<FrameImage> images;   // with keepImages
};

Show RunIntro(std::vector<ScriptedKey> keys, std::vector<std::string> args = {}, bool keepImages = false) {
    HeadlessRun run;
    run.keys = std::move(keys);
    run.args = std::move(args);
    Show show;
    intro_runs::SampleInterruptsOf(run, keepImages ? &show.images : nullptr);
    show.record = RunHeadless(run, FreshIntro);
    show.calls = PlayerCallCounts();
    return show;
}

// The loads of a show, split into its phases.
struct Phases {
    const DacLoad* black = nullptr;
    std::vector<const DacLoad*> fadeIn, loop, fadeOut;
};

Phases Split(const RunRecord& record) {
    Phases p;
    if (record.loads.size() < 10) return p;
    p.black = &record.loads[0];
    for (size_t i = 1; i <= 5; ++i) p.fadeIn.push_back(&record.loads[i]);
    for (size_t i = 6; i + 4 < record.loads.size(); ++i) p.loop.push_back(&record.loads[i]);
    for (size_t i = record.loads.size() - 4; i < record.loads.size(); ++i) p.fadeOut.push_back(&record.loads[i]);
    return p;
}

bool AllZero(const std::vector<uint8_t>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// The frames in which the loop's loads must come for `passes` passes after a fade-in that
// ended in `fadeEnd`: one per pass in the next frame, and the twelve of a page change in
// the frame of the pass before it.
std::vector<int64_t> LoopFrames(int64_t fadeEnd, int passes) {
    std::vector<int64_t> frames;
    for (int pass = 1; pass <= passes; ++pass) {
        if (pass % 151 == 0) frames.insert(frames.end(), 12, fadeEnd + pass - 1);
        frames.push_back(fadeEnd + pass);
    }
    return frames;
}

constexpr int64_t kMenuKeyFrame = 2;
constexpr int64_t kEndKeyFrame = 420;
const std::vector<ScriptedKey> kF1ThenKey = {{kMenuKeyFrame, KeyF(1)}, {kEndKeyFrame, KeyForChar('Q')}};

TEST(Show, WholeRunWithSoundFollowsTheFrameOrder) {
    const Show show = RunIntro(kF1ThenKey);
    const RunRecord& record = show.record;
    ASSERT_EQ(record.error, "");
    EXPECT_EQ(record.exitCode, 0);
    const Phases p = Split(record);
    ASSERT_NE(p.black, nullptr);

    for (const DacLoad& load : record.loads) {
        ASSERT_EQ(load.first, 0);
        ASSERT_EQ(load.count, 255);
    }
    EXPECT_TRUE(AllZero(p.black->rgb));
    for (size_t i = 1; i < p.fadeIn.size(); ++i) EXPECT_EQ(p.fadeIn[i]->frame, p.fadeIn[0]->frame + int64_t(i));
    const int64_t fadeEnd = p.fadeIn.back()->frame;

    // Pass by pass, up to the pass that ends in the key's frame.
    const int passes = int(kEndKeyFrame - fadeEnd);
    ASSERT_GT(passes, 302);
    std::vector<int64_t> loopFrames;
    for (const DacLoad* load : p.loop) loopFrames.push_back(load->frame);
    EXPECT_EQ(loopFrames, LoopFrames(fadeEnd, passes));
    for (size_t i = 0; i < p.fadeOut.size(); ++i) EXPECT_EQ(p.fadeOut[i]->frame, kEndKeyFrame + 1 + int64_t(i));

    EXPECT_EQ(show.calls.detect, 1);
    EXPECT_EQ(show.calls.setVolumes, 1);
    EXPECT_EQ(show.calls.levels, (std::array<uint8_t, 4>{255, 255, 255, 255}));   // every channel at full level
    EXPECT_EQ(show.calls.start, 1);
    EXPECT_EQ(show.calls.stop, 1);
    EXPECT_EQ(ModuleName, "kre.rsc");
    EXPECT_EQ(MusicControl.Status, kStatusPlaying);
    EXPECT_EQ(record.soundRate, 10000u);
    EXPECT_FALSE(std::all_of(record.sound.begin(), record.sound.end(), [](int16_t s) { return s == 0; }));

    // Off from the start through the fade-in; on while the music plays, in the loop and,
    // as StopMusic leaves them, in the fade-out; on at the end.
    for (int64_t f = kMenuKeyFrame - 1; f <= fadeEnd; ++f) EXPECT_FALSE(InterruptsAt(f)) << "frame " << f;
    for (int64_t f = fadeEnd + 2; f <= kEndKeyFrame; ++f) ASSERT_TRUE(InterruptsAt(f)) << "frame " << f;
    for (int64_t f = kEndKeyFrame + 2; f <= kEndKeyFrame + 4; ++f) EXPECT_TRUE(InterruptsAt(f)) << "frame " << f;
    EXPECT_TRUE(InterruptsEnabled());

    EXPECT_EQ(record.textLines, std::vector<std::string>{std::string(intro_texts::kCredit)});
    ASSERT_FALSE(record.frames.empty());
    EXPECT_EQ(record.frames.back().mode, 3);
}

// The backdrop with the lines of a page drawn over it, as the screen should hold it.
std::vector<uint8_t> BackdropWithPage(int page) {
    std::memcpy(FrameBuffer(), Backdrop, kFrameBufferBytes);
    for (int line = 1; line <= kPageLines; ++line) DrawTextLine(LineTop(line), intro_texts::kPages[page][line - 1]);
    return {FrameBuffer(), FrameBuffer() + kFrameBufferBytes};
}

// From the first frame that shows anything, the backdrop carries page 0 until the pass
// that changes the page; then page 1, then page 2.
TEST(Show, ScreenShowsTheBackdropWithEachPageInTurn) {
    const Show show = RunIntro(kF1ThenKey, {}, true);
    const RunRecord& record = show.record;
    ASSERT_EQ(record.error, "");
    const Phases p = Split(record);
    ASSERT_FALSE(p.fadeIn.empty());
    // A load made in a frame's retrace is seen from the next frame on.
    const int64_t firstShown = p.fadeIn.front()->frame + 1;
    const int64_t fadeEnd = p.fadeIn.back()->frame;
    ASSERT_GT(kEndKeyFrame, fadeEnd + 302);

    // The glyphs the run captured draw the expected screens.
    const std::vector<uint8_t> pages[3] = {BackdropWithPage(0), BackdropWithPage(1), BackdropWithPage(2)};
    int checked = 0;
    for (const FrameImage& image : show.images) {
        if (image.number < firstShown || image.number > fadeEnd + 302) continue;
        SCOPED_TRACE(::testing::Message() << "frame " << image.number);
        ASSERT_EQ(image.mode, kModeGraphics256);
        const int page = image.number <= fadeEnd + 150 ? 0 : image.number <= fadeEnd + 301 ? 1 : 2;
        ASSERT_TRUE(image.memory == pages[page]) << "not the backdrop with page " << page;
        ++checked;
    }
    EXPECT_EQ(checked, fadeEnd + 302 - firstShown + 1);
    // The first of them is the first fade-in frame, already in colour.
    const auto first = std::find_if(show.images.begin(), show.images.end(),
                                    [&](const FrameImage& image) { return image.number == firstShown; });
    ASSERT_NE(first, show.images.end());
    EXPECT_TRUE(std::equal(p.fadeIn.front()->rgb.begin(), p.fadeIn.front()->rgb.end(), first->dac.begin()));
    EXPECT_FALSE(AllZero(p.fadeIn.front()->rgb));
}

// Without music, or with a module that cannot be read, the show is the same to the last
// palette load; only the sound differs, and with nothing playing no StopMusic enables
// interrupts, so the fade-out runs with them off.
TEST(Show, SilentRunsShowTheSameFrames) {
    const Show withSound = RunIntro(kF1ThenKey);
    struct Case {
        const char* name;
        std::vector<ScriptedKey> keys;
        std::vector<std::string> args;
        int start, stop;
    };
    const Case cases[] = {
        {"Esc", {{kMenuKeyFrame, kKeyEsc}, {kEndKeyFrame, KeyForChar('Q')}}, {"ignored.mod"}, 0, 0},
        {"missing module", kF1ThenKey, {"missing.mod"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Show show = RunIntro(c.keys, c.args);
        const RunRecord& record = show.record;
        ASSERT_EQ(record.error, "");
        EXPECT_EQ(record.exitCode, 0);
        ASSERT_EQ(record.loads.size(), withSound.record.loads.size());
        for (size_t i = 0; i < record.loads.size(); ++i) {
            ASSERT_EQ(record.loads[i].frame, withSound.record.loads[i].frame) << "load " << i;
            ASSERT_EQ(record.loads[i].rgb, withSound.record.loads[i].rgb) << "load " << i;
        }
        EXPECT_TRUE(std::all_of(record.sound.begin(), record.sound.end(), [](int16_t s) { return s == 0; }));
        EXPECT_EQ(show.calls.detect, 1);
        EXPECT_EQ(show.calls.setVolumes, c.start);
        EXPECT_EQ(show.calls.start, c.start);
        EXPECT_EQ(show.calls.stop, c.stop);
        const int64_t fadeEnd = record.loads[5].frame;
        // With no music playing the loop still runs with interrupts on, from the driver's own Sti.
        EXPECT_TRUE(InterruptsAt(fadeEnd + 2));
        for (int64_t f = kEndKeyFrame + 2; f <= kEndKeyFrame + 4; ++f) EXPECT_FALSE(InterruptsAt(f)) << "frame " << f;
        EXPECT_TRUE(InterruptsEnabled());
        EXPECT_EQ(record.textLines, std::vector<std::string>{std::string(intro_texts::kCredit)});
    }
    EXPECT_EQ(ModuleName, "missing.mod");
    EXPECT_EQ(MusicControl.Status, kStatusFileError);
    EXPECT_EQ(MusicControl.EndMode, kEndModeLoop);
    EXPECT_EQ(MusicControl.SkipVolumeSlides, 0);
}

// The end screen, as the page keeps it and a capture's last frame shows it: text mode
// 3, cleared, the credit line on the first row and the cursor at the start of the row
// under it, where writing the line whole leaves it. With sound and without.
TEST(Show, EndsOnTheCreditLineWithTheCursorUnderIt) {
    for (const Key menuKey : {KeyF(3), kKeyEsc}) {
        SCOPED_TRACE(menuKey.scan);
        const Show show = RunIntro({{kMenuKeyFrame, menuKey}, {kMenuKeyFrame, KeyForChar(' ')}}, {}, true);
        ASSERT_EQ(show.record.error, "");
        ASSERT_FALSE(show.images.empty());
        const FrameImage& last = show.images.back();
        EXPECT_EQ(last.mode, 3);
        const text_screens::TextScreen screen = text_screens::ScreenOf(last);
        EXPECT_EQ(screen.rows, text_screens::Rows({intro_texts::kCredit}));
        EXPECT_EQ(screen.cursorRow, 1);
        EXPECT_EQ(screen.cursorColumn, 0);
    }
}

// A key that waits before the loop does not shorten the fade-in: five fade-in frames,
// one pass, then the fade-out.
TEST(Show, EarlyKeyStillGivesTheWholeFadeInAndOnePass) {
    struct Case {
        const char* name;
        int64_t keyFrame;
    };
    const Case cases[] = {{"typed with the menu key", kMenuKeyFrame}, {"during the fade-in", kMenuKeyFrame + 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Show show = RunIntro({{kMenuKeyFrame, KeyF(3)}, {c.keyFrame, KeyForChar(' ')}});
        const RunRecord& record = show.record;
        ASSERT_EQ(record.error, "");
        EXPECT_EQ(record.exitCode, 0);
        ASSERT_EQ(record.loads.size(), 1u + 5 + 1 + 4);
        for (size_t i = 2; i < record.loads.size(); ++i) {
            EXPECT_EQ(record.loads[i].frame, record.loads[i - 1].frame + 1) << "load " << i;
        }
        EXPECT_EQ(record.textLines, std::vector<std::string>{std::string(intro_texts::kCredit)});
    }
}

}   // namespace
