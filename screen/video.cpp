// The video module: adapter detection, mode set and colour table upload through the
// BIOS, and the Hercules graphics mode programmed on the card's own ports.
#include "screen/video.h"

#include <array>
#include <cstring>
#include "pc/bios_video.h"
#include "pc/heap.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/registers.h"
#include "screen/testing.h"

// The last DAC register, 255, is never sent: the show's pictures do not use it.
constexpr uint16_t kUploadedDacEntries = 255;

// Hercules mode control and configuration values.
constexpr uint8_t kHerculesAllowGraphics = 0x01;   // configuration switch
constexpr uint8_t kHerculesGraphicsOff = 0x02;     // graphics, display off
constexpr uint8_t kHerculesGraphicsOn = 0x0A;      // graphics, display on, page 0
constexpr uint32_t kHerculesPageBytes = 32768;

uint8_t AdapterKind = kAdapterUnknown;
FarAddress TextScreen;
uint8_t StartMode = kNotInitialised;
uint8_t InitMark = kNotInitialised;
uint8_t* CommonBuffer = nullptr;
uint8_t* EgaVgaBuffer = nullptr;

// CRTC registers 0..13 of a Hercules card in graphics mode, in register order.
constexpr int kHerculesCrtcRegisters = 14;
constexpr std::array<uint8_t, kHerculesCrtcRegisters> HerculesCrtc = {
    0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00,
};

void VideoModuleReset() {
    AdapterKind = kAdapterUnknown;
    TextScreen = FarAddress{};
    StartMode = kNotInitialised;
    InitMark = kNotInitialised;
    CommonBuffer = nullptr;
    EgaVgaBuffer = nullptr;
}

// Only a VGA completes the display combination call.
static bool DetectVga() {
    Registers regs;
    regs.set_ah(kInt10DisplayCombination);
    regs.set_al(kInt10ReadCombination);
    Int10(regs);
    return regs.al() == kInt10DisplayCombination;
}

// An EGA or better overwrites BL; anything older leaves it as it was.
static bool DetectEga() {
    Registers regs;
    regs.set_ah(kInt10AlternateSelect);
    regs.set_bl(kInt10EgaInformation);
    Int10(regs);
    return regs.bl() != kInt10EgaInformation;
}

static void StartHerculesGraphics() {
    PortOut(kPortHerculesConfig, kHerculesAllowGraphics);
    PortOut(kPortHerculesMode, kHerculesGraphicsOff);
    for (int r = 0; r < kHerculesCrtcRegisters; ++r) {
        PortOut(kPortHerculesCrtcIndex, uint8_t(r));
        PortOut(kPortHerculesCrtcData, HerculesCrtc[r]);
    }
    PortOut(kPortHerculesMode, kHerculesGraphicsOn);
    PokeByte(kBiosDataSegment, kBiosHerculesMode, kHerculesGraphicsOn);
}

// Both probes run, EGA first: a VGA answers both and ends as a VGA.
static void DetectAdapter() {
    if (DetectEga()) AdapterKind = kAdapterEga;
    if (DetectVga()) AdapterKind = kAdapterVga;
}

// A mode 7 screen without EGA or VGA is taken to be a Hercules card.
static void FindTextScreen() {
    StartMode = uint8_t(PeekByte(kBiosDataSegment, kBiosVideoMode) & ~kModeKeepMemory);
    if (StartMode == kModeMonoText) {
        TextScreen = FarAddress{kMonoSegment, 0};
        if (AdapterKind == kAdapterUnknown) AdapterKind = kAdapterHercules;
    } else {
        TextScreen = FarAddress{kColorTextSegment, 0};
    }
}

// Returns false when the heap runs short; a buffer taken before stays taken.
static bool TakeBuffers() {
    if (AdapterKind == kAdapterEga || AdapterKind == kAdapterVga) {
        EgaVgaBuffer = static_cast<uint8_t*>(HeapTake(kEgaVgaBufferBytes));
        if (EgaVgaBuffer == nullptr) return false;
    }
    CommonBuffer = static_cast<uint8_t*>(HeapTake(kCommonBufferBytes));
    return CommonBuffer != nullptr;
}

int16_t VideoInit() {
    if (InitMark != kNotInitialised) return 0;
    DetectAdapter();
    FindTextScreen();
    if (AdapterKind == kAdapterUnknown) return -1;
    if (!TakeBuffers()) return 1;
    InitMark = StartMode;
    return 0;
}

// On a Hercules card the mode is not used: it always gets its graphics mode.
void SetVideoMode(uint8_t mode) {
    if (AdapterKind != kAdapterHercules) {
        Registers regs;
        regs.set_ah(kInt10SetMode);
        regs.set_al(mode);
        Int10(regs);
        return;
    }
    StartHerculesGraphics();
    std::memset(MemoryAt(kMonoSegment, 0), 0, kHerculesPageBytes);
}

void UploadPalette(const Palette& palette) {
    Registers regs;
    regs.set_ah(kInt10PaletteFunctions);
    regs.set_al(kInt10SetDacBlock);
    regs.bx = 0;
    regs.cx = kUploadedDacEntries;
    regs.farData = palette.data();
    Int10(regs);
}
