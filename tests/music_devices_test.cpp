// Which device plays when one is asked for, on PCs fitted in different ways.
#include <gtest/gtest.h>

#include "music/devices.h"
#include "music/player.h"
#include "music/testing.h"
#include "tests/music_test_modules.h"

using namespace music_test;

namespace {

// Powers on a PC for each row of a table, starts a one-note module asking for one device and
// checks which device plays. A second test calls the choice directly, with no machine behind it.
struct Fitting {
    const char* what;
    // 0 means no blaster is fitted.
    uint16_t blasterPort;
    uint8_t printerPorts;
    uint16_t asked, used;
};

// The search climbs from the number asked to the next device present, and past 15 falls to 0.
// Asked 1 with a blaster but no printer port, it passes 2 to 6 and takes 7; asked 13 with two
// ports, it finds nothing up to 15 and takes 0.
const Fitting kFittings[] = {
    {"speaker", 0x220, 3, 0, 0},
    {"blaster fitted", 0x220, 1, 7, 7},
    {"blaster at 260h", 0x260, 0, 7, 7},
    {"blaster at a port it cannot have", 0x225, 1, 7, 11},
    {"no blaster: Disney on LPT1 next", 0, 1, 7, 11},
    {"no blaster, no printer port: wraps to the speaker", 0, 0, 7, 0},
    {"D/A on LPT1", 0, 1, 1, 1},
    {"D/A on LPT1, no printer port: blaster next", 0x220, 0, 1, 7},
    {"D/A on LPT2 with one port: Disney on LPT1", 0, 1, 2, 11},
    {"D/A on LPT3 with three ports", 0, 3, 3, 3},
    {"stereo D/A needs two ports", 0, 2, 4, 4},
    {"stereo D/A with one port: blaster", 0x220, 1, 4, 7},
    {"reserved 6: blaster", 0x220, 0, 6, 7},
    {"reserved 8, 9, no loop-back: Disney", 0x220, 1, 8, 11},
    {"stereo-on-1 never passes here", 0, 2, 10, 11},
    {"Disney on LPT1", 0x220, 1, 11, 11},
    {"Disney on LPT1 without ports: past 15 to the speaker", 0x220, 0, 11, 0},
    {"Disney on LPT3 with two ports", 0x220, 2, 13, 0},
    {"reserved 14", 0x220, 3, 14, 0},
    {"15 plays as the speaker", 0x220, 3, 15, 0},
    {"above 15", 0x220, 3, 16, 0},
    {"no-sound index", 0x220, 3, NoSound, 0},
};

using MusicDevices = PlayerTest;

TEST_F(MusicDevices, AbsentDeviceReplacedByTheNextPresent) {
    for (const Fitting& f : kFittings) {
        MachineSettings settings;
        settings.soundBlasterPort = f.blasterPort;
        settings.printerPorts = f.printerPorts;
        PowerOn(settings);
        // Stops the test on failure, as the device compared next means nothing unless music plays.
        ASSERT_EQ(Start(Put("one.mod", OneNote()), f.asked), kStatusPlaying) << f.what;
        EXPECT_EQ(PlayingDevice(), f.used) << f.what << ": asked " << f.asked;
        StopMusic();
    }
}

// Before detection the player knows only the speaker.
TEST(MusicDevicesPure, UndetectedPlaysTheSpeaker) {
    for (uint16_t asked : {0, 1, 7, 11, 15}) EXPECT_EQ(DeviceToUse(asked, SpeakerOnly()), 0) << asked;
    // With not even the speaker marked present, a search that stopped only at a fitted device
    // would never end.
    EXPECT_EQ(DeviceToUse(7, FittedDevices{}), 0) << "an empty table ends the search";
}

}   // namespace
