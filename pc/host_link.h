// What the PC hands to the host that runs it. Each host (host/sdl, host/headless)
// defines these; a program links exactly one host.
#pragma once
#include <cstdint>

struct ShownFrame {
    int64_t number;          // CRT frame in which this image is shown
    uint8_t mode;            // 13h graphics, 03h or 07h text
    const uint8_t* memory;   // 64000 bytes (13h) or 4000 bytes of text screen (03h, 07h)
    const uint8_t* dac;      // 768 bytes, 6-bit components
    uint8_t cursorRow, cursorColumn;   // text modes
};

// On the PC's thread, at the start of every frame, in frame order.
void HostShowFrame(const ShownFrame& frame);

// On the PC's thread, for every interrupt 10h AX=1012h, before it takes effect. A host
// that keeps loads by frame stamps them with the frame it was last shown: the load
// shows from the next one on. (In virtual time that is the frame running now.)
void HostDacLoaded(int first, int count, const uint8_t* rgb);
