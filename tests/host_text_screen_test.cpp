// The text screen left in the terminal when a host's run ends.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "host/text_screen.h"
#include "pc/bios_video.h"
#include "pc/machine.h"
#include "pc/registers.h"

namespace {

void SetMode(uint8_t mode) {
    Registers regs;
    regs.ax = mode;   // AH=00h: set the mode in AL
    Int10(regs);
}

TEST(TextScreen, LinesArePrintedAsUtf8UnlessTheScreenShowsMode13h) {
    MachineReset(MachineSettings{});
    const std::vector<std::string> lines = {"KRET\xADX Intro", "", "\xB0\xDB"};
    const std::string utf8 = "KRET\xC2\xA1X Intro\n\n\xE2\x96\x91\xE2\x96\x88\n";
    for (uint8_t mode : {kModeText80, kModeMonoText}) {
        SetMode(mode);
        EXPECT_EQ(TextScreenToPrint(lines), utf8) << "mode " << int(mode);
    }
    SetMode(kModeGraphics256);
    EXPECT_EQ(TextScreenToPrint(lines), "");
}

}   // namespace
