// The VGA's input status register, port 3DAh, read through the port switch (PortIn).
// Bit 3 is the vertical retrace, reported once: the first read made while a retrace
// lasts sees it set; any other read sees it clear and waits until the next retrace
// begins. In real time a read that comes late to the retrace it slept for still sees it.
#pragma once
#include <cstdint>

constexpr uint8_t kStatusRetrace = 0x08;   // bit 3: vertical retrace

// The register's value, with the report-once rule above (may wait).
uint8_t InputStatusRead();
