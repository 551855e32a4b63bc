// The sound menu on the headless PC: which keys choose what, the rate prompts, the
// skip path, and the module name rule.
#include "driver/sound_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/music_setup.h"
#include "driver/testing.h"
#include "host/headless/run.h"
#include "music/player.h"
#include "music/testing.h"
#include "pc/bios_keyboard.h"
#include "pc/console.h"
#include "pc/interrupt_flag.h"
#include "tests/intro_runs.h"
#include "tests/intro_texts.h"
#include "tests/text_screens.h"

namespace {

using text_screens::Rows;
using text_screens::ScreenOf;
using text_screens::TextScreen;

std::vector<std::string_view> MenuThen(std::vector<std::string_view> more) {
    std::vector<std::string_view> lines(std::begin(intro_texts::kMenu), std::end(intro_texts::kMenu));
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

constexpr int kMenuRows = int(std::size(intro_texts::kMenu));

// The menu alone, as the program entry runs it; the choice is kept for the test.
std::optional<SoundChoice> gChoice;

int MenuProgram(int, const char* const*) {
    ConsoleStart();
    WriteSoundMenu();
    gChoice = RunSoundMenu();
    return gChoice ? 0 : 1;
}

std::vector<ScriptedKey> Typed(std::string_view text, int64_t frame = 1) {
    std::vector<ScriptedKey> keys;
    for (char c : text) keys.push_back({frame, c == '\r' ? kKeyEnter : KeyForChar(c)});
    return keys;
}

std::vector<ScriptedKey> Then(std::vector<ScriptedKey> keys, const std::vector<ScriptedKey>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// Keys the menu reads and ignores: the characters ';' to 'D' (the F-keys' scan codes as
// characters), cursor and editing keys, and extended keys whose scan codes equal the
// Esc and '+' characters.
std::vector<ScriptedKey> IgnoredKeys() {
    std::vector<ScriptedKey> keys = Typed(";<=>?@ABCD");
    for (Key k : {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyHome, kKeyEnd, kKeyInsert, kKeyDelete, kKeyPageUp,
                  kKeyPageDown, Key{27, 0}, Key{43, 0}, Key{0x45, 0}, Key{0x3A, 0}}) {
        keys.push_back({1, k});
    }
    return Then(keys, Typed("x 1\r"));
}

// Keeps every frame: a menu run is short, and its text screens are small.
RunRecord RunMenu(std::vector<ScriptedKey> keys) {
    gChoice.reset();
    HeadlessRun run;
    run.keys = std::move(keys);
    run.keepImages = true;
    return RunHeadless(run, MenuProgram);
}

// The screen as the last frame of the run showed it.
TextScreen LastScreen(const RunRecord& record) {
    if (record.images.empty()) {
        ADD_FAILURE() << "no frame shown";
        return {};
    }
    return ScreenOf(record.images.back());
}

// The screen in the frame before `frame`, while the program waited for the key due then.
TextScreen ScreenBefore(const RunRecord& record, int64_t frame) {
    for (const FrameImage& image : record.images) {
        if (image.number == frame - 1) return ScreenOf(image);
    }
    ADD_FAILURE() << "frame " << frame - 1 << " not shown";
    return {};
}

TEST(SoundMenu, KeysChooseDeviceAndRate) {
    struct Case {
        const char* name;
        std::vector<ScriptedKey> keys;
        uint16_t device, rate;
    };
    const Case cases[] = {
        {"F1", {{1, KeyF(1)}}, 0, 10000},
        {"F2", {{1, KeyF(2)}}, 0, 20000},
        {"F3", {{1, KeyF(3)}}, 7, 10000},
        {"F4", {{1, KeyF(4)}}, 7, 20000},
        {"F5", {{1, KeyF(5)}}, 1, 10000},
        {"F6", {{1, KeyF(6)}}, 1, 20000},
        {"F7", {{1, KeyF(7)}}, 11, 10000},
        {"F8", {{1, KeyF(8)}}, 11, 20000},
        {"F9 44000", Then({{1, KeyF(9)}}, Typed("44000\r")), 0, 44000},
        {"F10 above its limit", Then({{1, KeyF(10)}}, Typed("30000\r")), 7, 30000},
        {"ignored keys, then F4", Then(IgnoredKeys(), {{2, KeyF(4)}}), 7, 20000},
        {"keys after the choice are left", {{1, KeyF(6)}, {1, KeyF(1)}, {1, kKeyEsc}}, 1, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunRecord record = RunMenu(c.keys);
        ASSERT_EQ(record.error, "");
        ASSERT_TRUE(gChoice.has_value());
        EXPECT_EQ(gChoice->device, c.device);
        EXPECT_EQ(gChoice->rate, c.rate);
    }
}

TEST(SoundMenu, EscChoosesNoSoundAfterIgnoredKeys) {
    const RunRecord record = RunMenu(Then(IgnoredKeys(), {{2, kKeyEsc}}));
    ASSERT_TRUE(gChoice.has_value());
    EXPECT_EQ(gChoice->device, NoSound);
    const TextScreen screen = LastScreen(record);
    EXPECT_EQ(screen.rows, Rows(MenuThen({})));   // no rate prompt
    EXPECT_EQ(screen.cursorRow, kMenuRows);
    EXPECT_EQ(screen.cursorColumn, 0);
}

TEST(SoundMenu, IgnoredKeysAloneLeaveTheMenuWaiting) {
    const RunRecord record = RunMenu(IgnoredKeys());
    EXPECT_NE(record.error, "");   // halted at the end of the key script, still waiting
    EXPECT_FALSE(gChoice.has_value());
    const TextScreen screen = LastScreen(record);
    EXPECT_EQ(screen.rows, Rows(MenuThen({})));
    EXPECT_EQ(screen.cursorRow, kMenuRows);
    EXPECT_EQ(screen.cursorColumn, 0);
}

TEST(SoundMenu, TypedRateKeepsTheLowSixteenBits) {
    struct Case {
        const char* typed;
        uint16_t rate;
    };
    const Case cases[] = {
        {"44000\r", 44000}, {"  +20\r", 20},   {"HELLO\r", 0}, {"12AB\r", 0},
        {"-1\r", 65535},    {"70000\r", 4464}, {"$FF\r", 255}, {"99999999999\r", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RunMenu(Then({{1, KeyF(9)}}, Typed(c.typed)));
        ASSERT_TRUE(gChoice.has_value());
        EXPECT_EQ(gChoice->device, 0);
        EXPECT_EQ(gChoice->rate, c.rate);
    }
}

// The prompt comes after one empty line and leaves the cursor behind its closing blank,
// where the typed digits then appear; an empty line moves the input to the next row.
TEST(SoundMenu, RatePromptWaitsBehindItsBlankAndPastEmptyInput) {
    constexpr int64_t kTypedFrame = 4;
    constexpr int kPromptRow = kMenuRows + 1;
    constexpr int kPromptColumn = 38;
    struct Case {
        const char* name;
        int functionKey;
        std::string_view prompt;
        const char* typed;
        std::vector<std::string_view> after;   // the rows below the menu at the end
        uint16_t rate;
    };
    // clang-format off
    const Case cases[] = {
        {"F9", 9, intro_texts::kRatePromptF9, "44000\r",
         {"", "Enter Sample-Frequence (<=44000 kHz): 44000"}, 44000},
        {"F10", 10, intro_texts::kRatePromptF10, "15000\r",
         {"", "Enter Sample-Frequence (<=20000 kHz): 15000"}, 15000},
        {"F9, empty line first", 9, intro_texts::kRatePromptF9, "\r12345\r",
         {"", intro_texts::kRatePromptF9, "12345"}, 12345},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunRecord record = RunMenu(Then({{1, KeyF(c.functionKey)}}, Typed(c.typed, kTypedFrame)));
        ASSERT_EQ(record.error, "");
        ASSERT_TRUE(gChoice.has_value());
        EXPECT_EQ(gChoice->rate, c.rate);

        const TextScreen waiting = ScreenBefore(record, kTypedFrame);
        EXPECT_EQ(waiting.rows, Rows(MenuThen({"", c.prompt})));
        EXPECT_EQ(waiting.cursorRow, kPromptRow);
        EXPECT_EQ(waiting.cursorColumn, kPromptColumn);

        const TextScreen end = LastScreen(record);
        EXPECT_EQ(end.rows, Rows(MenuThen(c.after)));
    }
}

// The keys the hosts offer as the menu's (the page's taps, kretox-capture's --sound):
// F1..F10 and Esc, each with the menu's line that names it; a typed rate follows F9
// and F10 alone.
TEST(SoundMenu, KeysListedForTheHostsAreTheMenusLines) {
    const std::span<const MenuKey> keys = SoundMenuKeys();
    ASSERT_EQ(keys.size(), 11u);
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key expected = i < 10 ? KeyF(int(i) + 1) : kKeyEsc;
        EXPECT_EQ(keys[i].key.scan, expected.scan) << "entry " << i;
        EXPECT_EQ(keys[i].key.ascii, expected.ascii) << "entry " << i;
        EXPECT_EQ(keys[i].line, intro_texts::kMenu[3 + i]) << "entry " << i;
        EXPECT_EQ(keys[i].asksForRate, i == 8 || i == 9) << keys[i].line;
        EXPECT_EQ(MenuKeyAsksForRate(keys[i].key), i == 8 || i == 9) << keys[i].line;
    }
    EXPECT_FALSE(MenuKeyAsksForRate(KeyForChar('+')));
    EXPECT_FALSE(MenuKeyAsksForRate(Key{KeyF(9).scan, 'C'})) << "a character, not F9";
}

TEST(SoundMenu, PlusSkipsTheIntro) {
    HeadlessRun run;
    run.keys = Then(Typed(";A"), {{1, Key{43, 0}}, {5, KeyForChar('+')}});
    std::vector<FrameImage> images;
    intro_runs::SampleInterruptsOf(run, &images);
    RunRecord record = RunHeadless(run, intro_runs::FreshIntro);
    record.images = std::move(images);   // as the sampling sink kept them
    EXPECT_EQ(record.error, "");
    EXPECT_EQ(record.exitCode, 1);
    const TextScreen screen = LastScreen(record);
    EXPECT_EQ(screen.rows, Rows({intro_texts::kCredit, intro_texts::kSkipped}));
    EXPECT_EQ(screen.cursorRow, 2);   // under the two lines
    EXPECT_EQ(screen.cursorColumn, 0);
    EXPECT_TRUE(record.loads.empty());
    for (const FrameRecord& frame : record.frames) EXPECT_EQ(frame.mode, 3) << "frame " << frame.number;
    const PlayerCalls& calls = PlayerCallCounts();
    EXPECT_EQ(calls.detect, 1);
    EXPECT_EQ(calls.setVolumes, 0);
    EXPECT_EQ(calls.start, 0);
    EXPECT_EQ(calls.stop, 0);
    // Off while the menu waits; on again at the end.
    for (const auto& [frame, enabled] : intro_runs::Interrupts) {
        if (frame >= 1 && frame <= 4) {
            EXPECT_FALSE(enabled) << "frame " << frame;
        }
    }
    EXPECT_TRUE(InterruptsEnabled());
}

TEST(ModuleName, OnlyASingleArgumentNamesTheModule) {
    struct Case {
        std::vector<const char*> argv;
        std::string name;
    };
    const Case cases[] = {
        {{"intro"}, "kre.rsc"},
        {{"intro", "song.mod"}, "song.mod"},
        {{"intro", "C:\\MODS\\TUNE"}, "C:\\MODS\\TUNE"},   // no extension or path added
        {{"intro", "a b.MOD"}, "a b.MOD"},
        {{"intro", "one.mod", "two.mod"}, "kre.rsc"},
        {{"intro", "", ""}, "kre.rsc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModuleNameFor(int(c.argv.size()), c.argv.data()), c.name) << c.argv.size() << " words";
    }
}

}   // namespace
