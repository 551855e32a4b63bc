// The console: teletype output on the text screen, key reads, and the integer reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/testing.h"
#include "tests/pc_calls.h"

namespace {

using Lines = std::vector<std::string>;

// The position is read from the BIOS data area in the PC's memory, not asked of the console, so
// the tests see what any other reader of those bytes would see. Row and column count from 0.
int CursorRow() { return PeekByte(kBiosDataSegment, kBiosCursorRow); }
int CursorColumn() { return PeekByte(kBiosDataSegment, kBiosCursorColumn); }

// Each character becomes its key at frame 0: '\r' Enter, '\b' Backspace.
void Type(std::string_view keys) {
    // Every key is due at frame 0, so reads find them in the order typed without waiting. Once
    // they are used up, a further read has no key to come and ends in MachineHalted.
    for (char c : keys) KeyPressAtFrame(0, KeyForChar(c));
}

TEST(Console, WritesWithAttribute07AndKeepsTheCursor) {
    MachineReset(MachineSettings{});
    ConsoleStart();
    ConsoleClear();
    ConsoleWriteLine("KRET\xADX Intro");
    ConsoleWriteLine("");
    ConsoleWrite("Rate: ");
    // The lines come back without their trailing blanks, so "Rate: " reads as "Rate:", while an
    // empty line between two others is kept. The cursor still counts the blank: six characters put
    // it at column 6.
    EXPECT_EQ(ConsoleLines(), (Lines{"KRET\xADX Intro", "", "Rate:"}));
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(CursorColumn(), 6);
    // A text cell is two bytes, the character and then its attribute, so offsets 0 and 1 are the
    // top left cell.
    EXPECT_EQ(PeekByte(kColorTextSegment, 0), 'K');
    EXPECT_EQ(PeekByte(kColorTextSegment, 1), 0x07);
}

TEST(Console, WrapsAtColumn80AndScrollsAtTheBottom) {
    MachineReset(MachineSettings{});
    ConsoleClear();
    // The 80 characters fill row 0, and the 81st must go to the start of row 1 rather than be lost
    // or overwrite column 79.
    ConsoleWrite(std::string(80, 'a') + "b");
    EXPECT_EQ(ConsoleLines(), (Lines{std::string(80, 'a'), "b"}));

    ConsoleClear();
    for (int i = 0; i < 26; ++i) ConsoleWriteLine("line " + std::to_string(i));
    Lines lines = ConsoleLines();
    ASSERT_EQ(lines.size(), 24u) << "rows 1..24 hold lines 2..25, the cursor row is empty";
    EXPECT_EQ(lines.front(), "line 2");
    EXPECT_EQ(lines.back(), "line 25");
    EXPECT_EQ(CursorRow(), 24);
    // A row takes 80 cells of 2 bytes, 160 in all, so 24 * 160 + 1 is the attribute of the first
    // cell in the bottom row.
    EXPECT_EQ(PeekByte(kColorTextSegment, 24 * 160 + 1), 0x07) << "the new row is blank, not zero";
}

TEST(Console, WritesToB000InMonochromeMode) {
    MachineSettings mono;
    mono.startMode = kModeMonoText;
    MachineReset(mono);
    ConsoleClear();
    ConsoleWriteLine("mono");
    EXPECT_EQ(PeekByte(kMonoSegment, 0), 'm');
    // Power-on clears memory, so a 0 here shows that the text did not go to the colour screen as
    // well.
    EXPECT_EQ(PeekByte(kColorTextSegment, 0), 0);
    EXPECT_EQ(ConsoleLines(), (Lines{"mono"}));
}

TEST(Console, TextMode3ReturnsFromGraphicsToABlankScreen) {
    MachineReset(MachineSettings{});
    ConsoleWriteLine("before");
    // The switch to graphics goes through interrupt 10h, past the console. The console must then
    // bring back both the mode on show and the mode byte in the BIOS data area, with "before" gone
    // and the cursor home.
    SetMode(kModeGraphics256);
    ConsoleTextMode3();
    EXPECT_EQ(VideoModeShown(), kModeText80);
    EXPECT_EQ(PeekByte(kBiosDataSegment, kBiosVideoMode), kModeText80);
    EXPECT_TRUE(ConsoleLines().empty());
    EXPECT_EQ(CursorRow(), 0);
    EXPECT_EQ(CursorColumn(), 0);
}

TEST(Console, ExtendedKeyReadsAsZeroThenItsScanCode) {
    MachineReset(MachineSettings{});
    // Three keys make five reads: 0 and 59 for F1, 59 for ';', then 0 and the scan code for Home.
    // Only the 0 read before it tells the 59 of F1 from a typed semicolon.
    KeyPressAtFrame(0, KeyF(1));
    KeyPressAtFrame(0, KeyForChar(';'));   // character 59, the scan code of F1
    KeyPressAtFrame(0, kKeyHome);
    EXPECT_EQ(ConsoleReadKey(), 0);
    EXPECT_TRUE(ConsoleKeyWaiting()) << "the scan code is still to come";
    EXPECT_EQ(ConsoleReadKey(), kScanF1);
    EXPECT_EQ(ConsoleReadKey(), ';');
    EXPECT_EQ(ConsoleReadKey(), 0);
    EXPECT_EQ(ConsoleReadKey(), kKeyHome.scan);
    EXPECT_FALSE(ConsoleKeyWaiting());
}

// The whole run must be a number, and one wrong character makes it 0, so a caller cannot tell a
// bad run from a typed "0". Decimal takes a sign; hexadecimal follows '$' in either case and takes
// none. A value outside 32 signed bits gives 0 and is neither wrapped nor clamped: $80000000 is
// 2147483648, one too many.
TEST(ParseConsoleInteger, ConvertsARunOrGivesZero) {
    struct Case {
        const char* run;
        int32_t value;
    };
    // clang-format off
    const Case cases[] = {
        {"44000", 44000},       {"0", 0},
        {"-1", -1},             {"+20000", 20000},
        {"$FF", 255},           {"$ff", 255},
        {"$7FFFFFFF", 2147483647}, {"$80000000", 0},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},      {"-2147483649", 0},
        {"99999999999", 0},     {"00000000000000000000000000044000", 44000},
        {"abc", 0},             {"44000x", 0},
        {"4 4", 0},             {"", 0},
        {"-", 0},               {"+", 0},
        {"$", 0},               {"$G", 0},
        {"--1", 0},             {"-$FF", 0},
        {"12.5", 0},            {"1e3", 0},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(ParseConsoleInteger(c.run), c.value) << '"' << c.run << '"';
}

// Blanks, control characters and empty lines before the number are skipped, and the run then ends
// at a blank or Enter. The first run decides: "12abc 5" gives 0, not 5. In "129\b\b34" the two
// Backspaces leave "1", and "34" makes it 134. In the longest case the 7 is the 32nd character, so
// the 99 after it is dropped.
TEST(ConsoleReadInteger, ReadsTypedLines) {
    struct Case {
        const char* typed;
        int32_t value;
    };
    // clang-format off
    const Case cases[] = {
        {"44000\r", 44000},
        {"  -1\r", -1},
        {"\r12\r", 12},                 // an empty line does not end the input
        {" \r \t\r$1F\r", 31},
        {"\x1b\x01" "5\r", 5},          // control characters before the number are skipped
        {"129\b\b34\r", 134},           // Backspace takes back what was typed
        {"\b\b7\r", 7},                 // and does nothing on an empty line
        {"12 34\r", 12},
        {"12abc 5\r", 0},
        {"abc\r", 0},
        {"0000000000000000000000000000000799\r", 7},   // only 32 characters of the run count
    };
    // clang-format on
    for (const Case& c : cases) {
        MachineReset(MachineSettings{});
        Type(c.typed);
        EXPECT_EQ(ConsoleReadInteger(), c.value) << '"' << c.typed << '"';
    }
}

TEST(ConsoleReadInteger, DiscardsTheRestOfTheLine) {
    MachineReset(MachineSettings{});
    // The run ends at the blank, but the read goes on through Enter. Were " 34" left behind, the
    // second call would return 34 instead of 56.
    Type("12 34\r56\r");
    EXPECT_EQ(ConsoleReadInteger(), 12);
    EXPECT_EQ(ConsoleReadInteger(), 56);
}

TEST(ConsoleReadInteger, EchoesWhatIsTypedLineByLine) {
    MachineReset(MachineSettings{});
    ConsoleClear();
    ConsoleWrite("Rate: ");
    // The first Enter ends the row of "Rate:" and the reader waits on. Backspace takes the 'x' off
    // both the screen and the run, so row 1 shows 129, and the last Enter moves the cursor to row
    // 2.
    Type("\r1x\b29\r");
    EXPECT_EQ(ConsoleReadInteger(), 129);
    EXPECT_EQ(ConsoleLines(), (Lines{"Rate:", "129"}));
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(CursorColumn(), 0);
}

TEST(ConsoleReadInteger, WaitsOnWhileOnlyEmptyLinesCome) {
    // Neither Enter ends the read, and no third key is coming. The wait then halts the machine,
    // which gives the test an end where it would otherwise hang.
    MachineReset(MachineSettings{});
    Type("\r\r");
    EXPECT_THROW(ConsoleReadInteger(), MachineHalted) << "the script ran out: it was still waiting";
}

}   // namespace
