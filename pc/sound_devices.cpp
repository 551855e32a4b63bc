// Device detection as the player's probes would find them on this PC.
#include "pc/sound_devices.h"

#include "pc/memory.h"
#include "pc/power_on.h"

// The base ports a Sound Blaster's jumpers allow.
constexpr uint16_t kFirstBlasterPort = 0x210;
constexpr uint16_t kLastBlasterPort = 0x260;
constexpr uint16_t kBlasterPortStep = 0x10;

// The port the Sound Blaster's jumpers are set to, as fitted at power-on; 0 for none.
static uint16_t gBlasterPort = 0;

void SoundDevicesPowerOn(uint16_t soundBlasterPort) { gBlasterPort = soundBlasterPort; }

uint16_t SoundBlasterPort() {
    uint16_t port = gBlasterPort;
    bool answers =
        port >= kFirstBlasterPort && port <= kLastBlasterPort && (port - kFirstBlasterPort) % kBlasterPortStep == 0;
    return answers ? port : 0;
}

uint16_t PrinterPort(int lpt) {
    if (lpt < 1 || lpt > kBiosPrinterSlots) return 0;
    return PeekWord(kBiosDataSegment, uint16_t(kBiosPrinterPorts + 2 * (lpt - 1)));
}

// Nothing is wired between a printer port's data and status lines here.
bool PrinterLoopBackPasses(int) { return false; }
