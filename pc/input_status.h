// The VGA's input status register, port 3DAh, read through the port switch (PortIn).
// Bit 3 is the vertical retrace, reported once: the first read made while a retrace
// lasts sees it set; any other read sees it clear and waits until the next retrace
// begins. In real time a read that comes late, because its thread woke late or worked
// long, still sees the retrace it slept for or the one after the last it saw, and the
// reads after it each later one begun meanwhile, in turn, as in virtual time (up to a
// second of them).
#pragma once
#include <cstdint>

constexpr uint8_t kStatusRetrace = 0x08;   // bit 3: vertical retrace

// The register's value, with the report-once rule above (may wait).
uint8_t InputStatusRead();
