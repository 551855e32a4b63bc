// Register values handed to a BIOS interrupt and returned by it.
#pragma once
#include <cstdint>

struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0;
    // ES:DX as a far pointer to the program's own data, which lies outside the PC's
    // 1 MiB here; when null, ES:DX address the PC's memory.
    const uint8_t* farData = nullptr;

    uint8_t ah() const { return uint8_t(ax >> 8); }
    uint8_t al() const { return uint8_t(ax); }
    uint8_t bh() const { return uint8_t(bx >> 8); }
    uint8_t bl() const { return uint8_t(bx); }
    void set_ah(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
    void set_al(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
    void set_bh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
    void set_bl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
};
