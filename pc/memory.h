// The 1 MiB real-mode address space, reached by segment and offset.
#pragma once
#include <cstdint>

constexpr uint32_t kMemoryBytes = 1u << 20;

constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kVgaSegment = 0xA000;         // mode 13h frame buffer
constexpr uint16_t kMonoSegment = 0xB000;        // mode 7 text, Hercules graphics page 0
constexpr uint16_t kColorTextSegment = 0xB800;   // modes 0..3 text

// Offsets in the BIOS data area.
constexpr uint16_t kBiosPrinterPorts = 0x0008;   // kBiosPrinterSlots words: LPT1..LPT3 base ports, 0 = none
constexpr int kBiosPrinterSlots = 3;
constexpr uint16_t kBiosVideoMode = 0x0049;
constexpr uint16_t kBiosCursorColumn = 0x0050;   // page 0 cursor: column, then row
constexpr uint16_t kBiosCursorRow = 0x0051;
constexpr uint16_t kBiosHerculesMode = 0x0065;   // the BIOS's copy of the mode control register

// The mode 13h frame buffer: 320x200 pixels, a byte each, row by row.
constexpr int kFrameBufferWidth = 320;
constexpr int kFrameBufferHeight = 200;
constexpr uint32_t kFrameBufferBytes = kFrameBufferWidth * kFrameBufferHeight;
// The 80x25 text screen: row by row, each cell a character byte and an attribute byte.
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextCellBytes = 2;
constexpr uint32_t kTextScreenBytes = kTextColumns * kTextRows * kTextCellBytes;

constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
    return ((uint32_t(segment) << 4) + offset) & (kMemoryBytes - 1);
}

// Pointer to the byte at segment:offset, to write through. Runs of bytes are contiguous
// up to the 1 MiB end. Taking it counts as a write to video memory (VideoMemoryWrites),
// as the run may reach it; the caller writes before the PC next waits.
uint8_t* MemoryAt(uint16_t segment, uint16_t offset);
// The same, to read through: not a write.
const uint8_t* MemoryView(uint16_t segment, uint16_t offset);

// Counts the writes that may have changed video memory (A000:0 to the end of the text
// pages at BFFF:F), from the process's start, across power-ons: while it stays, no
// byte of video memory changed, so a host need neither copy nor compare a frame's.
uint64_t VideoMemoryWrites();

uint8_t PeekByte(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);

// The mode 13h frame buffer, 64000 bytes at A000:0000.
inline uint8_t* FrameBuffer() { return MemoryAt(kVgaSegment, 0); }
inline const uint8_t* FrameBufferView() { return MemoryView(kVgaSegment, 0); }
