// Device detection as the player's probes would find them on this PC.
#include "sound_devices.h"

#include "machine.h"
#include "memory.h"

// The base ports a Sound Blaster's jumpers allow.
constexpr uint16_t kFirstBlasterPort = 0x210;
constexpr uint16_t kLastBlasterPort = 0x260;
constexpr uint16_t kBlasterPortStep = 0x10;
constexpr int kBiosPrinterSlots = 3;

uint16_t SoundBlasterPort() {
    uint16_t port = Machine().soundBlasterPort;
    bool answers = port >= kFirstBlasterPort && port <= kLastBlasterPort &&
                   (port - kFirstBlasterPort) % kBlasterPortStep == 0;
    return answers ? port : 0;
}

uint16_t PrinterPort(int lpt) {
    if (lpt < 1 || lpt > kBiosPrinterSlots) return 0;
    return PeekWord(kBiosDataSegment, uint16_t(kBiosPrinterPorts + 2 * (lpt - 1)));
}

// Nothing is wired between a printer port's data and status lines here.
bool PrinterLoopBackPasses(int) { return false; }
