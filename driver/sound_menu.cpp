// The sound menu and its rate prompt.
#include "driver/sound_menu.h"

#include <array>
#include <string_view>

#include "driver/credit.h"
#include "music/player.h"
#include "pc/bios_keyboard.h"
#include "pc/console.h"
#include "pc/interrupt_flag.h"

constexpr uint8_t kKeySkipChar = '+';
constexpr uint8_t kExtendedKeyPrefix = 0;   // an extended key's first byte; its scan code follows
constexpr uint16_t kRateLow = 10000;
constexpr uint16_t kRateHigh = 20000;

// The last byte read from the keyboard: a character, or after a 0 the scan code.
static uint8_t LastKey = 0;

// The fifth character of the title is code page 437's inverted exclamation mark.
static constexpr std::string_view kMenuLines[] = {
    "KRET\xADX Intro",
    "------------",
    "",
    "F1 -PC Speaker     (10000 kHz)",
    "F2 -PC Speaker     (20000 kHz)",
    "F3 -SoundBlaster   (10000 kHz)",
    "F4 -SoundBlaster   (20000 kHz)",
    "F5 -D/A Wandler    (10000 kHz)",
    "F6 -D/A Wandler    (20000 kHz)",
    "F7 -Disney Source  (10000 kHz)",
    "F8 -Disney Source  (20000 kHz)",
    "F9 -PC Speaker     (????? kHz)",
    "F10-SoundBlaster   (????? kHz)",
    "ESC-No Sound",
    "",
    "Press F1-F10 or ESC...",
};

// What a menu entry selects; the prompt is empty where the rate is fixed.
struct MenuEntry {
    uint16_t device;
    uint16_t rate;
    std::string_view prompt;
};

// F1..F10 in scan code order.
static constexpr MenuEntry kFunctionKeyEntries[] = {
    {kDeviceSpeaker, kRateLow, ""},
    {kDeviceSpeaker, kRateHigh, ""},
    {kDeviceSoundBlaster, kRateLow, ""},
    {kDeviceSoundBlaster, kRateHigh, ""},
    {kDeviceDacLpt1, kRateLow, ""},
    {kDeviceDacLpt1, kRateHigh, ""},
    {kDeviceDisneyLpt1, kRateLow, ""},
    {kDeviceDisneyLpt1, kRateHigh, ""},
    {kDeviceSpeaker, 0, "Enter Sample-Frequence (<=44000 kHz): "},
    {kDeviceSoundBlaster, 0, "Enter Sample-Frequence (<=20000 kHz): "},
};

// The lines of F1..F10 and then Esc, from this one on.
constexpr size_t kFirstKeyLine = 3;
constexpr int kFunctionKeys = 10;

static constexpr std::array<MenuKey, kFunctionKeys + 1> kMenuKeys = [] {
    std::array<MenuKey, kFunctionKeys + 1> keys{};
    for (int n = 1; n <= kFunctionKeys; ++n) {
        keys[n - 1] = {KeyF(n), kMenuLines[kFirstKeyLine + n - 1], !kFunctionKeyEntries[n - 1].prompt.empty()};
    }
    keys[kFunctionKeys] = {kKeyEsc, kMenuLines[kFirstKeyLine + kFunctionKeys], false};
    return keys;
}();

std::span<const MenuKey> SoundMenuKeys() { return kMenuKeys; }

bool MenuKeyAsksForRate(Key key) {
    for (const MenuKey& menuKey : kMenuKeys) {
        if (menuKey.key.scan == key.scan && menuKey.key.ascii == key.ascii) return menuKey.asksForRate;
    }
    return false;
}

static bool IsFunctionKeyScan(uint8_t scan) { return scan >= kScanF1 && scan <= kScanF10; }

void WriteSoundMenu() {
    ConsoleClear();
    for (std::string_view line : kMenuLines) ConsoleWriteLine(line);
}

// The entry of the key that ended the menu loop: Esc, or an F1..F10 scan code.
static MenuEntry MenuEntryFor(uint8_t lastKey) {
    if (!IsFunctionKeyScan(lastKey)) return {NoSound, 0, ""};
    return kFunctionKeyEntries[lastKey - kScanF1];
}

static void SkipIntro() {
    ConsoleClear();
    ConsoleWriteLine(kCreditLine);
    ConsoleWriteLine("Intro skipped !!!");
    Sti();
}

// The typed rate keeps its low 16 bits; the limit the prompt names is not enforced.
static uint16_t ReadRate(std::string_view prompt) {
    ConsoleWriteLine("");
    ConsoleWrite(prompt);
    ConsoleFlush();
    return uint16_t(ConsoleReadInteger());
}

std::optional<SoundChoice> RunSoundMenu() {
    bool waiting = true;
    while (waiting) {
        LastKey = ConsoleReadKey();
        if (LastKey == kKeyEsc.ascii) {
            waiting = false;
        } else if (LastKey == kKeySkipChar) {
            SkipIntro();
            return std::nullopt;
        } else if (LastKey == kExtendedKeyPrefix) {
            // The scan code is never taken for Esc or '+'.
            LastKey = ConsoleReadKey();
            waiting = !IsFunctionKeyScan(LastKey);
        }
    }
    const MenuEntry entry = MenuEntryFor(LastKey);
    SoundChoice choice{entry.device, entry.rate};
    if (!entry.prompt.empty()) choice.rate = ReadRate(entry.prompt);
    return choice;
}
