// The functions the page's script calls: keys and taps, the picture for each of the
// browser's animation frames, the sound line, and what the page's figures and its
// tests read. They run while the program waits (HostIdleUntil), never inside it.
#include <emscripten/emscripten.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "driver/show_view.h"
#include "host/cp437.h"
#include "host/web/canvas.h"
#include "host/web/host.h"
#include "host/web/keys.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/crt_clock.h"
#include "pc/memory.h"
#include "pc/sound_line.h"

namespace {

constexpr int kMostSamplesPulled = 1 << 16;
constexpr int kKeyNameBytes = 64;   // KeyboardEvent.key: a name or one character, in UTF-8

// What PageTap did.
constexpr int kTapIgnored = 0;
constexpr int kTapKeyGiven = 1;
constexpr int kTapNeedsKeyboard = 2;

char KeyName[kKeyNameBytes];   // where the script writes a key's name for PageKeyDown
CanvasPicture Canvas;          // the picture on the page's canvas
std::vector<int16_t> Pulled;   // the samples of the last PageSoundPull
std::string TextLines;         // the text of the last PageTextLines
int64_t DrawnFrame = -1;       // the CRT frame of the last PageDraw
int64_t KeyFrame = -1;         // the CRT frame in which the last key reached the PC
Key LastKey{0, 0};             // and that key

// The CRT frame running at `instant` of the page's clock.
int64_t FrameAt(double instant) {
    const int64_t dots = PcDotsAt(instant);
    return dots < 0 ? 0 : dots / ClockDotsPerFrame();
}

// The code page 437 bytes of a row of the text screen in the picture on the canvas.
std::string TextRow(const FrameImage& frame, int row) {
    std::string bytes;
    for (int column = 0; column < kTextColumns; ++column) {
        bytes.push_back(char(frame.memory[size_t(kTextCellBytes * (row * kTextColumns + column))]));
    }
    return bytes;
}

void Press(Key key) {
    KeyPress(key);
    KeyFrame = ClockFrame();
    LastKey = key;
}

// The key a tap on `row` of the text screen on the canvas stands for, if any.
std::optional<Key> TappedRowKey(int row) {
    if (!Canvas.painted || Canvas.frame.mode == kModeGraphics256 || row < 0 || row >= kTextRows) return std::nullopt;
    return KeyForTappedLine(TextRow(Canvas.frame, row));
}

int GiveKey(Key key) {
    Press(key);
    return kTapKeyGiven;
}

}   // namespace

extern "C" {

// Where the script writes KeyboardEvent.key, NUL-terminated, before PageKeyDown.
EMSCRIPTEN_KEEPALIVE char* PageKeyName() { return KeyName; }
EMSCRIPTEN_KEEPALIVE int PageKeyNameBytes() { return kKeyNameBytes; }

// A key went down; 1 when the intro takes it, and the page keeps it from the browser.
EMSCRIPTEN_KEEPALIVE int PageKeyDown(int modifiers) {
    KeyName[kKeyNameBytes - 1] = '\0';
    const std::optional<Key> key = PcKeyForBrowserKey(KeyName, modifiers);
    if (!key) return 0;
    Press(*key);
    return 1;
}

// A tap or click on row `row` (0..24) of the screen as the canvas shows it: during the
// show any tap is a key; on the text screen a line that names a key picks it.
EMSCRIPTEN_KEEPALIVE int PageTap(int row, int hasKeyboard) {
    if (!Canvas.painted) return kTapIgnored;
    if (Canvas.frame.mode == kModeGraphics256) return GiveKey(kKeySpace);
    const std::optional<Key> key = TappedRowKey(row);
    if (!key) return kTapIgnored;
    if (!hasKeyboard && KeyAsksForTyping(*key)) return kTapNeedsKeyboard;
    return GiveKey(*key);
}

// Whether a tap on row `row` of the text screen picks a key (a line of the menu).
EMSCRIPTEN_KEEPALIVE int PageRowPicks(int row) { return TappedRowKey(row) ? 1 : 0; }

// An animation frame begun at `instant` paints the newest CRT frame begun by then;
// 1 when the picture on the canvas changed.
EMSCRIPTEN_KEEPALIVE int PageDraw(double instant) {
    const FrameImage* frame = KeptFrame(PageRecentFrames(), FrameAt(instant));
    if (frame == nullptr) return 0;
    DrawnFrame = frame->number;
    return PaintCanvas(Canvas, *frame) ? 1 : 0;
}

// The CRT frame the last animation frame showed, whether or not its picture changed.
EMSCRIPTEN_KEEPALIVE double PageDrawnFrame() { return double(DrawnFrame); }

EMSCRIPTEN_KEEPALIVE const uint32_t* PagePicture() { return Canvas.pixels.data(); }
EMSCRIPTEN_KEEPALIVE int PagePictureWidth() { return Canvas.width; }
EMSCRIPTEN_KEEPALIVE int PagePictureHeight() { return Canvas.height; }

// The frame the canvas shows, as the PC showed it.
EMSCRIPTEN_KEEPALIVE double PagePictureFrame() { return double(Canvas.frame.number); }
EMSCRIPTEN_KEEPALIVE int PagePictureMode() { return Canvas.frame.mode; }
EMSCRIPTEN_KEEPALIVE const uint8_t* PagePictureMemory() { return Canvas.frame.memory.data(); }
EMSCRIPTEN_KEEPALIVE int PagePictureMemoryBytes() { return int(Canvas.frame.memory.size()); }
EMSCRIPTEN_KEEPALIVE const uint8_t* PagePictureDac() { return Canvas.frame.dac.data(); }

// The sound line's rate, 0 while it is closed.
EMSCRIPTEN_KEEPALIVE unsigned PageSoundRate() { return SoundRate(); }

// The next `count` samples of the line (at most 65536), as the window's audio pulls them.
EMSCRIPTEN_KEEPALIVE const int16_t* PageSoundPull(int count) {
    Pulled.resize(size_t(std::clamp(count, 0, kMostSamplesPulled)));
    SoundPull(Pulled.data(), int(Pulled.size()));
    return Pulled.data();
}

// The text screen's lines, as UTF-8 separated by line breaks.
EMSCRIPTEN_KEEPALIVE const char* PageTextLines() {
    TextLines.clear();
    for (const std::string& line : ConsoleLines()) TextLines += Cp437ToUtf8(line) + "\n";
    return TextLines.c_str();
}

EMSCRIPTEN_KEEPALIVE double PageRepeatedPalettes() { return double(PageRecentFrames().repeatedPalettes); }
EMSCRIPTEN_KEEPALIVE double PageKeyFrame() { return double(KeyFrame); }
// For the inspector: per DAC entry the part of the show it colours (PaletteOwner), and
// the show's name of each part.
EMSCRIPTEN_KEEPALIVE const uint8_t* PagePaletteOwners() {
    static std::array<uint8_t, kDacEntries> owners{};
    const std::array<PaletteOwner, kDacEntries> known = PaletteOwners();
    for (int entry = 0; entry < kDacEntries; ++entry) owners[size_t(entry)] = uint8_t(known[size_t(entry)]);
    return owners.data();
}
EMSCRIPTEN_KEEPALIVE const char* PagePaletteOwnerName(int owner) {
    return owner >= 0 && owner < kPaletteOwners ? kPaletteOwnerNames[owner].data() : "";
}

// Holding the PC still: the PC's clock leaves out `milliseconds` of the page's time;
// for a single step it is set to just past the start of `frame`, so that the program,
// woken, shows that frame and waits again.
EMSCRIPTEN_KEEPALIVE void PageLeaveOut(double milliseconds) {
    ClockLeaveOut(int64_t(milliseconds * double(kDotClockHz) / 1000.0));
}
EMSCRIPTEN_KEEPALIVE void PageStepTo(double frame) { ClockLeaveOut(ClockDots() - (ClockFrameStart(int64_t(frame)) + 1)); }

// The show's text page and sway phase when the frame on the canvas began; -1 when not known.
EMSCRIPTEN_KEEPALIVE int PageShownTextPage() {
    const std::optional<ShowCounters> counters = PageCountersOf(Canvas.frame.number);
    return counters ? counters->page : -1;
}
EMSCRIPTEN_KEEPALIVE double PageShownSwayPhase() {
    const std::optional<ShowCounters> counters = PageCountersOf(Canvas.frame.number);
    return counters ? counters->swayPhase : -1;
}

// The last key that reached the PC, as scan code * 256 + character.
EMSCRIPTEN_KEEPALIVE int PageLastKey() { return LastKey.scan << 8 | LastKey.ascii; }

}   // extern "C"
