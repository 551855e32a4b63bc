// BIOS keyboard service, interrupt 16h, over the key buffer.
//   AH=00h  wait for a key: AH = scan code, AL = character (0 for extended keys)
//   AH=01h  is a key waiting: AX = that key, left in the buffer
// Int16 returns what the real BIOS returns in ZF, inverted: true when a key waits.
#pragma once
#include <cstdint>
#include "pc/registers.h"

constexpr uint8_t kInt16WaitForKey = 0x00;   // AH values
constexpr uint8_t kInt16KeyWaiting = 0x01;

struct Key {
    uint8_t scan;
    uint8_t ascii;   // 0 for extended keys
};

constexpr uint8_t kScanF1 = 0x3B;   // F1..F10 are 3Bh..44h
constexpr uint8_t kScanF10 = 0x44;
constexpr Key kKeyEsc{0x01, 27};
constexpr Key kKeyEnter{0x1C, 13};
constexpr Key kKeyBackspace{0x0E, 8};
constexpr Key kKeyTab{0x0F, 9};
constexpr Key kKeySpace{0x39, ' '};
constexpr Key kKeyUp{0x48, 0}, kKeyDown{0x50, 0}, kKeyLeft{0x4B, 0}, kKeyRight{0x4D, 0};
constexpr Key kKeyHome{0x47, 0}, kKeyEnd{0x4F, 0}, kKeyInsert{0x52, 0}, kKeyDelete{0x53, 0};
constexpr Key kKeyPageUp{0x49, 0}, kKeyPageDown{0x51, 0};
constexpr Key KeyF(int n) { return Key{uint8_t(kScanF1 + n - 1), 0}; }   // n = 1..10
// The printable characters: KeyForChar gives each the scan code of its key on a US
// keyboard; others keep their code with the key of Enter, Backspace, Esc or Tab, or none.
constexpr char kFirstPrintable = ' ';
constexpr char kLastPrintable = '~';
Key KeyForChar(char c);

// Returns false when no key waits (the BIOS's ZF set).
bool Int16(Registers& regs);

// Host side. Thread-safe: a real-time host pushes from its event thread.
void KeyPress(Key key);                         // arrives now
void KeyPressAtFrame(int64_t frame, Key key);   // arrives at the start of that frame (virtual time)
