// How fast the headless host runs the intro in virtual time: a minute of the show
// (4206 frames at 70.086 Hz), with music from the Sound Blaster at 20000 Hz or silent.
#include <benchmark/benchmark.h>
#include <filesystem>
#include "driver/intro.h"
#include "host/headless/run.h"
#include "music/player.h"
#include "music/testing.h"
#include "pc/bios_keyboard.h"
#include "pc/crt_clock.h"

namespace {

constexpr int64_t kMenuKeyFrame = 10;
const int64_t kShowFrames = int64_t(60 * kFrameHz);

int FreshIntro(int argc, const char* const* argv) {
    PlayerReset();
    return IntroMain(argc, argv);
}

// The module is kre.rsc at the top of the build tree, one up from bench/.
void EnterBuildTop() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) std::filesystem::current_path(program.parent_path().parent_path(), error);
}

void RunMinute(benchmark::State& state, Key menuKey, bool withMusic) {
    EnterBuildTop();
    HeadlessRun run;
    run.keys = {{kMenuKeyFrame, menuKey}, {kMenuKeyFrame + kShowFrames, KeyForChar(' ')}};
    int64_t frames = 0, samples = 0;
    for (auto _ : state) {
        const RunRecord record = RunHeadless(run, FreshIntro);
        if (record.exitCode != 0) state.SkipWithError(record.error.c_str());
        if (withMusic && record.sound.empty()) state.SkipWithError("no music: kre.rsc not found");
        frames += int64_t(record.frames.size());
        samples += int64_t(record.sound.size());
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["samples/s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
}

void MinuteWithMusic(benchmark::State& state) { RunMinute(state, KeyF(4), true); }
void MinuteSilent(benchmark::State& state) { RunMinute(state, kKeyEsc, false); }

BENCHMARK(MinuteWithMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(MinuteSilent)->Unit(benchmark::kMillisecond);

}   // namespace
