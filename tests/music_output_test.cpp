// What the player puts on the sound line: the channel levels, the end of the song, volume
// slides, the rate, and each device's levels with the intro's own module. With
// KX_MUSIC_WAV_DIR set, the renders of the intro's module are written there as WAV files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include "music/mixer.h"
#include "music/player.h"
#include "music/testing.h"
#include "pc/sound_line.h"
#include "tests/music_test_modules.h"

namespace fs = std::filesystem;
using namespace music_test;

namespace {

using MusicOutput = PlayerTest;

constexpr double kAudible = 1000.0;   // RMS of int16 samples

std::string IntroModule() { return std::string(KX_SOURCE_DIR) + "/assets/kre.rsc"; }

size_t DistinctValues(const std::vector<int16_t>& samples) {
    return std::set<int16_t>(samples.begin(), samples.end()).size();
}

TEST_F(MusicOutput, SilentWithoutChannelLevels) {
    DetectSoundDevices();
    PlayControl control;
    StartMusic(control, kDeviceSoundBlaster, 10000, 0, kEndModeLoop, Put("one.mod", OneNote()));
    ASSERT_EQ(control.Status, kStatusPlaying);
    EXPECT_EQ(Rms(Pull(0.5)), 0.0);
}

// A note sounds at its volume x level / 256, each channel by its own level.
TEST_F(MusicOutput, ChannelLevelsScaleEachChannel) {
    std::string path = Put("ch2.mod", TinyModule({{0, 1}}));
    DetectSoundDevices();
    auto rmsWith = [&](uint8_t l1, uint8_t l2) {
        StopMusic();
        SetChannelVolumes(l1, l2, l1, l1);
        PlayControl control;
        StartMusic(control, kDeviceSoundBlaster, 20000, 0, kEndModeLoop, path);
        return Rms(Pull(0.5));
    };
    double full = rmsWith(255, 255);
    EXPECT_GT(full, kAudible);
    EXPECT_EQ(rmsWith(255, 0), 0.0) << "the note is on channel 2";
    // A square wave: its RMS is its height, within one 8-bit step.
    constexpr double kStep = 256.0;
    EXPECT_NEAR(rmsWith(0, 128), full * 128.0 / 255.0, kStep);
    EXPECT_NEAR(rmsWith(255, 64), full * 64.0 / 255.0, kStep);
    EXPECT_NEAR(rmsWith(10, 10), full * 10.0 / 255.0, kStep) << "all channels low: scaled on output";
}

// The song is four rows long; it ends after half a second.
TEST_F(MusicOutput, EndModeLoopsOnElseSilence) {
    std::string path = Put("short.mod", TinyModule({{0, 0}, {3, 1, 0xD, 0x00, 0}}));
    for (uint16_t endMode : {uint16_t(0), uint16_t(1), kEndModeLoop}) {
        ASSERT_EQ(Start(path, kDeviceSoundBlaster, 10000, endMode), kStatusPlaying);
        std::vector<int16_t> samples = Pull(3.0);
        EXPECT_GT(Rms(std::vector<int16_t>(samples.begin(), samples.begin() + 4000)), kAudible) << endMode;
        double late = Rms(samples, samples.size() - 10000);
        if (endMode == kEndModeLoop) {
            EXPECT_GT(late, kAudible) << "still playing after the song's length";
        } else {
            EXPECT_EQ(late, 0.0) << "EndMode " << endMode;
        }
        StopMusic();
    }
}

// A fast slide down silences the note within a row, unless slides are skipped.
TEST_F(MusicOutput, SkippedVolumeSlidesHaveNoEffect) {
    std::vector<Note> notes = {{0, 0, 0xA, 0x0F}};
    for (int row = 1; row < 64; ++row) notes.push_back({row, 0, 0xA, 0x0F, 0});
    std::string path = Put("slide.mod", TinyModule(notes));
    for (uint16_t skip : {0, 1}) {
        ASSERT_EQ(Start(path, kDeviceSoundBlaster, 10000, kEndModeLoop, skip), kStatusPlaying);
        double later = Rms(Pull(2.0), 10000);
        if (skip) {
            EXPECT_GT(later, kAudible);
        } else {
            EXPECT_LT(later, 50.0);
        }
        StopMusic();
    }
}

// The extended effects reach the library: a retrigger strikes twice in a row, a note
// delay strikes late. A short one-shot sample makes each strike a burst of its own.
TEST_F(MusicOutput, ExtendedEffectsPlay) {
    constexpr uint16_t kRate = 20000;
    constexpr int kTickSamples = kRate / 50;   // 125 BPM: 50 ticks a second
    constexpr int kRowTicks = 6;               // the default speed
    struct StrikeCase {
        uint8_t effect, parameter;
        std::vector<int> ticks;   // where the strikes begin within the first row
    };
    const StrikeCase cases[] = {
        {0x0, 0x00, {0}},
        {0xE, 0x93, {0, 3}},   // retrigger every third tick
        {0xE, 0xD3, {3}},      // note delayed by three ticks
    };
    for (const StrikeCase& c : cases) {
        std::vector<uint8_t> module = TinyModule({{0, 0, c.effect, c.parameter}});
        // As a ProTracker file: one-shot samples (and the empty slots) loop one word.
        for (int slot = 0; slot < 31; ++slot) module[kSampleAt + 30 * slot + 29] = 1;
        ASSERT_EQ(Start(Put("strike.mod", module), kDeviceSoundBlaster, kRate), kStatusPlaying);
        std::vector<int16_t> row = Pull(double(kRowTicks * kTickSamples) / kRate);
        std::vector<int> ticks;
        size_t quietSince = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            if (std::abs(row[i]) < 256) continue;
            if (ticks.empty() || i - quietSince > size_t(kTickSamples / 2)) ticks.push_back(int(i) / kTickSamples);
            quietSince = i;
        }
        EXPECT_EQ(ticks, c.ticks) << std::hex << int(c.effect) << " " << int(c.parameter);
        StopMusic();
    }
}

TEST_F(MusicOutput, RateBroughtIntoTheLibrarysRange) {
    std::string path = Put("one.mod", OneNote());
    struct RateCase {
        uint16_t asked;
        uint32_t played;
    };
    for (RateCase c :
         {RateCase{0, 4000}, RateCase{1, 4000}, RateCase{4000, 4000}, RateCase{44000, 44000}, RateCase{65535, 49170}}) {
        testing::internal::CaptureStderr();
        ASSERT_EQ(Start(path, kDeviceSpeaker, c.asked), kStatusPlaying) << c.asked;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(SoundRate(), c.played) << c.asked;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.asked == c.played ? 0 : 1) << said;
        EXPECT_GT(Rms(Pull(0.3)), kAudible) << c.asked;
        StopMusic();
    }
}

void WriteWav(const fs::path& path, const std::vector<int16_t>& samples, uint32_t rate) {
    auto le = [](std::FILE* f, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) std::fputc(int((value >> (8 * i)) & 0xFF), f);
    };
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    uint32_t data = uint32_t(samples.size() * 2);
    std::fputs("RIFF", f), le(f, 36 + data, 4), std::fputs("WAVEfmt ", f), le(f, 16, 4), le(f, 1, 2), le(f, 1, 2);
    le(f, rate, 4), le(f, rate * 2, 4), le(f, 2, 2), le(f, 16, 2), std::fputs("data", f), le(f, data, 4);
    for (int16_t s : samples) le(f, uint16_t(s), 2);
    std::fclose(f);
}

struct DeviceRender {
    uint16_t device, rate;
    size_t maxLevels;
};

// The intro's module on each device it offers: audible, and no finer than the device.
TEST_F(MusicOutput, IntroModuleOnEveryDevice) {
    const char* wavDir = std::getenv("KX_MUSIC_WAV_DIR");
    double seconds = wavDir ? 60.0 : 8.0;
    const DeviceRender renders[] = {
        {kDeviceSpeaker, 10000, 119},      {kDeviceSpeaker, 20000, 59},       {kDeviceSpeaker, 44000, 27},
        {kDeviceSoundBlaster, 20000, 256}, {kDeviceSoundBlaster, 10000, 256}, {kDeviceDacLpt1, 10000, 256},
        {kDeviceDisneyLpt1, 10000, 256},
    };
    for (const DeviceRender& r : renders) {
        ASSERT_EQ(Start(IntroModule(), r.device, r.rate), kStatusPlaying);
        ASSERT_EQ(PlayingDevice(), r.device);
        std::vector<int16_t> samples = Pull(seconds);
        std::string what = "device " + std::to_string(r.device) + " at " + std::to_string(r.rate);
        EXPECT_GT(Rms(samples), 3000.0) << what;
        EXPECT_LE(DistinctValues(samples), r.maxLevels) << what;
        EXPECT_GT(DistinctValues(samples), r.maxLevels / 2) << what << ": the mix uses the device's range";
        if (wavDir)
            WriteWav(fs::path(wavDir) / ("kre_" + std::to_string(r.device) + "_" + std::to_string(r.rate) + ".wav"),
                     samples, r.rate);
        StopMusic();
    }
}

TEST(MusicQuantise, EvenlySpacedLevelsWithSilenceAmongThem) {
    for (int levels : {256, 119, 59, 27}) {
        std::set<int16_t> seen;
        for (int32_t s = -32768; s <= 32767; ++s) seen.insert(QuantiseSample(s, levels));
        EXPECT_EQ(seen.size(), size_t(levels)) << levels;
        EXPECT_EQ(QuantiseSample(0, levels), 0) << levels;
        EXPECT_LE(std::abs(QuantiseSample(1000, levels) - 1000), 65536 / levels / 2 + 1) << levels;
    }
}

// The mixer's last step on every sample: scaled by the master level, rounded toward
// zero, then the nearest of the device's evenly spaced output values, halves upward;
// the Sound Blaster's 256 levels at every master level and two of the speaker's at a
// few, taken in runs of each length about the eight samples the 8-bit levels are made at.
TEST(MusicQuantise, EverySampleScaledThenBroughtToTheLevels) {
    std::vector<int16_t> samples(size_t(1) << 16);
    for (int levels : {256, 119, 59}) {
        const double lowest = -(levels / 2), highest = levels - 1 - levels / 2;
        for (int master = 0; master <= 255; master += levels == 256 ? 1 : 127) {
            for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(int32_t(i) - 32768);
            SetOutputScale(uint8_t(master), levels);
            size_t done = 0;
            for (int run = 1; done < samples.size(); run = run % 17 + 1) {
                const int count = int(std::min(samples.size() - done, size_t(run)));
                ScaleOutput(samples.data() + done, count);
                done += size_t(count);
            }
            size_t wrong = 0;
            for (size_t i = 0; i < samples.size(); ++i) {
                const double scaled = std::trunc((double(i) - 32768) * master / 256);
                const double step = std::clamp(std::floor(scaled * levels / 65536 + 0.5), lowest, highest);
                if (samples[i] != int16_t(std::trunc(step * 65536 / levels)) && wrong++ == 0) {
                    ADD_FAILURE() << levels << " levels, master " << master << ": sample " << int(i) - 32768
                                  << " became " << samples[i];
                }
            }
            EXPECT_EQ(wrong, 0u) << levels << " levels, master " << master;
        }
    }
}

}   // namespace
