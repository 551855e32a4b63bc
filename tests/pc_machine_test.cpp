// Power-on state: the BIOS data area, the address space, ports, heap and sound devices.
#include <gtest/gtest.h>

#include "pc/heap.h"
#include "pc/interrupt_flag.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/sound_devices.h"
#include "pc/testing.h"

namespace {

// The printer ports are three words in a row, LPT1 first, and a port that is not fitted reads as
// 0. PrinterPort takes the printer's number counted from 1 and must agree with the words in
// memory.
TEST(Machine, PowerOnListsThePrinterPortsInTheBiosDataArea) {
    struct Case {
        uint8_t printers;
        uint16_t lpt1, lpt2, lpt3;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {1, 0x378, 0, 0},
        {2, 0x378, 0x278, 0},
        {3, 0x378, 0x278, 0x3BC},
    };
    for (const Case& c : cases) {
        MachineSettings settings;
        settings.printerPorts = c.printers;
        MachineReset(settings);
        EXPECT_EQ(PeekWord(kBiosDataSegment, kBiosPrinterPorts + 0), c.lpt1) << int(c.printers);
        EXPECT_EQ(PeekWord(kBiosDataSegment, kBiosPrinterPorts + 2), c.lpt2) << int(c.printers);
        EXPECT_EQ(PeekWord(kBiosDataSegment, kBiosPrinterPorts + 4), c.lpt3) << int(c.printers);
        EXPECT_EQ(PrinterPort(1), c.lpt1);
        EXPECT_EQ(PrinterPort(2), c.lpt2);
        EXPECT_EQ(PrinterPort(3), c.lpt3);
    }
    // The last case left three printers fitted, so 0 and 4 fail here as numbers out of range, not
    // as ports left out. The loop-back test fails even though LPT1 is present.
    EXPECT_EQ(PrinterPort(0), 0);
    EXPECT_EQ(PrinterPort(4), 0);
    EXPECT_FALSE(PrinterLoopBackPasses(1));
}

// The ports found are multiples of 10h from 210h to 260h. 200h and 270h lie just outside that
// range, and 225h lies inside it but between two steps. A setting that is not accepted reads as no
// card, port 0, and is not moved to the nearest port.
TEST(Machine, SoundBlasterAnswersOnlyAtAJumperPort) {
    struct Case {
        uint16_t setting, found;
    };
    const Case cases[] = {{0x220, 0x220}, {0x210, 0x210}, {0x260, 0x260}, {0x240, 0x240}, {0x200, 0},
                          {0x270, 0},     {0x225, 0},     {0x388, 0},     {0, 0}};
    for (const Case& c : cases) {
        MachineSettings settings;
        settings.soundBlasterPort = c.setting;
        MachineReset(settings);
        EXPECT_EQ(SoundBlasterPort(), c.found) << std::hex << c.setting;
    }
}

TEST(Machine, PowerOnClearsMemoryAndEnablesInterrupts) {
    MachineReset(MachineSettings{});
    PokeByte(0x1234, 0x5678, 0xAB);
    // Interrupts are turned off, and a byte is set above, so that the second power-on has
    // something to undo.
    Cli();
    MachineReset(MachineSettings{});
    EXPECT_EQ(PeekByte(0x1234, 0x5678), 0);
    EXPECT_TRUE(InterruptsEnabled());
}

TEST(Memory, AddressesWrapAtOneMebibyteAndWordsAreLittleEndian) {
    MachineReset(MachineSettings{});
    // An address is segment * 16 + offset: 2000:0010 and 2001:0000 both come to 20010h. FFFF:0010
    // comes to 100000h, one past the top, and so lands on address 0.
    PokeWord(0x2000, 0x0010, 0xBEEF);
    EXPECT_EQ(PeekByte(0x2001, 0x0000), 0xEF) << "2000:0010 and 2001:0000 are one byte";
    EXPECT_EQ(PeekByte(0x2001, 0x0001), 0xBE);
    PokeByte(0xFFFF, 0x0010, 0x5A);
    EXPECT_EQ(PeekByte(0x0000, 0x0000), 0x5A) << "FFFF:0010 wraps to 0";
    // Only the offset wraps, from FFFFh to 0, so the high byte goes to 3000:0000 and not to the
    // next address up, 40000h.
    PokeWord(0x3000, 0xFFFF, 0x1234);
    EXPECT_EQ(PeekByte(0x3000, 0xFFFF), 0x34);
    EXPECT_EQ(PeekByte(0x3000, 0x0000), 0x12) << "a word's high byte wraps within the segment";
    // The frame buffer is one unbroken run of 64,000 bytes, so a pointer to its start can be
    // stepped to the last byte, at offset 63999.
    EXPECT_EQ(MemoryAt(kVgaSegment, 0) + kFrameBufferBytes - 1, MemoryAt(kVgaSegment, 63999));
}

// The write mark moves on every write that may reach video memory (A0000h to BFFFFh)
// and on power-on, and on nothing else.
TEST(Memory, TheWriteMarkMovesOnVideoWritesAlone) {
    // The addresses sit on both sides of each edge: 9FFF:000F is 9FFFFh and C000:0 is C0000h, each
    // one byte outside, while BFFF:000F is BFFFFh, the last inside. MemoryAt hands out a pointer
    // that can be written through, so it counts as a write; code that only reads should use
    // MemoryView or FrameBufferView, which leave the mark alone.
    const struct {
        const char* what;
        void (*act)();
        bool moves;
    } cases[] = {
        {"a byte at A000:0", [] { PokeByte(kVgaSegment, 0, 1); }, true},
        {"a byte at B800:0F9F", [] { PokeByte(kColorTextSegment, 0x0F9F, 1); }, true},
        {"a byte at BFFF:000F", [] { PokeByte(0xBFFF, 0x000F, 1); }, true},
        {"a word at B000:0", [] { PokeWord(kMonoSegment, 0, 0x0707); }, true},
        {"a pointer to write through", [] { MemoryAt(kVgaSegment, 100)[0] = 1; }, true},
        {"power-on", [] { MachineReset(MachineSettings{}); }, true},
        {"a byte at 9FFF:000F", [] { PokeByte(0x9FFF, 0x000F, 1); }, false},
        {"a byte at C000:0", [] { PokeByte(0xC000, 0, 1); }, false},
        {"a byte in the BIOS data area", [] { PokeByte(kBiosDataSegment, kBiosCursorRow, 3); }, false},
        {"reads", [] { (void)(PeekWord(kVgaSegment, 0) + MemoryView(kVgaSegment, 0)[0] + FrameBufferView()[1]); },
         false},
    };
    MachineReset(MachineSettings{});
    for (const auto& c : cases) {
        // Only a change in the mark counts, not its size, so each case compares with the value
        // just before it and does not depend on the cases run earlier.
        const uint64_t before = VideoMemoryWrites();
        c.act();
        EXPECT_EQ(VideoMemoryWrites() != before, c.moves) << c.what;
    }
}

TEST(Ports, UnansweredPortsReadFFh) {
    MachineReset(MachineSettings{});
    for (uint16_t port :
         {0x0000, 0x0020, 0x0060, 0x0061, 0x0201, 0x0220, 0x0378, 0x03B8, 0x03BF, 0x03C9, 0x03D4, 0xFFFF}) {
        // Writing 0 first shows that FFh is no echo of the last value written. Ports 3B8h and 3BFh
        // are in the list too: writes to them are recorded, yet they answer no read.
        PortOut(port, 0x00);
        EXPECT_EQ(PortIn(port), 0xFF) << std::hex << port;
    }
}

// Six writes go out and four are recorded; those to 3D4h and to the input status port are left
// out. Order matters because the index written to 3B4h selects the register that the next write to
// 3B5h sets.
TEST(Ports, HerculesWritesAreRecordedInOrderAndNoOthers) {
    MachineReset(MachineSettings{});
    PortOut(kPortHerculesConfig, 0x01);
    PortOut(0x3D4, 0x11);   // the colour CRTC is not a Hercules port
    PortOut(kPortHerculesMode, 0x02);
    PortOut(kPortHerculesCrtcIndex, 0x00);
    PortOut(kPortHerculesCrtcData, 0x35);
    PortOut(kPortInputStatus, 0x00);
    const std::vector<PortWrite>& writes = HerculesPortWrites();
    ASSERT_EQ(writes.size(), 4u);
    const PortWrite expected[] = {{0x3BF, 0x01}, {0x3B8, 0x02}, {0x3B4, 0x00}, {0x3B5, 0x35}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(writes[i].port, expected[i].port) << "write " << i;
        EXPECT_EQ(writes[i].value, expected[i].value) << "write " << i;
    }
    MachineReset(MachineSettings{});
    EXPECT_TRUE(HerculesPortWrites().empty());
}

// The limit is on the sum of the blocks held. With 8192 of 10000 taken, 1808 are left, so 8000 is
// refused and the total stays as it was. Giving back the first block leaves 1808 taken and 8192
// free, and now 8000 fits.
TEST(Heap, TakesUpToTheLimitInAll) {
    MachineSettings settings;
    settings.heapBytes = 10000;
    MachineReset(settings);
    void* ega = HeapTake(8192);
    ASSERT_NE(ega, nullptr);
    EXPECT_EQ(HeapTake(8000), nullptr) << "past the limit";
    EXPECT_EQ(HeapTaken(), 8192u);
    void* rest = HeapTake(10000 - 8192);
    EXPECT_NE(rest, nullptr) << "an exact fit";
    EXPECT_EQ(HeapTake(1), nullptr);
    HeapGive(ega);
    EXPECT_EQ(HeapTaken(), 10000u - 8192u);
    EXPECT_NE(HeapTake(8000), nullptr) << "a block given back can be taken again";
    // Neither call may change the total: it stays at 1808 + 8000 = 9808.
    HeapGive(nullptr);
    HeapGive(&settings);   // not the heap's: ignored
    EXPECT_EQ(HeapTaken(), 10000u - 8192u + 8000u);
}

TEST(Heap, PowerOnEmptiesIt) {
    MachineSettings settings;
    settings.heapBytes = 100;
    MachineReset(settings);
    ASSERT_NE(HeapTake(100), nullptr);
    // The first block is never given back. If power-on kept it in the total, the second take of
    // all 100 bytes would fail.
    MachineReset(settings);
    EXPECT_EQ(HeapTaken(), 0u);
    EXPECT_NE(HeapTake(100), nullptr);
}

}   // namespace
