// What the window's own drawing costs in the show: 10 s of its frames (from the
// headless host, so each is the frame the window is given) drawn into a 1280x960
// window and into a resized 1000x750 one, each frame over the one before, as the
// window draws them. Per frame, and as CPU-seconds per second at 70.086 frames a
// second; beside it, what a frame changes on screen, the least any drawing writes.
#include <benchmark/benchmark.h>
#include <vector>
#include "driver/intro.h"
#include "host/headless/run.h"
#include "host/window/scaler.h"
#include "music/testing.h"
#include "pc/bios_keyboard.h"
#include "pc/crt_clock.h"

namespace {

constexpr int64_t kMenuKeyFrame = 0;
constexpr int64_t kFirstFrame = 100;   // past the fade-in
constexpr int64_t kFrames = 700;
constexpr PixelLayout kLayout{16, 8, 0, 0xFF000000u};   // the surface's under Xvfb

int FreshIntro(int argc, const char* const* argv) {
    PlayerReset();
    return IntroMain(argc, argv);
}

const std::vector<FrameImage>& ShowFrames() {
    static const std::vector<FrameImage> frames = [] {
        HeadlessRun run;
        run.keys = {{kMenuKeyFrame, kKeyEsc}, {kFirstFrame + kFrames, KeyForChar(' ')}};
        std::vector<FrameImage> kept;
        run.sinks.image = [](const FrameImage& image, void* context) {
            if (image.number >= kFirstFrame && image.number < kFirstFrame + kFrames) {
                static_cast<std::vector<FrameImage>*>(context)->push_back(image);
            }
        };
        run.sinks.context = &kept;
        RunHeadless(run, FreshIntro);
        return kept;
    }();
    return frames;
}

void DrawShow(benchmark::State& state, int width, int height, Scaling scaling) {
    const std::vector<FrameImage>& frames = ShowFrames();
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    const Target target{pixels.data(), width, height, width, kLayout};
    DrawGraphics(frames[0].memory.data(), frames[0].dac.data(), target, scaling, true);
    std::vector<uint32_t> before = pixels;
    size_t next = 1;
    int64_t drawn = 0, rows = 0, changedPixels = 0;
    for (auto _ : state) {
        const FrameImage& frame = frames[next];
        const std::vector<RowSpan> spans = DrawGraphics(frame.memory.data(), frame.dac.data(), target, scaling, false);
        for (const RowSpan& span : spans) rows += span.height;
        if (drawn < int64_t(frames.size())) {
            // Counted once over the frames: what this frame changed on screen.
            state.PauseTiming();
            for (size_t i = 0; i < pixels.size(); ++i) changedPixels += pixels[i] != before[i];
            before = pixels;
            state.ResumeTiming();
        }
        next = next + 1 < frames.size() ? next + 1 : 1;
        ++drawn;
    }
    const double counted = double(std::min<int64_t>(drawn, int64_t(frames.size())));
    // Seconds per frame drawn, times the frames a second: the drawing's share of a core.
    state.counters["CPU-s/s"] =
        benchmark::Counter(double(drawn) / kFrameHz, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rows/frame"] = double(rows) / double(drawn);
    state.counters["changed px/frame"] = double(changedPixels) / counted;
}

void Sharp1280(benchmark::State& state) { DrawShow(state, 1280, 960, Scaling::SharpBilinear); }
void Nearest1280(benchmark::State& state) { DrawShow(state, 1280, 960, Scaling::Nearest); }
void Sharp1000(benchmark::State& state) { DrawShow(state, 1000, 750, Scaling::SharpBilinear); }

BENCHMARK(Sharp1280)->Unit(benchmark::kMicrosecond);
BENCHMARK(Nearest1280)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sharp1000)->Unit(benchmark::kMicrosecond);

}   // namespace
