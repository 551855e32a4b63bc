// The video module on each adapter the stand-in PC can fit: detection, buffers,
// mode sets through the BIOS or the Hercules ports, and the colour table upload.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include "pc/bios_video.h"
#include "pc/heap.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/testing.h"
#include "screen/testing.h"
#include "screen/video.h"

namespace {

// Powers the PC on as asked and starts the module afresh, as a new run would.
void StartRun(Adapter adapter, uint8_t startMode, uint32_t heapBytes = 512 * 1024) {
    MachineSettings settings;
    settings.adapter = adapter;
    settings.startMode = startMode;
    settings.heapBytes = heapBytes;
    // MachineReset fits a new PC but leaves the video module's variables as they were, so the
    // module needs its own reset. Without it, a VideoInit that succeeded in an earlier test would
    // turn the next one into a call that does nothing.
    MachineReset(settings);
    VideoModuleReset();
}

// One PC to fit and the state VideoInit must leave behind. The expected InitMark follows from
// result and the expected buffers from kind, so a new row needs no fields for them.
struct InitCase {
    const char* name;
    Adapter adapter;
    uint8_t startMode;   // the BIOS mode byte, bit 7 kept
    int16_t result;
    uint8_t kind;
    // Follows the start mode, not the adapter: a VGA started in mode 7 expects B000h, in mode 3
    // B800h.
    uint16_t textSegment;
    uint8_t mode;   // StartMode after the call
    // Sum of the buffers taken: 8192 + 8000 = 16192 bytes on an EGA or VGA, 8000 on a Hercules,
    // none when the adapter is unknown.
    uint32_t heapTaken;
};

const InitCase kInitCases[] = {
    {"VGA", Adapter::Vga, 0x03, 0, kAdapterVga, 0xB800, 0x03, 8192 + 8000},
    {"EGA", Adapter::Ega, 0x03, 0, kAdapterEga, 0xB800, 0x03, 8192 + 8000},
    {"CGA", Adapter::Cga, 0x03, -1, kAdapterUnknown, 0xB800, 0x03, 0},
    {"Hercules", Adapter::Hercules, 0x07, 0, kAdapterHercules, 0xB000, 0x07, 8000},
    {"VGA in mode 7", Adapter::Vga, 0x07, 0, kAdapterVga, 0xB000, 0x07, 8192 + 8000},
    {"EGA in mode 7", Adapter::Ega, 0x07, 0, kAdapterEga, 0xB000, 0x07, 8192 + 8000},
    {"Hercules, mode byte 87h", Adapter::Hercules, 0x87, 0, kAdapterHercules, 0xB000, 0x07, 8000},
    {"VGA, mode byte 83h", Adapter::Vga, 0x83, 0, kAdapterVga, 0xB800, 0x03, 8192 + 8000},
};

TEST(VideoInit, RecognisesEachAdapterAndTakesItsBuffers) {
    for (const InitCase& c : kInitCases) {
        SCOPED_TRACE(c.name);
        StartRun(c.adapter, c.startMode);
        EXPECT_EQ(VideoInit(), c.result);
        EXPECT_EQ(AdapterKind, c.kind);
        EXPECT_EQ(TextScreen.segment, c.textSegment);
        EXPECT_EQ(TextScreen.offset, 0);
        // Checked for the CGA row too: StartMode and TextScreen are filled in even when the call
        // returns -1. Bit 7 of the mode byte is dropped, so 87h gives 07h.
        EXPECT_EQ(StartMode, c.mode);
        // Only a successful call puts the start mode in InitMark; after a failure it must still
        // read as not initialised.
        EXPECT_EQ(InitMark, c.result == 0 ? c.mode : kNotInitialised);
        EXPECT_EQ(HeapTaken(), c.heapTaken);
        bool recognised = c.kind != kAdapterUnknown;
        bool egaOrVga = c.kind == kAdapterEga || c.kind == kAdapterVga;
        EXPECT_EQ(CommonBuffer != nullptr, recognised);
        EXPECT_EQ(EgaVgaBuffer != nullptr, egaOrVga);
    }
}

struct ShortHeapCase {
    const char* name;
    Adapter adapter;
    uint8_t startMode;
    // One byte short of what the next buffer needs. For example 8192 + 7999 = 16191 leaves 7999
    // bytes once the first buffer is taken, and the second needs 8000.
    uint32_t heapBytes;
    uint32_t heapTaken;   // after the failed call
    bool egaVgaBufferTaken;
};

const ShortHeapCase kShortHeapCases[] = {
    {"VGA, room for the first buffer only", Adapter::Vga, 0x03, 8192 + 7999, 8192, true},
    {"VGA, room for neither", Adapter::Vga, 0x03, 8191, 0, false},
    {"EGA, room for the first buffer only", Adapter::Ega, 0x03, 8192 + 7999, 8192, true},
    {"Hercules, no room", Adapter::Hercules, 0x07, 7999, 0, false},
};

// Returns 1 here, unlike the -1 for an unknown adapter. The EGA/VGA buffer is taken before the
// common one and is not given back when the second does not fit, so its pointer stays set.
TEST(VideoInit, HeapTooSmallReturnsOneAndKeepsWhatItTook) {
    for (const ShortHeapCase& c : kShortHeapCases) {
        SCOPED_TRACE(c.name);
        StartRun(c.adapter, c.startMode, c.heapBytes);
        EXPECT_EQ(VideoInit(), 1);
        EXPECT_EQ(InitMark, kNotInitialised);
        EXPECT_EQ(HeapTaken(), c.heapTaken);
        EXPECT_EQ(EgaVgaBuffer != nullptr, c.egaVgaBufferTaken);
        EXPECT_EQ(CommonBuffer, nullptr);
    }
}

TEST(VideoInit, SecondCallAfterSuccessDoesNothing) {
    StartRun(Adapter::Vga, 0x03);
    ASSERT_EQ(VideoInit(), 0);
    // Kept to compare after the second call: buffers taken anew would show as other pointers, and
    // as more than 16192 bytes in HeapTaken.
    uint8_t* common = CommonBuffer;
    uint8_t* egaVga = EgaVgaBuffer;
    // A new detection would now find mode 7 and move the text screen.
    PokeByte(kBiosDataSegment, kBiosVideoMode, 0x07);

    EXPECT_EQ(VideoInit(), 0);
    EXPECT_EQ(StartMode, 0x03);
    EXPECT_EQ(InitMark, 0x03);
    EXPECT_EQ(TextScreen.segment, 0xB800);
    EXPECT_EQ(CommonBuffer, common);
    EXPECT_EQ(EgaVgaBuffer, egaVga);
    EXPECT_EQ(HeapTaken(), 8192u + 8000u);
}

TEST(VideoInit, FailedCallDetectsAgainNextTime) {
    StartRun(Adapter::Cga, 0x03);
    ASSERT_EQ(VideoInit(), -1);
    // The same module state, now on a PC with a VGA in mode 7.
    MachineSettings vga;
    vga.adapter = Adapter::Vga;
    vga.startMode = 0x07;
    // MachineReset alone, not StartRun, which would also wipe the module state that the failed
    // call left. Mode 7 makes the expected mode and segment differ from the 03h and B800h of the
    // first call, so stale values would show.
    MachineReset(vga);

    EXPECT_EQ(VideoInit(), 0);
    EXPECT_EQ(AdapterKind, kAdapterVga);
    EXPECT_EQ(StartMode, 0x07);
    EXPECT_EQ(TextScreen.segment, 0xB000);
    EXPECT_EQ(InitMark, 0x07);
}

TEST(SetVideoMode, GoesThroughTheBiosUnlessTheCardIsHercules) {
    // Before any VideoInit the adapter counts as unknown, so the BIOS is asked.
    StartRun(Adapter::Vga, 0x03);
    SetVideoMode(kModeGraphics256);
    EXPECT_EQ(VideoModeShown(), kModeGraphics256);
    EXPECT_EQ(PeekByte(kBiosDataSegment, kBiosVideoMode), kModeGraphics256);

    // Mode 7 is also the Hercules start mode, so a choice made by mode instead of by AdapterKind
    // would show up as Hercules port writes.
    StartRun(Adapter::Vga, 0x07);
    ASSERT_EQ(VideoInit(), 0);
    SetVideoMode(kModeGraphics256);
    EXPECT_EQ(VideoModeShown(), kModeGraphics256);
    EXPECT_TRUE(HerculesPortWrites().empty());

    // A CGA is not recognised, yet a mode set still reaches its BIOS, which clears
    // the text screen.
    StartRun(Adapter::Cga, 0x03);
    ASSERT_EQ(VideoInit(), -1);
    // A mark the mode set has to wipe, so that the blank read back can only come from the clear.
    PokeByte(kColorTextSegment, 0, 'X');
    SetVideoMode(kModeText80);
    EXPECT_EQ(PeekByte(kColorTextSegment, 0), ' ');
    EXPECT_TRUE(HerculesPortWrites().empty());
}

TEST(SetVideoMode, HerculesCardGetsItsGraphicsModeAndACleanPage) {
    StartRun(Adapter::Hercules, 0x07);
    ASSERT_EQ(VideoInit(), 0);
    constexpr uint32_t kPage = 32768;
    std::memset(MemoryAt(kMonoSegment, 0), 0x55, kPage);
    // Sixteen marked bytes straight after the page, at offset 8000h, to catch a clear that runs
    // too far.
    std::memset(MemoryAt(kMonoSegment, uint16_t(kPage)), 0x66, 16);

    SetVideoMode(kModeGraphics256);

    // Order matters as much as the values: each register number, 0 to 13, goes to port 3B4h just
    // before its value goes to 3B5h. With two writes ahead of the pairs and one after them that
    // makes 2 + 14 * 2 + 1 = 31 writes.
    const std::vector<PortWrite> expected = {
        {0x3BF, 0x01}, {0x3B8, 0x02}, {0x3B4, 0},    {0x3B5, 0x35}, {0x3B4, 1},    {0x3B5, 0x2D}, {0x3B4, 2},
        {0x3B5, 0x2E}, {0x3B4, 3},    {0x3B5, 0x07}, {0x3B4, 4},    {0x3B5, 0x5B}, {0x3B4, 5},    {0x3B5, 0x02},
        {0x3B4, 6},    {0x3B5, 0x57}, {0x3B4, 7},    {0x3B5, 0x57}, {0x3B4, 8},    {0x3B5, 0x02}, {0x3B4, 9},
        {0x3B5, 0x03}, {0x3B4, 10},   {0x3B5, 0x00}, {0x3B4, 11},   {0x3B5, 0x00}, {0x3B4, 12},   {0x3B5, 0x00},
        {0x3B4, 13},   {0x3B5, 0x00}, {0x3B8, 0x0A},
    };
    const std::vector<PortWrite>& writes = HerculesPortWrites();
    // Stops the test on a different count, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(writes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(writes[i].port, expected[i].port) << "write " << i;
        EXPECT_EQ(writes[i].value, expected[i].value) << "write " << i;
    }
    // The BIOS data area must hold the same value as the last write to port 3B8h.
    EXPECT_EQ(PeekByte(kBiosDataSegment, kBiosHerculesMode), 0x0A);

    const uint8_t* page = MemoryAt(kMonoSegment, 0);
    std::vector<uint8_t> zeros(kPage, 0);
    EXPECT_EQ(std::memcmp(page, zeros.data(), kPage), 0);
    EXPECT_EQ(page[kPage], 0x66) << "the clear runs past the page";

    // The BIOS was not asked: it still holds mode 7.
    EXPECT_EQ(PeekByte(kBiosDataSegment, kBiosVideoMode), kModeMonoText);
    EXPECT_EQ(VideoModeShown(), kModeMonoText);
}

TEST(UploadPalette, LoadsRegistersUpTo254AndLeaves255Alone) {
    StartRun(Adapter::Vga, 0x03);
    SetVideoMode(kModeGraphics256);
    // Taken after the mode set, which loads colours of its own; register 255 must still hold these
    // at the end.
    uint8_t before[kDacBytes];
    std::memcpy(before, DacTable(), kDacBytes);

    Palette palette;
    // Stays within 0 to 63, the range of a DAC component. Neighbouring bytes differ (3, 10, 17),
    // so an upload shifted by one byte would fail.
    for (int i = 0; i < kPaletteBytes; ++i) palette[i] = uint8_t((i * 7 + 3) % 64);
    // Entry 255 differs from what the mode set loaded, so a load of it would show.
    for (int k = 0; k < 3; ++k) palette[255 * 3 + k] = uint8_t(63 - before[255 * 3 + k]);
    const Palette copy = palette;

    UploadPalette(palette);

    const uint8_t* dac = DacTable();
    for (int i = 0; i < 255 * 3; ++i) {
        ASSERT_EQ(dac[i], palette[i]) << "register " << i / 3 << " component " << i % 3;
    }
    // The palette holds 63 minus these values. As 63 is odd, no byte equals its counterpart, so a
    // load of entry 255 cannot go unnoticed.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dac[255 * 3 + k], before[255 * 3 + k]);
    // The upload must leave the caller's palette unchanged.
    EXPECT_EQ(palette, copy);
}

}   // namespace
