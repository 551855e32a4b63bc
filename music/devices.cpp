// The device table of the player: what makes each index present, and its output depth.
#include "music/devices.h"

#include "pc/sound_devices.h"

// The timer's input clock; the speaker's pulse width is counted in its ticks.
constexpr uint32_t kTimerInputHz = 1193182;
constexpr int kEightBitLevels = 256;

// Device indices whose presence needs a probe.
constexpr uint16_t kDeviceStereoDac = 4;   // LPT1 and LPT2, stereo
constexpr uint16_t kDeviceDualDac = 5;     // LPT1 and LPT2, mono
constexpr uint16_t kDeviceStereoOnOne = 10;

static bool AnyLoopBackPasses() {
    for (int lpt = 1; lpt <= kBiosPrinterSlots; ++lpt) {
        if (PrinterPort(lpt) != 0 && PrinterLoopBackPasses(lpt)) return true;
    }
    return false;
}

FittedDevices SpeakerOnly() {
    FittedDevices fitted;
    fitted.present[kDeviceSpeaker] = true;
    fitted.present[kDeviceNamedNoSound] = true;
    return fitted;
}

FittedDevices ProbeSoundDevices() {
    FittedDevices fitted = SpeakerOnly();
    for (int lpt = 1; lpt <= kBiosPrinterSlots; ++lpt) {
        bool listed = PrinterPort(lpt) != 0;
        fitted.present[kDeviceDacLpt1 + lpt - 1] = listed;
        fitted.present[kDeviceDisneyLpt1 + lpt - 1] = listed;
    }
    bool twoPorts = PrinterPort(1) != 0 && PrinterPort(2) != 0;
    fitted.present[kDeviceStereoDac] = twoPorts;
    fitted.present[kDeviceDualDac] = twoPorts;
    fitted.present[kDeviceSoundBlaster] = SoundBlasterPort() != 0;
    fitted.present[kDeviceStereoOnOne] = AnyLoopBackPasses();
    return fitted;
}

uint16_t DeviceToUse(uint16_t asked, const FittedDevices& fitted) {
    if (asked >= kDeviceNamedNoSound) return kDeviceSpeaker;
    for (int step = 0; step < kDeviceCount; ++step) {
        uint16_t device = uint16_t((asked + step) % kDeviceCount);
        if (fitted.present[device]) return device == kDeviceNamedNoSound ? kDeviceSpeaker : device;
    }
    return kDeviceSpeaker;
}

int OutputLevels(uint16_t device, uint32_t rate) {
    if (device != kDeviceSpeaker || rate == 0) return kEightBitLevels;
    return int(kTimerInputHz / rate);
}
