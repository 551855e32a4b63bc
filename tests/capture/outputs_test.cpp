// What a capture leaves behind: every asked-for file after a good run, and nothing at
// all (not even a directory it made) after a failed one, while files that were there
// before keep their bytes.
#include <gtest/gtest.h>

#include <zlib.h>
#include "host/capture/run.h"
#include "pc/crt_clock.h"
#include "tests/capture/routine.h"

namespace {

using namespace capture_test;
namespace fs = std::filesystem;

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           uint32_t(bytes[at + 3]);
}

// Width and height from a PNG's header chunk.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.size() < 24) return {0, 0};
    return {Be32(bytes, 16), Be32(bytes, 20)};
}

// The routine's run: its first key at frame 0, its second at frame 5.
CaptureOptions RoutineRun(const fs::path& directory) {
    CaptureOptions options;
    options.keys = {{0, kKeySpace}, {5, kKeySpace}};
    options.tracePath = (directory / "run.trace").string();
    options.wavPath = (directory / "run.wav").string();
    return options;
}

int Capture(const CaptureOptions& options) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int exitCode = RunCapture(options, Routine);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return exitCode;
}

TEST(CaptureOutputs, AGoodRunWritesEveryFileAskedFor) {
    const ScratchFolder scratch("capture_good");
    const fs::path directory = scratch.path();
    CaptureOptions options = RoutineRun(directory);
    options.pngDirectory = (directory / "frames").string();
    options.every = 2;
    options.screenshots = {{3, (directory / "three.png").string()}, {0, (directory / "zero.png").string()}};
    options.dumps = {{2, (directory / "two.bin").string()}, {0, (directory / "zero.bin").string()}};
    ASSERT_EQ(Capture(options), kExitCode);

    EXPECT_EQ(FileNames(directory),
              (std::vector<std::string>{"frames", "frames/frame-000000.png", "frames/frame-000002.png",
                                        "frames/frame-000004.png", "frames/frame-000006.png", "run.trace", "run.wav",
                                        "three.png", "two.bin", "zero.bin", "zero.png"}));
    EXPECT_EQ(ReadBytes(directory / "two.bin"), Picture());
    EXPECT_EQ(ReadBytes(directory / "zero.bin").size(), size_t(kTextScreenBytes));
    // 4:3 for graphics and text alike.
    EXPECT_EQ(PngSize(directory / "three.png"), std::make_pair(1280u, 960u));
    EXPECT_EQ(PngSize(directory / "zero.png"), std::make_pair(1280u, 960u));
}

TEST(CaptureOutputs, TheWavHoldsTheLineFromItsOpening) {
    const ScratchFolder scratch("capture_wav");
    const fs::path directory = scratch.path();
    ASSERT_EQ(Capture(RoutineRun(directory)), kExitCode);
    std::vector<uint8_t> wav = ReadBytes(directory / "run.wav");
    // Opened at 0, closed in frame 5's retrace, its last two lines.
    const int64_t closedAt = 6 * kDotsPerFrame - 2 * kDotsPerLine;
    const size_t samples = size_t(closedAt * kSoundRate / kDotClockHz);
    ASSERT_EQ(wav.size(), 44 + 2 * samples);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(wav, 4), 36 + 2 * samples);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(wav, 16), 16u);
    EXPECT_EQ(Le32(wav, 20), 1u | 1u << 16);   // PCM, mono
    EXPECT_EQ(Le32(wav, 24), kSoundRate);
    EXPECT_EQ(Le32(wav, 28), 2 * kSoundRate);
    EXPECT_EQ(Le32(wav, 32), 2u | 16u << 16);   // two bytes a frame, 16 bits
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(Le32(wav, 40), 2 * samples);
    for (size_t i = 0; i < samples; ++i) {
        int16_t sample = int16_t(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
        ASSERT_EQ(sample, int16_t((i + 1) * 977)) << "sample " << i;
    }
}

TEST(CaptureOutputs, AFailedRunLeavesNothingAndKeepsWhatWasThere) {
    struct Case {
        const char* what;
        std::vector<ScriptedKey> keys;
        int64_t screenshotFrame;
    };
    const Case cases[] = {
        {"the script runs out at the routine's first key", {}, 0},
        {"the screenshot's frame is never shown", {{0, kKeySpace}, {5, kKeySpace}}, 50},
    };
    for (const Case& c : cases) {
        const ScratchFolder scratch("capture_failed");
        const fs::path directory = scratch.path();
        {
            std::ofstream old(directory / "run.wav", std::ios::binary);
            old << "old sound";
        }
        CaptureOptions options = RoutineRun(directory);
        options.keys = c.keys;
        options.pngDirectory = (directory / "frames").string();
        options.screenshots = {{c.screenshotFrame, (directory / "shot.png").string()}};
        options.dumps = {{0, (directory / "zero.bin").string()}};
        EXPECT_EQ(Capture(options), kExitRunFailed) << c.what;
        EXPECT_EQ(FileNames(directory), std::vector<std::string>{"run.wav"}) << c.what;
        std::vector<uint8_t> old = ReadBytes(directory / "run.wav");
        EXPECT_EQ(std::string(old.begin(), old.end()), "old sound") << c.what;
    }
}

TEST(CaptureOutputs, AnOutputThatCannotBeWrittenFailsTheCapture) {
    const ScratchFolder scratch("capture_unwritable");
    const fs::path directory = scratch.path();
    CaptureOptions options = RoutineRun(directory);
    options.pngDirectory = (directory / "run.trace").string();   // a file, not a directory
    { std::ofstream file(options.pngDirectory); }
    EXPECT_EQ(Capture(options), kExitRunFailed);
    options = RoutineRun(directory);
    options.tracePath = (directory / "missing" / "run.trace").string();
    EXPECT_EQ(Capture(options), kExitRunFailed);
    EXPECT_EQ(FileNames(directory), std::vector<std::string>{"run.trace"});
    EXPECT_EQ(fs::file_size(directory / "run.trace"), 0u);
}

}   // namespace
