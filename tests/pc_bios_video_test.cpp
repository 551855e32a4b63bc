// Interrupt 10h per fitted adapter: probes, mode sets, DAC block loads, default colours.
#include <gtest/gtest.h>

#include <cstring>
#include "host/headless/run.h"
#include "pc/bios_video.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "tests/pc_calls.h"

namespace {

// Drives interrupt 10h and the DAC loader directly, then checks what they leave in the registers,
// the BIOS data area, video memory and the DAC table. Mode, memory and palette belong to one
// shared machine, so the direct tests reset it first, and With picks the adapter and start mode
// for that reset. Table-driven tests repeat the same steps per adapter or mode and put the case in
// the failure message. One test instead goes through a headless run, to see which palette loads
// the host was given.
MachineSettings With(Adapter adapter, uint8_t startMode = kModeText80) {
    MachineSettings settings;
    settings.adapter = adapter;
    settings.startMode = startMode;
    return settings;
}

bool Same(const Registers& a, const Registers& b) {
    return a.ax == b.ax && a.bx == b.bx && a.cx == b.cx && a.dx == b.dx && a.es == b.es;
}

// One adapter setup and the probes it must answer. The VGA appears twice because its answers must
// not depend on whether it starts in colour or monochrome text.
struct AdapterCase {
    const char* name;
    Adapter adapter;
    uint8_t startMode;
    bool vga, ega;   // answers the display combination probe; the EGA information probe
};
const AdapterCase kAdapters[] = {
    {"VGA", Adapter::Vga, kModeText80, true, true},
    {"VGA mono", Adapter::Vga, kModeMonoText, true, true},
    {"EGA", Adapter::Ega, kModeText80, false, true},
    {"CGA", Adapter::Cga, kModeText80, false, false},
    {"Hercules", Adapter::Hercules, kModeMonoText, false, false},
};

TEST(Int10, ProbesAnswerPerAdapter) {
    for (const AdapterCase& c : kAdapters) {
        MachineReset(With(c.adapter, c.startMode));
        Registers combination;
        combination.ax = 0x1A00;
        // An arbitrary marker in BX: an adapter that lacks the call must hand it back untouched,
        // which the comparison with the copy taken before the call shows.
        combination.bx = 0x1234;
        Registers before = combination;
        Int10(combination);
        if (c.vga) {
            EXPECT_EQ(combination.al(), 0x1A) << c.name;
        } else {
            EXPECT_TRUE(Same(combination, before)) << c.name << ": registers changed";
        }

        Registers information;
        information.ax = 0x1200;
        // BL = 10h selects the EGA information call, and an adapter that knows it overwrites BL
        // with its answer. BL still holding 10h is therefore the sign of no EGA or VGA.
        information.bx = 0x0010;
        before = information;
        Int10(information);
        if (c.ega) {
            EXPECT_NE(information.bl(), 0x10) << c.name;
        } else {
            EXPECT_TRUE(Same(information, before)) << c.name << ": registers changed";
        }
    }
}

// A mode requested on an adapter, and whether the mode set must take it; a refused set must leave
// mode and memory as they were.
struct ModeCase {
    Adapter adapter;
    uint8_t mode;
    bool shown;
};

const char* Name(Adapter adapter) {
    switch (adapter) {
    case Adapter::Vga: return "VGA";
    case Adapter::Ega: return "EGA";
    case Adapter::Cga: return "CGA";
    case Adapter::Hercules: return "Hercules";
    }
    return "?";
}

// The segment where the requested mode keeps its picture, so the test watches the memory that a
// successful set would clear, not that of the start mode.
uint16_t SegmentOf(uint8_t mode) {
    if (mode == kModeGraphics256) return kVgaSegment;
    return mode == kModeMonoText ? kMonoSegment : kColorTextSegment;
}

TEST(Int10, ModeSetTakesOnlyModesTheAdapterShows) {
    const ModeCase cases[] = {
        {Adapter::Vga, kModeText80, true},       {Adapter::Vga, kModeMonoText, true},
        {Adapter::Vga, kModeGraphics256, true},  {Adapter::Ega, kModeText80, true},
        {Adapter::Ega, kModeMonoText, true},     {Adapter::Ega, kModeGraphics256, false},
        {Adapter::Cga, kModeText80, true},       {Adapter::Cga, kModeMonoText, false},
        {Adapter::Cga, kModeGraphics256, false}, {Adapter::Hercules, kModeMonoText, true},
        {Adapter::Hercules, kModeText80, false}, {Adapter::Hercules, kModeGraphics256, false},
    };
    for (const ModeCase& c : cases) {
        // Start in the other text mode so that every change is visible.
        uint8_t start = c.mode == kModeText80 ? kModeMonoText : kModeText80;
        // The reset has to accept a start mode that the adapter refuses through interrupt 10h: the
        // Hercules row for 256-colour graphics starts in 80-column text and expects to find that
        // mode still shown.
        MachineReset(With(c.adapter, start));
        uint16_t segment = SegmentOf(c.mode);
        // 55h is neither a blank, 07h nor zero, so it survives only if nothing was cleared. An 80
        // by 25 text page takes 4000 bytes, which makes offset 3999 the attribute of its last
        // cell.
        PokeByte(segment, 0, 0x55);
        PokeByte(segment, 3999, 0x55);
        Registers regs;
        // A mode number below 100h leaves AH zero, which selects the mode set, and bit 7 of AL
        // clear, which asks for memory to be cleared.
        regs.ax = c.mode;
        Int10(regs);
        std::string what = std::string(Name(c.adapter)) + " mode " + std::to_string(c.mode);
        EXPECT_EQ(VideoModeShown(), c.shown ? c.mode : start) << what;
        EXPECT_EQ(PeekByte(kBiosDataSegment, kBiosVideoMode), c.shown ? c.mode : start) << what;
        // Cleared text is blank cells, a character then attribute 07h.
        bool graphics = c.mode == kModeGraphics256;
        EXPECT_EQ(PeekByte(segment, 0), c.shown ? (graphics ? 0x00 : ' ') : 0x55) << what;
        EXPECT_EQ(PeekByte(segment, 3999), c.shown ? (graphics ? 0x00 : 0x07) : 0x55) << what;
    }
}

TEST(Int10, ModeSetClearsTheWholeFrameBufferUnlessBit7IsSet) {
    MachineReset(MachineSettings{});
    std::memset(FrameBuffer(), 0x2A, kFrameBufferBytes);
    Registers keep;
    // 80h | 13h gives 93h: the mode byte stores that whole value, while VideoModeShown reports the
    // mode without bit 7.
    keep.ax = 0x0080 | kModeGraphics256;
    Int10(keep);
    EXPECT_EQ(PeekByte(kBiosDataSegment, kBiosVideoMode), 0x93) << "the byte keeps bit 7";
    EXPECT_EQ(VideoModeShown(), kModeGraphics256);
    EXPECT_EQ(FrameBuffer()[0], 0x2A);
    EXPECT_EQ(FrameBuffer()[kFrameBufferBytes - 1], 0x2A);

    Registers clear;
    // Sets the mode that is already showing, with the 2Ah fill still in place, so clearing must
    // happen even when the mode does not change.
    clear.ax = kModeGraphics256;
    Int10(clear);
    EXPECT_EQ(PeekByte(kBiosDataSegment, kBiosVideoMode), 0x13);
    for (uint32_t i = 0; i < kFrameBufferBytes; ++i) {
        // FAIL leaves the test at the first wrong byte, which avoids a message for each remaining
        // one.
        if (FrameBuffer()[i] != 0) FAIL() << "byte " << i << " not cleared";
    }
}

TEST(Int10, PowerOnWithBit7KeepsItInTheModeByte) {
    // 87h is monochrome text, mode 7, with bit 7 added.
    MachineReset(With(Adapter::Vga, 0x87));
    EXPECT_EQ(PeekByte(kBiosDataSegment, kBiosVideoMode), 0x87);
    EXPECT_EQ(VideoModeShown(), kModeMonoText);
}

TEST(Int10, DacLoadOf255RegistersLeavesRegister255Alone) {
    MachineReset(MachineSettings{});
    uint8_t first[kDacBytes], second[kDacBytes];
    for (int i = 0; i < kDacBytes; ++i) {
        first[i] = uint8_t(i % 64);
        // Byte 1 becomes C7h and must read back as 07h. The multiplier also makes register 255
        // differ between the tables: its first byte, 765, is 61 in the first and 43 after masking
        // in the second, so a load one register too long would show.
        second[i] = uint8_t(0xC0 | ((i * 7) % 64));   // the top bits do not reach the DAC
    }
    LoadDac(0, 256, first);
    LoadDac(0, 255, second);
    for (int i = 0; i < 255 * 3; ++i) ASSERT_EQ(DacTable()[i], second[i] & 0x3F) << "byte " << i;
    for (int i = 255 * 3; i < kDacBytes; ++i) EXPECT_EQ(DacTable()[i], first[i]) << "byte " << i;
}

TEST(Int10, DacLoadReadsEsDxFromPcMemoryWithoutFarData) {
    MachineReset(MachineSettings{});
    const uint8_t rgb[6] = {1, 2, 3, 4, 5, 0x46};
    std::memcpy(MemoryAt(0x9000, 0x0010), rgb, sizeof rgb);
    Registers regs;
    // Function 1012h takes the first register in BX, the count in CX and the table's address in
    // ES:DX. The last byte, 46h, must arrive as 6 because only six bits are kept.
    regs.ax = 0x1012;
    regs.bx = 16;
    regs.cx = 2;
    regs.es = 0x9000;
    regs.dx = 0x0010;
    Int10(regs);
    const uint8_t expected[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(std::memcmp(DacTable() + 16 * 3, expected, 6), 0);
}

TEST(Int10, DacBlockRunningPastRegister255StopsThere) {
    MachineReset(MachineSettings{});
    uint8_t rgb[kDacBytes];
    std::memset(rgb, 9, sizeof rgb);
    // Registers 250 to 255 take the first 18 bytes and the other 94 registers are dropped.
    // Register 0 is black by default, so a 9 there would reveal a wrap.
    LoadDac(250, 100, rgb);
    for (int i = 250 * 3; i < kDacBytes; ++i) EXPECT_EQ(DacTable()[i], 9) << "byte " << i;
    EXPECT_EQ(DacTable()[0], 0) << "no wrap to register 0";
}

TEST(Int10, DacLoadIsHandedToTheHostBeforeItTakesEffect) {
    RunRecord record = RunHeadless(HeadlessRun{}, [](int, const char* const*) {
        static uint8_t rgb[kDacBytes];
        for (int i = 0; i < kDacBytes; ++i) rgb[i] = uint8_t(i);
        LoadDac(3, 2, rgb);
        return 0;
    });
    ASSERT_EQ(record.loads.size(), 1u);
    EXPECT_EQ(record.loads[0].frame, 0);
    EXPECT_EQ(record.loads[0].first, 3);
    EXPECT_EQ(record.loads[0].count, 2);
    // Two registers make six bytes, and the record starts at the caller's first byte, not at an
    // offset for register 3.
    EXPECT_EQ(record.loads[0].rgb, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
}

// Entries of the VGA's default table, as documented for the hardware.
TEST(DefaultDac, MatchesTheVgaDefaults) {
    struct Entry {
        int index;
        uint8_t r, g, b;
    };
    // Samples from each part of the table: 16 basic colours, 16 greys, then three blocks of 72 at
    // falling brightness, starting at 32, 104 and 176, with black from 248 on. Entry 6 is brown,
    // its green halved to 21.
    const Entry entries[] = {
        {0, 0, 0, 0},      {1, 0, 0, 42},     {2, 0, 42, 0},     {6, 42, 21, 0},    {7, 42, 42, 42},   {8, 21, 21, 21},
        {9, 21, 21, 63},   {14, 63, 63, 21},  {15, 63, 63, 63},  {16, 0, 0, 0},     {17, 5, 5, 5},     {23, 24, 24, 24},
        {31, 63, 63, 63},  {32, 0, 0, 63},    {33, 16, 0, 63},   {34, 31, 0, 63},   {35, 47, 0, 63},   {36, 63, 0, 63},
        {40, 63, 0, 0},    {44, 63, 63, 0},   {48, 0, 63, 0},    {52, 0, 63, 63},   {55, 0, 16, 63},   {56, 31, 31, 63},
        {57, 39, 31, 63},  {80, 45, 45, 63},  {81, 49, 45, 63},  {83, 58, 45, 63},  {104, 0, 0, 28},   {105, 7, 0, 28},
        {128, 14, 14, 28}, {129, 17, 14, 28}, {152, 20, 20, 28}, {153, 22, 20, 28}, {176, 0, 0, 16},   {177, 4, 0, 16},
        {200, 8, 8, 16},   {224, 11, 11, 16}, {225, 12, 11, 16}, {227, 15, 11, 16}, {247, 11, 12, 16}, {248, 0, 0, 0},
        {255, 0, 0, 0},
    };
    MachineReset(MachineSettings{});
    for (const Entry& e : entries) {
        const uint8_t* rgb = DacTable() + e.index * 3;
        EXPECT_EQ(rgb[0], e.r) << "entry " << e.index;
        EXPECT_EQ(rgb[1], e.g) << "entry " << e.index;
        EXPECT_EQ(rgb[2], e.b) << "entry " << e.index;
    }
}

TEST(DefaultDac, ModeSetRestoresItAfterALoad) {
    MachineReset(MachineSettings{});
    uint8_t defaults[kDacBytes];
    // The copy must be taken before the load. The reset's own table is the reference, so this
    // checks that a mode set and a reset agree, while the test above checks the values themselves.
    std::memcpy(defaults, DacTable(), kDacBytes);
    uint8_t white[kDacBytes];
    std::memset(white, 63, sizeof white);
    LoadDac(0, 256, white);
    Registers regs;
    regs.ax = kModeGraphics256;
    Int10(regs);
    EXPECT_EQ(std::memcmp(DacTable(), defaults, kDacBytes), 0);
}

}   // namespace
