// A stand-in for the intro that the window test drives. In text mode it shows a title
// and a colour bar and notes every key until Enter; then it shows four known colours
// in mode 13h until one more key; back in text mode it lists the keys it got and
// returns the exit code named by its argument. With the argument "stuck" it never gets
// that far: after the title it waits in a read that never ends, a call no halt of the
// PC can end.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "host/window/host.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/memory.h"
#include "tests/pc_calls.h"

namespace {

constexpr int kColumns = 80;
constexpr int kBarFirstRow = 20, kBarLastRow = 22;
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kLightRedOnBlack = 0x0C;
constexpr uint8_t kBlackOnGreen = 0x20;

constexpr int kWidth = 320, kHeight = 200;
// Colours 1..4 for the quadrants: red, green, blue, white.
constexpr uint8_t kQuadrantRgb[] = {63, 0, 0, 0, 63, 0, 0, 0, 63, 63, 63, 63};

std::string Describe(const char* what, Key key) {
    char line[32];
    std::snprintf(line, sizeof line, "%s %02X %02X", what, key.scan, key.ascii);
    return line;
}

void PutCell(int row, int column, uint8_t character, uint8_t attribute) {
    const auto offset = uint16_t((row * kColumns + column) * 2);
    PokeByte(kColorTextSegment, offset, character);
    PokeByte(kColorTextSegment, uint16_t(offset + 1), attribute);
}

// Left half light red blocks, right half a green background.
void DrawColourBar() {
    for (int row = kBarFirstRow; row <= kBarLastRow; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (column < kColumns / 2) PutCell(row, column, kFullBlock, kLightRedOnBlack);
            else PutCell(row, column, ' ', kBlackOnGreen);
        }
    }
}

std::vector<std::string> NoteKeysUntilEnter() {
    std::vector<std::string> lines;
    for (;;) {
        const Key key = WaitKey();
        lines.push_back(Describe("key", key));
        ConsoleWriteLine(lines.back());
        if (key.ascii == kKeyEnter.ascii) return lines;
    }
}

void ShowQuadrants() {
    SetMode(kModeGraphics256);
    uint8_t* pixels = FrameBuffer();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            pixels[y * kWidth + x] = uint8_t(1 + (x >= kWidth / 2) + 2 * (y >= kHeight / 2));
        }
    }
    LoadDac(1, 4, kQuadrantRgb);
}

int Routine(int argc, const char* const* argv) {
    ConsoleStart();
    ConsoleClear();
    ConsoleWriteLine("WINDOW ROUTINE");
    DrawColourBar();
    if (argc > 1 && std::strcmp(argv[1], "stuck") == 0) {
        int ends[2];
        char byte = 0;
        if (pipe(ends) == 0 && read(ends[0], &byte, 1) < 0) return 0;
    }
    std::vector<std::string> lines = NoteKeysUntilEnter();
    ShowQuadrants();
    lines.push_back(Describe("show key", WaitKey()));
    ConsoleTextMode3();
    ConsoleClear();
    const int exitCode = argc > 1 ? std::atoi(argv[1]) : 0;
    lines.push_back("exit " + std::to_string(exitCode));
    for (const std::string& line : lines) ConsoleWriteLine(line);
    return exitCode;
}

}   // namespace

int main(int argc, char** argv) { return RunInWindow("KRETOX Window Test", Routine, argc, argv); }
