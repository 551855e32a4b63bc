// Interrupt 10h: the video BIOS of the fitted adapter, and the VGA's colour table.
#include "pc/bios_video.h"

#include <cstring>
#include "pc/adapter.h"
#include "pc/host_link.h"
#include "pc/memory.h"
#include "pc/power_on.h"
#include "pc/video_defaults.h"

constexpr uint8_t kDacComponentMask = 0x3F;

// Display combination codes (BL of 1A00h) and the EGA information answers.
constexpr uint8_t kCombinationVgaColor = 0x08;
constexpr uint8_t kCombinationVgaMono = 0x07;
constexpr uint8_t kEgaMemory256K = 0x03;
constexpr uint8_t kEgaColorMode = 0x00;
constexpr uint8_t kEgaMonoMode = 0x01;
constexpr uint8_t kEgaSwitchesColor = 0x09;

// Video memory a mode set clears: the mode 13h window, a text mode's pages.
constexpr uint32_t kGraphicsMemoryBytes = 0x10000;
constexpr uint32_t kTextMemoryBytes = 0x8000;
constexpr uint16_t kBlankCell = 0x0720;   // space, light grey on black

// The DAC, 6-bit components.
static uint8_t gDac[kDacBytes];
// The mode the adapter shows, without the keep-memory bit.
static uint8_t gShownMode = kModeText80;
// The adapter fitted at power-on, which these services answer as.
static Adapter gAdapter = Adapter::Vga;

static bool AdapterShows(Adapter adapter, uint8_t mode) {
    switch (mode) {
    case kModeText80: return adapter != Adapter::Hercules;
    case kModeMonoText: return adapter != Adapter::Cga;
    case kModeGraphics256: return adapter == Adapter::Vga;
    default: return false;
    }
}

static void ClearModeMemory(uint8_t mode) {
    if (mode == kModeGraphics256) {
        std::memset(MemoryAt(kVgaSegment, 0), 0, kGraphicsMemoryBytes);
        return;
    }
    const uint16_t segment = TextSegmentOf(mode);
    for (uint32_t offset = 0; offset < kTextMemoryBytes; offset += 2) {
        PokeWord(segment, uint16_t(offset), kBlankCell);
    }
}

static void ShowMode(uint8_t modeByte, bool clear) {
    uint8_t mode = modeByte & ~kModeKeepMemory;
    PokeByte(kBiosDataSegment, kBiosVideoMode, modeByte);
    PokeByte(kBiosDataSegment, kBiosCursorColumn, 0);
    PokeByte(kBiosDataSegment, kBiosCursorRow, 0);
    if (clear) ClearModeMemory(mode);
    DefaultDacTable(gDac);
    gShownMode = mode;
}

void VideoPowerOn(Adapter adapter, uint8_t startMode) {
    gAdapter = adapter;
    ShowMode(startMode, true);
}

static void SetMode(const Registers& regs) {
    uint8_t mode = regs.al() & ~kModeKeepMemory;
    if (!AdapterShows(gAdapter, mode)) return;
    ShowMode(regs.al(), (regs.al() & kModeKeepMemory) == 0);
}

// Registers past 255 do not exist; a block that runs over the end is cut there.
static void SetDacBlock(const Registers& regs) {
    int first = regs.bx < kDacEntries ? regs.bx : kDacEntries;
    int count = regs.cx < kDacEntries - first ? regs.cx : kDacEntries - first;
    uint8_t rgb[kDacBytes];
    if (regs.farData != nullptr) {
        // The show loads all 768 every frame: masked eight bytes at a time.
        constexpr uint64_t kMaskWord = 0x0101010101010101u * kDacComponentMask;
        std::memcpy(rgb, regs.farData, size_t(count) * 3);
        int i = 0;
        for (; i + 8 <= count * 3; i += 8) {
            uint64_t word;
            std::memcpy(&word, rgb + i, sizeof word);
            word &= kMaskWord;
            std::memcpy(rgb + i, &word, sizeof word);
        }
        for (; i < count * 3; ++i) rgb[i] &= kDacComponentMask;
    } else {
        for (int i = 0; i < count * 3; ++i) rgb[i] = PeekByte(regs.es, uint16_t(regs.dx + i)) & kDacComponentMask;
    }
    HostDacLoaded(first, count, rgb);
    std::memcpy(&gDac[first * 3], rgb, size_t(count) * 3);
}

static void ReadDisplayCombination(Registers& regs) {
    if (gAdapter != Adapter::Vga) return;
    regs.set_al(kInt10DisplayCombination);
    regs.set_bl(gShownMode == kModeMonoText ? kCombinationVgaMono : kCombinationVgaColor);
    regs.set_bh(0);
}

static void ReadEgaInformation(Registers& regs) {
    if (gAdapter != Adapter::Vga && gAdapter != Adapter::Ega) return;
    bool mono = gShownMode == kModeMonoText;
    regs.set_bh(mono ? kEgaMonoMode : kEgaColorMode);
    regs.set_bl(kEgaMemory256K);
    regs.cx = kEgaSwitchesColor;
}

void Int10(Registers& regs) {
    switch (regs.ah()) {
    case kInt10SetMode: SetMode(regs); break;
    case kInt10PaletteFunctions:
        if (regs.al() == kInt10SetDacBlock) SetDacBlock(regs);
        break;
    case kInt10AlternateSelect:
        if (regs.bl() == kInt10EgaInformation) ReadEgaInformation(regs);
        break;
    case kInt10DisplayCombination:
        if (regs.al() == kInt10ReadCombination) ReadDisplayCombination(regs);
        break;
    default: break;
    }
}

const uint8_t* DacTable() { return gDac; }

uint8_t VideoModeShown() { return gShownMode; }

uint16_t TextSegmentOf(uint8_t mode) { return mode == kModeMonoText ? kMonoSegment : kColorTextSegment; }
