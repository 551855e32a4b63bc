// The console library: teletype output on the current text screen, key reads through
// interrupt 16h, and the integer line reader of the rate prompts.
#include "pc/console.h"

#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/memory.h"
#include "pc/power_on.h"
#include "pc/registers.h"
#include "pc/testing.h"

constexpr uint8_t kAttribute = 0x07;   // light grey on black
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLineFeed = '\n';
constexpr uint8_t kCarriageReturn = '\r';
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kBell = 7;
// An integer run counts only up to this many characters.
constexpr size_t kRunLimit = 32;
// Longest line the reader holds; further keys are not taken.
constexpr size_t kLineLimit = 127;

// The scan code of an extended key whose zero byte ConsoleReadKey has returned.
static uint8_t gPendingScan = 0;
static bool gScanPending = false;

void ConsolePowerOn() {
    gScanPending = false;
    gPendingScan = 0;
}

void ConsoleStart() { ConsolePowerOn(); }

static uint16_t TextSegment() { return TextSegmentOf(VideoModeShown()); }

static int CursorRow() { return PeekByte(kBiosDataSegment, kBiosCursorRow); }
static int CursorColumn() { return PeekByte(kBiosDataSegment, kBiosCursorColumn); }

static void SetCursor(int row, int column) {
    PokeByte(kBiosDataSegment, kBiosCursorRow, uint8_t(row));
    PokeByte(kBiosDataSegment, kBiosCursorColumn, uint8_t(column));
}

static uint16_t CellOffset(int row, int column) { return uint16_t((row * kTextColumns + column) * kTextCellBytes); }

static void PutCell(int row, int column, uint8_t character) {
    PokeByte(TextSegment(), CellOffset(row, column), character);
    PokeByte(TextSegment(), uint16_t(CellOffset(row, column) + 1), kAttribute);
}

static void BlankRow(int row) {
    for (int column = 0; column < kTextColumns; ++column) PutCell(row, column, kBlank);
}

static void ScrollUp() {
    uint8_t* screen = MemoryAt(TextSegment(), 0);
    for (int row = 1; row < kTextRows; ++row) {
        for (int byte = 0; byte < kTextColumns * kTextCellBytes; ++byte) {
            screen[CellOffset(row - 1, 0) + byte] = screen[CellOffset(row, 0) + byte];
        }
    }
    BlankRow(kTextRows - 1);
}

static void NewLine() {
    int row = CursorRow() + 1;
    if (row >= kTextRows) {
        ScrollUp();
        row = kTextRows - 1;
    }
    SetCursor(row, 0);
}

// A character cell at the cursor, which moves on, wrapping at the end of the row.
static void PutGlyph(uint8_t byte) {
    PutCell(CursorRow(), CursorColumn(), byte);
    if (CursorColumn() + 1 >= kTextColumns) {
        NewLine();
    } else {
        SetCursor(CursorRow(), CursorColumn() + 1);
    }
}

// One byte as the BIOS teletype writes it: CR, LF, BS and BEL act, all else is a glyph.
static void WriteByte(uint8_t byte) {
    switch (byte) {
    case kLineFeed: NewLine(); break;
    case kCarriageReturn: SetCursor(CursorRow(), 0); break;
    case kBackspace:
        if (CursorColumn() > 0) SetCursor(CursorRow(), CursorColumn() - 1);
        break;
    case kBell: break;
    default: PutGlyph(byte);
    }
}

void ConsoleClear() {
    for (int row = 0; row < kTextRows; ++row) BlankRow(row);
    SetCursor(0, 0);
}

void ConsoleWrite(std::string_view text) {
    for (char c : text) WriteByte(uint8_t(c));
}

void ConsoleWriteLine(std::string_view text) {
    ConsoleWrite(text);
    NewLine();
}

// Output goes straight to the screen; there is nothing held back to flush.
void ConsoleFlush() {}

uint8_t ConsoleReadKey() {
    if (gScanPending) {
        gScanPending = false;
        return gPendingScan;
    }
    Registers regs;
    regs.set_ah(kInt16WaitForKey);
    Int16(regs);
    if (regs.al() == 0) {
        gPendingScan = regs.ah();
        gScanPending = true;
    }
    return regs.al();
}

bool ConsoleKeyWaiting() {
    if (gScanPending) return true;
    Registers regs;
    regs.set_ah(kInt16KeyWaiting);
    return Int16(regs);
}

// Reads one line with echo; Backspace takes back the last character. Extended keys
// are not part of a line; control characters are, and echo as their glyphs.
static std::string ReadLine() {
    std::string line;
    for (;;) {
        uint8_t c = ConsoleReadKey();
        if (c == 0) {
            ConsoleReadKey();
        } else if (c == kKeyEnter.ascii) {
            NewLine();
            return line;
        } else if (c == kKeyBackspace.ascii) {
            if (line.empty()) continue;
            line.pop_back();
            ConsoleWrite("\b \b");
        } else if (line.size() < kLineLimit) {
            line.push_back(char(c));
            PutGlyph(c);
        }
    }
}

static bool IsSeparator(char c) { return uint8_t(c) <= kBlank; }

int32_t ConsoleReadInteger() {
    for (;;) {
        std::string line = ReadLine();
        size_t start = 0;
        while (start < line.size() && IsSeparator(line[start])) ++start;
        if (start == line.size()) continue;
        size_t end = start;
        while (end < line.size() && !IsSeparator(line[end])) ++end;
        std::string_view run(line.data() + start, end - start);
        return ParseConsoleInteger(run.substr(0, kRunLimit));
    }
}

static int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    return value < base ? value : -1;
}

int32_t ParseConsoleInteger(std::string_view run) {
    constexpr int64_t kLimit = int64_t(1) << 31;   // magnitude of INT32_MIN
    bool negative = false;
    int base = 10;
    size_t at = 0;
    if (at < run.size() && (run[at] == '+' || run[at] == '-')) {
        negative = run[at] == '-';
        ++at;
    } else if (at < run.size() && run[at] == '$') {
        base = 16;
        ++at;
    }
    if (at == run.size()) return 0;
    int64_t magnitude = 0;
    for (; at < run.size(); ++at) {
        int digit = DigitValue(run[at], base);
        if (digit < 0) return 0;
        magnitude = magnitude * base + digit;
        if (magnitude > kLimit) return 0;
    }
    if (!negative && magnitude == kLimit) return 0;
    return int32_t(negative ? -magnitude : magnitude);
}

void ConsoleTextMode3() {
    Registers regs;
    regs.ax = kModeText80;
    Int10(regs);
}

std::vector<std::string> ConsoleLines() {
    const uint8_t* screen = MemoryView(TextSegment(), 0);
    std::vector<std::string> lines;
    for (int row = 0; row < kTextRows; ++row) {
        std::string line;
        for (int column = 0; column < kTextColumns; ++column) line.push_back(char(screen[CellOffset(row, column)]));
        size_t last = line.find_last_not_of(std::string_view(" \0", 2));
        line.resize(last == std::string::npos ? 0 : last + 1);
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}
