// What tests reach inside the stand-in PC's parts, beyond what a program or a host uses.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// The console: the pure conversion ConsoleReadInteger applies to the run it found.
int32_t ParseConsoleInteger(std::string_view run);

// The DOS heap: bytes held now.
uint32_t HeapTaken();

// The input status register, for the tests of the PC in real time: the frame whose
// retrace the last read that saw the bit set reported (-1 for none yet).
int64_t InputStatusReportedRetrace();

// The ports: the writes to the Hercules ports since power-on, in order.
struct PortWrite {
    uint16_t port;
    uint8_t value;
};
const std::vector<PortWrite>& HerculesPortWrites();
