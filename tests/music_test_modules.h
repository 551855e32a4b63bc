// Small modules built in memory for the player's tests, a scratch directory to write
// them to, and the fixture that powers the PC on for each test.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include "music/player.h"
#include "music/testing.h"
#include "pc/machine.h"
#include "pc/sound_line.h"
#include "tests/scratch_files.h"

namespace music_test {

constexpr size_t kHeader = 1084, kPattern = 1024, kSampleAt = 20, kOrdersAt = 952;
constexpr uint16_t kPeriodC2 = 428;
constexpr int kSquareBytes = 64;

struct Note {
    int row, channel;
    uint8_t effect = 0, parameter = 0;
    uint16_t period = kPeriodC2;   // 0: an effect alone
};

// One looped square-wave sample at full volume, one pattern, `songLength` orders of it.
inline std::vector<uint8_t> TinyModule(const std::vector<Note>& notes, uint8_t songLength = 1) {
    std::vector<uint8_t> m(kHeader + kPattern + kSquareBytes, 0);
    uint8_t* sample = &m[kSampleAt];
    sample[22] = 0, sample[23] = kSquareBytes / 2;   // length in words
    sample[25] = 64;                                 // volume
    sample[28] = 0, sample[29] = kSquareBytes / 2;   // loop over all of it
    m[950] = songLength;
    m[951] = 127;
    std::copy_n("M.K.", 4, &m[1080]);
    for (const Note& n : notes) {
        uint8_t* cell = &m[kHeader + size_t(n.row) * 16 + size_t(n.channel) * 4];
        uint8_t instrument = n.period ? 1 : 0;
        cell[0] = uint8_t(n.period >> 8);
        cell[1] = uint8_t(n.period);
        cell[2] = uint8_t((instrument << 4) | n.effect);
        cell[3] = n.parameter;
    }
    for (int i = 0; i < kSquareBytes; ++i) m[kHeader + kPattern + i] = uint8_t(i < kSquareBytes / 2 ? 100 : -100);
    return m;
}

// A note on channel 1 that sounds for as long as the song plays.
inline std::vector<uint8_t> OneNote() { return TinyModule({{0, 0}}); }

inline double Rms(const std::vector<int16_t>& samples, size_t from = 0) {
    double sum = 0;
    for (size_t i = from; i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
    return samples.size() > from ? std::sqrt(sum / double(samples.size() - from)) : 0.0;
}

inline std::vector<int16_t> Pull(double seconds) {
    std::vector<int16_t> out(size_t(seconds * SoundRate()));
    SoundPull(out.data(), int(out.size()));
    return out;
}

// The PC powered on, the player reset, a scratch directory; the music stopped after.
class PlayerTest : public testing::Test {
protected:
    void SetUp() override { PowerOn(MachineSettings{}); }
    void TearDown() override { StopMusic(); }
    void PowerOn(const MachineSettings& settings) {
        MachineReset(settings);
        PlayerReset();
    }
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteBytes(dir_ / name, bytes);
        return (dir_ / name).string();
    }
    // Detection, full levels, and a start as the intro makes it.
    uint16_t Start(const std::string& name, uint16_t device = kDeviceSoundBlaster, uint16_t rate = 10000,
                   uint16_t endMode = kEndModeLoop, uint16_t skipSlides = 0) {
        DetectSoundDevices();
        SetChannelVolumes(255, 255, 255, 255);
        PlayControl control;
        StartMusic(control, device, rate, skipSlides, endMode, name);
        return control.Status;
    }
    ScratchFolder scratch_{"music"};
    const std::filesystem::path dir_ = scratch_.path();
};

}   // namespace music_test
