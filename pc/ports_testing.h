// What tests see of the ports: the record of the writes to the Hercules ports.
#pragma once
#include <cstdint>
#include <vector>

struct PortWrite {
    uint16_t port;
    uint8_t value;
};
// The writes to the Hercules ports since power-on, in order.
const std::vector<PortWrite>& HerculesPortWrites();
