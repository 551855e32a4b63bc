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
#include "screen/video_testing.h"

// Interrupt 10h functions.
constexpr uint16_t kSetDacBlock = 0x1012;   // AX: load CX registers from BX on
constexpr uint16_t kReadDisplayCombination = 0x1A00;
constexpr uint8_t kDisplayCombinationDone = 0x1A;   // AL after 1A00h on a VGA
constexpr uint8_t kAlternateSelect = 0x12;          // AH, with BL = kEgaInformation
constexpr uint8_t kEgaInformation = 0x10;           // BL; comes back unchanged without an EGA
constexpr uint8_t kSetMode = 0x00;                  // AH, mode in AL

// Bit 7 of the BIOS mode byte: the last mode set kept the screen's memory.
constexpr uint8_t kModeKeptMemory = 0x80;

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
    regs.ax = kReadDisplayCombination;
    Int10(regs);
    return regs.al() == kDisplayCombinationDone;
}

// An EGA or better overwrites BL; anything older leaves it as it was.
static bool DetectEga() {
    Registers regs;
    regs.set_ah(kAlternateSelect);
    regs.set_bl(kEgaInformation);
    Int10(regs);
    return regs.bl() != kEgaInformation;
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
    StartMode = uint8_t(PeekByte(kBiosDataSegment, kBiosVideoMode) & ~kModeKeptMemory);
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
        regs.set_ah(kSetMode);
        regs.set_al(mode);
        Int10(regs);
        return;
    }
    StartHerculesGraphics();
    std::memset(MemoryAt(kMonoSegment, 0), 0, kHerculesPageBytes);
}

void UploadPalette(const Palette& palette) {
    Registers regs;
    regs.ax = kSetDacBlock;
    regs.bx = 0;
    regs.cx = kUploadedDacEntries;
    regs.farData = palette.data();
    Int10(regs);
}
