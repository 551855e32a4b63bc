// Interrupt 16h over a key buffer that host threads fill: keys pushed now, and keys
// scheduled for frame starts (the headless host's script).
#include "pc/bios_keyboard.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include "pc/crt_clock.h"
#include "pc/halt.h"
#include "pc/power_on.h"

struct ScheduledKey {
    int64_t dots;
    Key key;
};

// Guards the buffer and the schedule.
static std::mutex gKeyMutex;
// Keys that have arrived and are not yet read, oldest first.
static std::deque<Key> gBuffer;
// Keys still to arrive, by time; equal times keep the order they were scheduled in.
static std::deque<ScheduledKey> gSchedule;
// Whether the clock follows the host's (keys pushed by a person) or moves only in waits
// (keys from a script); set at power-on.
static bool gRealTime = false;

// The US layout's scan codes for ASCII 20h..7Eh.
// clang-format off
constexpr uint8_t kPrintableScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  //  !"#$%&'()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,                                      // 0..9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                                        // :;<=>?@
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // A..M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // N..Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                                              // [\]^_`
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // a..m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // n..z
    0x1A, 0x2B, 0x1B, 0x29,                                                                          // {|}~
};
// clang-format on

Key KeyForChar(char c) {
    if (c >= kFirstPrintable && c <= kLastPrintable) {
        return Key{kPrintableScan[c - kFirstPrintable], uint8_t(c)};
    }
    switch (uint8_t(c)) {
    case kKeyEnter.ascii: return kKeyEnter;
    case kKeyBackspace.ascii: return kKeyBackspace;
    case kKeyEsc.ascii: return kKeyEsc;
    case kKeyTab.ascii: return kKeyTab;
    default: return Key{0, uint8_t(c)};   // no key of its own
    }
}

void KeyboardPowerOn(bool realTime) {
    std::lock_guard lock(gKeyMutex);
    gRealTime = realTime;
    gBuffer.clear();
    gSchedule.clear();
}

void KeyPress(Key key) {
    {
        std::lock_guard lock(gKeyMutex);
        gBuffer.push_back(key);
    }
    ClockWake();
}

void KeyPressAtFrame(int64_t frame, Key key) {
    {
        std::lock_guard lock(gKeyMutex);
        ScheduledKey entry{ClockFrameStart(frame), key};
        auto later = std::upper_bound(gSchedule.begin(), gSchedule.end(), entry,
                                      [](const ScheduledKey& a, const ScheduledKey& b) { return a.dots < b.dots; });
        gSchedule.insert(later, entry);
    }
    ClockWake();
}

// With the mutex held: scheduled keys whose time has come join the buffer.
static void DeliverDueKeys(int64_t now) {
    while (!gSchedule.empty() && gSchedule.front().dots <= now) {
        gBuffer.push_back(gSchedule.front().key);
        gSchedule.pop_front();
    }
}

// What the next wait for a key may do: take one now, wait for a scheduled one, or
// find that none will come.
struct KeyOutlook {
    bool ready;
    Key key;
    bool scheduled;
    int64_t nextDots;
};

static KeyOutlook LookForKey(bool take) {
    std::lock_guard lock(gKeyMutex);
    DeliverDueKeys(ClockDots());
    if (!gBuffer.empty()) {
        Key key = gBuffer.front();
        if (take) gBuffer.pop_front();
        return KeyOutlook{true, key, false, 0};
    }
    if (!gSchedule.empty()) return KeyOutlook{false, Key{}, true, gSchedule.front().dots};
    return KeyOutlook{false, Key{}, false, 0};
}

static Key WaitForKey() {
    for (;;) {
        uint64_t wakes = ClockWakes();
        KeyOutlook outlook = LookForKey(true);
        if (outlook.ready) return outlook.key;
        if (gRealTime) {
            // Woken by a push, or at the time of a scheduled key.
            ClockWaitForWake(wakes, outlook.scheduled ? outlook.nextDots : kClockNever);
        } else if (outlook.scheduled) {
            ClockWaitUntil(outlook.nextDots);
        } else {
            MachineHalt(kExitRunFailed, "the key script ran out while the program waits for a key");
        }
    }
}

static void SetKey(Registers& regs, Key key) {
    regs.set_ah(key.scan);
    regs.set_al(key.ascii);
}

bool Int16(Registers& regs) {
    switch (regs.ah()) {
    case kInt16WaitForKey: SetKey(regs, WaitForKey()); return true;
    case kInt16KeyWaiting: {
        KeyOutlook outlook = LookForKey(false);
        if (outlook.ready) SetKey(regs, outlook.key);
        return outlook.ready;
    }
    default: return false;
    }
}
