// The sound menu on the headless PC: which keys choose what, the rate prompts, the
// skip path, and the module name rule.
#include "driver/sound_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/credit.h"
#include "driver/intro.h"
#include "driver/music_setup.h"
#include "host/headless_run.h"
#include "music/player.h"
#include "pc/bios_keyboard.h"
#include "pc/console.h"
#include "pc/interrupt_flag.h"

namespace {

const std::vector<std::string> kMenuScreen = {
    "KRET\xAD" "X Intro",
    "------------",
    "",
    "F1 -PC Speaker     (10000 kHz)",
    "F2 -PC Speaker     (20000 kHz)",
    "F3 -SoundBlaster   (10000 kHz)",
    "F4 -SoundBlaster   (20000 kHz)",
    "F5 -D/A Wandler    (10000 kHz)",
    "F6 -D/A Wandler    (20000 kHz)",
    "F7 -Disney Source  (10000 kHz)",
    "F8 -Disney Source  (20000 kHz)",
    "F9 -PC Speaker     (????? kHz)",
    "F10-SoundBlaster   (????? kHz)",
    "ESC-No Sound",
    "",
    "Press F1-F10 or ESC...",
};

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

RunRecord RunMenu(std::vector<ScriptedKey> keys) {
    gChoice.reset();
    HeadlessRun run;
    run.keys = std::move(keys);
    return RunHeadless(run, MenuProgram);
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
    EXPECT_EQ(record.textLines, kMenuScreen);   // no rate prompt
}

TEST(SoundMenu, IgnoredKeysAloneLeaveTheMenuWaiting) {
    const RunRecord record = RunMenu(IgnoredKeys());
    EXPECT_NE(record.error, "");   // halted at the end of the key script, still waiting
    EXPECT_FALSE(gChoice.has_value());
    EXPECT_EQ(record.textLines, kMenuScreen);
}

TEST(SoundMenu, TypedRateKeepsTheLowSixteenBits) {
    struct Case {
        const char* typed;
        uint16_t rate;
    };
    const Case cases[] = {
        {"44000\r", 44000}, {"  +20\r", 20}, {"HELLO\r", 0},  {"12AB\r", 0},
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

TEST(SoundMenu, RatePromptFollowsAnEmptyLineAndWaitsPastEmptyInput) {
    const RunRecord direct = RunMenu(Then({{1, KeyF(10)}}, Typed("15000\r")));
    std::vector<std::string> screen = kMenuScreen;
    screen.push_back("");
    screen.push_back("Enter Sample-Frequence (<=20000 kHz): 15000");
    EXPECT_EQ(direct.textLines, screen);

    const RunRecord late = RunMenu(Then({{1, KeyF(9)}}, Typed("\r12345\r")));
    ASSERT_TRUE(gChoice.has_value());
    EXPECT_EQ(gChoice->rate, 12345);
    screen = kMenuScreen;
    screen.push_back("");
    screen.push_back("Enter Sample-Frequence (<=44000 kHz):");
    screen.push_back("12345");
    EXPECT_EQ(late.textLines, screen);
}

// Interrupts as sampled at the start of each shown frame.
std::vector<std::pair<int64_t, bool>> gInterrupts;

void SampleInterrupts(const FrameImage& image, void*) { gInterrupts.push_back({image.number, InterruptsEnabled()}); }

// The whole intro, with the player's counts starting from this run.
int FreshIntro(int argc, const char* const* argv) {
    PlayerReset();
    return IntroMain(argc, argv);
}

TEST(SoundMenu, PlusSkipsTheIntro) {
    gInterrupts.clear();
    HeadlessRun run;
    run.keys = Then(Typed(";A"), {{1, Key{43, 0}}, {5, KeyForChar('+')}});
    run.frameSink = SampleInterrupts;
    const RunRecord record = RunHeadless(run, FreshIntro);
    EXPECT_EQ(record.error, "");
    EXPECT_EQ(record.exitCode, 1);
    EXPECT_EQ(record.textLines, (std::vector<std::string>{std::string(kCreditLine), "Intro skipped !!!"}));
    EXPECT_TRUE(record.loads.empty());
    for (const FrameRecord& frame : record.frames) EXPECT_EQ(frame.mode, 3) << "frame " << frame.number;
    const PlayerCalls& calls = PlayerCallCounts();
    EXPECT_EQ(calls.detect, 1);
    EXPECT_EQ(calls.setVolumes, 0);
    EXPECT_EQ(calls.start, 0);
    EXPECT_EQ(calls.stop, 0);
    // Off while the menu waits; on again at the end.
    for (const auto& [frame, enabled] : gInterrupts) {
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

}  // namespace
