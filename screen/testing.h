// What tests reach inside the screen: the video module's statics, which nothing else
// in the program reads (they live in video.cpp and last for the whole run), and the
// glyph font's rules.
#pragma once
#include <cstdint>

// Values of AdapterKind.
constexpr uint8_t kAdapterHercules = 0;   // a monochrome card, driven as a Hercules card
constexpr uint8_t kAdapterEga = 1;
constexpr uint8_t kAdapterVga = 2;
constexpr uint8_t kAdapterUnknown = 3;

// InitMark's value until VideoInit has succeeded.
constexpr uint8_t kNotInitialised = 0xFF;

constexpr uint32_t kCommonBufferBytes = 8000;
constexpr uint32_t kEgaVgaBufferBytes = 8192;

struct FarAddress {
    uint16_t segment = 0;
    uint16_t offset = 0;
};

// Which adapter VideoInit recognised; kAdapterUnknown until then or when none was.
extern uint8_t AdapterKind;
// Start of the text screen: B000:0000 in mode 7, else B800:0000; null before VideoInit.
extern FarAddress TextScreen;
// The BIOS mode VideoInit found, bit 7 cleared; FFh before.
extern uint8_t StartMode;
// kNotInitialised until VideoInit succeeds, then a copy of StartMode.
extern uint8_t InitMark;
// Taken by VideoInit on every recognised adapter and never given back.
extern uint8_t* CommonBuffer;
// Taken by VideoInit on an EGA or VGA only and never given back.
extern uint8_t* EgaVgaBuffer;

// For tests only: puts the statics back to their values at program start (the
// buffers are forgotten, not given back), so each case starts as a fresh run.
void VideoModuleReset();

// The glyphs: 1..57, or 0 for a character without a glyph (the space among them).
int GlyphNumber(char c);
// The left column of a line of `length` characters: 174 - 9 * length.
int16_t LineLeft(int length);
