// Interrupt 16h and the key buffer: encodings, the virtual-time script, and waits that
// other threads end.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include "pc/bios_keyboard.h"
#include "pc/crt_clock.h"
#include "pc/machine.h"

namespace {

// Returns the whole of AX, scan code in the high byte and character in the low one, so a test can
// check both in one comparison. It blocks until a key comes, and MachineHalted passes through it
// when the wait is ended.
uint16_t ReadKeyAx() {
    Registers regs;
    regs.set_ah(0x00);
    Int16(regs);
    return regs.ax;
}

// The scan code names the physical key, so a shifted character shares it with the unshifted one:
// 'a' and 'A' are both 1Eh, and only the character byte differs.
TEST(KeyForChar, GivesTheUsLayoutScanCode) {
    struct Case {
        char c;
        uint8_t scan;
    };
    const Case cases[] = {{'a', 0x1E}, {'A', 0x1E}, {'z', 0x2C}, {'m', 0x32},  {'1', 0x02}, {'!', 0x02},
                          {'0', 0x0B}, {')', 0x0B}, {'+', 0x0D}, {'=', 0x0D},  {'-', 0x0C}, {'_', 0x0C},
                          {' ', 0x39}, {';', 0x27}, {':', 0x27}, {'D', 0x20},  {'$', 0x05}, {'@', 0x03},
                          {'/', 0x35}, {'?', 0x35}, {'~', 0x29}, {'\\', 0x2B}, {'{', 0x1A}, {'"', 0x28}};
    for (const Case& c : cases) {
        Key key = KeyForChar(c.c);
        EXPECT_EQ(key.scan, c.scan) << "'" << c.c << "'";
        // The cast keeps the comparison unsigned whether or not char is signed on the host.
        EXPECT_EQ(key.ascii, uint8_t(c.c)) << "'" << c.c << "'";
    }
}

// AX is the scan code times 256 plus the character: '+' is 0Dh and 2Bh, hence 0D2Bh. Function,
// cursor and Delete keys have no character, so AL is 0.
TEST(Int16, WaitForKeyReturnsScanCodeInAhAndCharacterInAl) {
    struct Case {
        const char* name;
        Key key;
        uint16_t ax;
    };
    const Case cases[] = {
        {"'+'", KeyForChar('+'), 0x0D2B}, {"'a'", KeyForChar('a'), 0x1E61}, {"Esc", kKeyEsc, 0x011B},
        {"Enter", kKeyEnter, 0x1C0D},     {"F1", KeyF(1), 0x3B00},          {"F10", KeyF(10), 0x4400},
        {"Up", kKeyUp, 0x4800},           {"PgDn", kKeyPageDown, 0x5100},   {"Delete", kKeyDelete, 0x5300},
    };
    MachineReset(MachineSettings{});
    // All keys are queued before the first read, so the test also shows that they come out in the
    // order they went in.
    for (const Case& c : cases) KeyPressAtFrame(0, c.key);
    for (const Case& c : cases) EXPECT_EQ(ReadKeyAx(), c.ax) << c.name;
}

TEST(Int16, KeyWaitingReportsTheKeyWithoutTakingIt) {
    MachineReset(MachineSettings{});
    Registers regs;
    // AH=01h only looks. The return value of Int16 says whether a key is waiting.
    regs.ax = 0x0100;
    EXPECT_FALSE(Int16(regs));
    EXPECT_EQ(regs.ax, 0x0100) << "no key: AX unchanged";

    KeyPress(KeyF(9));
    for (int look = 0; look < 2; ++look) {
        // The look before overwrote AX with the key, so the function number has to be loaded
        // again.
        regs.ax = 0x0100;
        EXPECT_TRUE(Int16(regs));
        EXPECT_EQ(regs.ax, 0x4300);
    }
    EXPECT_EQ(ReadKeyAx(), 0x4300);
    regs.ax = 0x0100;
    EXPECT_FALSE(Int16(regs)) << "the read took it";
}

// The calls are made out of time order on purpose: delivery goes by frame, and by call order only
// within frame 2.
TEST(Int16, ScriptedKeysArriveAtTheirFrameTiesInCallOrder) {
    MachineReset(MachineSettings{});
    KeyPressAtFrame(5, KeyForChar('c'));
    KeyPressAtFrame(2, KeyForChar('a'));
    KeyPressAtFrame(2, KeyForChar('b'));

    // This is the last dot before frame 2, so a key that came even one dot early would be seen.
    ClockWaitUntil(2 * kDotsPerFrame - 1);
    Registers look;
    look.ax = 0x0100;
    EXPECT_FALSE(Int16(look)) << "not yet arrived";

    struct Expected {
        char c;
        int64_t frame;
    };
    for (Expected e : {Expected{'a', 2}, Expected{'b', 2}, Expected{'c', 5}}) {
        EXPECT_EQ(ReadKeyAx() & 0xFF, uint8_t(e.c));
        // A waiting read moves the virtual clock just to the key's frame. Reading 'a' takes it to
        // frame 2, 'b' is already there and takes no time, and 'c' takes it on to frame 5.
        EXPECT_EQ(ClockDots(), e.frame * kDotsPerFrame) << "'" << e.c << "' read at the start of its frame";
    }
}

TEST(Int16, WaitingWhenTheScriptHasRunOutHalts) {
    MachineReset(MachineSettings{});
    KeyPressAtFrame(1, kKeyEsc);
    ReadKeyAx();
    try {
        ReadKeyAx();
        FAIL() << "the wait returned";
    } catch (const MachineHalted& halted) {
        // Exit code 2 and the reason text tell this halt from a requested one, which carries the
        // code it was given.
        EXPECT_EQ(halted.exitCode, 2);
        EXPECT_EQ(halted.why, "the key script ran out while the program waits for a key");
    }
}

// One key sits in the buffer and one is still scheduled, so the reset has to clear both. The wait
// runs past frame 3, where the scheduled key would have turned up.
TEST(Int16, PowerOnEmptiesBufferAndSchedule) {
    MachineReset(MachineSettings{});
    KeyPress(kKeyEsc);
    KeyPressAtFrame(3, kKeyEnter);
    MachineReset(MachineSettings{});
    ClockWaitUntil(4 * kDotsPerFrame);
    Registers look;
    look.ax = 0x0100;
    EXPECT_FALSE(Int16(look));
}

TEST(Int16RealTime, KeyPushedFromAnotherThreadEndsTheWait) {
    MachineReset(MachineSettings{.realTime = true});
    std::thread host([] {
        // The pause lets the main thread reach its wait first. Should the key win the race, the
        // read finds it in the buffer and the test still passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        KeyPress(KeyForChar('x'));
    });
    EXPECT_EQ(ReadKeyAx(), 0x2D78);
    host.join();
}

TEST(Int16RealTime, HaltRequestEndsTheWaitForAKey) {
    MachineReset(MachineSettings{.realTime = true});
    std::thread host([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        MachineRequestHalt(0);
    });
    // EXPECT_THROW catches the exception, so the join below is always reached; destroying a thread
    // that was not joined would end the whole test program.
    EXPECT_THROW(ReadKeyAx(), MachineHalted);
    host.join();
}

}   // namespace
