// Port dispatch: one handler per port the PC has; the rest of the ISA bus floats high.
#include "pc/ports.h"

#include "pc/input_status.h"
#include "pc/power_on.h"
#include "pc/testing.h"

// What an unanswered read of the bus returns.
constexpr uint8_t kFloatingBus = 0xFF;

// Every write to a Hercules port since power-on, in order.
static std::vector<PortWrite> gHerculesWrites;

static bool IsHerculesPort(uint16_t port) {
    return port == kPortHerculesCrtcIndex || port == kPortHerculesCrtcData || port == kPortHerculesMode ||
           port == kPortHerculesConfig;
}

void PortsPowerOn() { gHerculesWrites.clear(); }

uint8_t PortIn(uint16_t port) {
    switch (port) {
    case kPortInputStatus: return InputStatusRead();
    default: return kFloatingBus;
    }
}

void PortOut(uint16_t port, uint8_t value) {
    if (IsHerculesPort(port)) gHerculesWrites.push_back(PortWrite{port, value});
}

const std::vector<PortWrite>& HerculesPortWrites() { return gHerculesWrites; }
