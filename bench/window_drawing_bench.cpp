// What the window's own drawing costs in the show: 10 s of its frames (from the
// headless host, so each is the frame the window is given) drawn into a 1280x960
// window and into a resized 1000x750 one, each frame over the one before, as the
// window draws them. Per frame, and as CPU-seconds per second at 70.086 frames a
// second; beside it, what a frame changes on screen, the least any drawing writes, and
// the store floor: those changed pixels written by the same fill with nothing worked out.
#include <benchmark/benchmark.h>
#include <vector>
#include "host/window/pixel_fill.h"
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

// The frames drawn one over the other, from the first as it is drawn whole.
struct Drawn {
    std::vector<uint32_t> pixels;
    Target target;
};

Drawn StartDrawing(int width, int height, Scaling scaling) {
    const FrameImage& first = ShowFrames()[0];
    Drawn drawn{std::vector<uint32_t>(size_t(width) * size_t(height)), {}};
    drawn.target = Target{drawn.pixels.data(), width, height, width, kLayout};
    DrawGraphics(first.memory.data(), first.dac.data(), drawn.target, scaling, true, first.memoryWrites);
    return drawn;
}

std::vector<RowSpan> DrawFrame(const Drawn& drawn, const FrameImage& frame, Scaling scaling) {
    return DrawGraphics(frame.memory.data(), frame.dac.data(), drawn.target, scaling, false, frame.memoryWrites);
}

void DrawShow(benchmark::State& state, int width, int height, Scaling scaling) {
    const std::vector<FrameImage>& frames = ShowFrames();
    Drawn drawn = StartDrawing(width, height, scaling);
    std::vector<uint32_t>& pixels = drawn.pixels;
    std::vector<uint32_t> before = pixels;
    size_t next = 1;
    int64_t count = 0, rows = 0, changedPixels = 0;
    for (auto _ : state) {
        const FrameImage& frame = frames[next];
        const std::vector<RowSpan> spans = DrawFrame(drawn, frame, scaling);
        for (const RowSpan& span : spans) rows += span.height;
        if (count < int64_t(frames.size())) {
            // Counted once over the frames: what this frame changed on screen.
            state.PauseTiming();
            for (size_t i = 0; i < pixels.size(); ++i) changedPixels += pixels[i] != before[i];
            before = pixels;
            state.ResumeTiming();
        }
        next = next + 1 < frames.size() ? next + 1 : 1;
        ++count;
    }
    const double counted = double(std::min<int64_t>(count, int64_t(frames.size())));
    // Seconds per frame drawn, times the frames a second: the drawing's share of a core.
    state.counters["CPU-s/s"] =
        benchmark::Counter(double(count) / kFrameHz, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rows/frame"] = double(rows) / double(count);
    state.counters["changed px/frame"] = double(changedPixels) / counted;
}

// The store floor: per frame, the runs of one colour among the pixels that the frame
// changed on screen, each written by the widest fill (pixel_fill.h) and nothing else
// worked out. What any drawing that writes only changed pixels cannot go below.
struct FillRun {
    uint32_t at, count, colour;
};

std::vector<std::vector<FillRun>> ChangedRuns(int width, int height, Scaling scaling) {
    const std::vector<FrameImage>& frames = ShowFrames();
    Drawn drawn = StartDrawing(width, height, scaling);
    std::vector<std::vector<FillRun>> runs(frames.size());
    std::vector<uint32_t> before = drawn.pixels;
    for (size_t f = 1; f < frames.size(); ++f) {
        DrawFrame(drawn, frames[f], scaling);
        const std::vector<uint32_t>& now = drawn.pixels;
        for (uint32_t i = 0; i < now.size(); ++i) {
            if (now[i] == before[i]) continue;
            FillRun* last = runs[f].empty() ? nullptr : &runs[f].back();
            const bool joins =
                last && last->at + last->count == i && last->colour == now[i] && i % uint32_t(width) != 0;
            if (joins) ++last->count;
            else runs[f].push_back(FillRun{i, 1, now[i]});
        }
        before = now;
    }
    return runs;
}

void StoreFloor(benchmark::State& state, int width, int height, Scaling scaling) {
    const std::vector<std::vector<FillRun>> runs = ChangedRuns(width, height, scaling);
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    size_t next = 1;
    int64_t count = 0;
    for (auto _ : state) {
        for (const FillRun& run : runs[next]) FillPixels(pixels.data() + run.at, run.count, run.colour);
        benchmark::ClobberMemory();
        next = next + 1 < runs.size() ? next + 1 : 1;
        ++count;
    }
    state.counters["CPU-s/s"] =
        benchmark::Counter(double(count) / kFrameHz, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Sharp1280(benchmark::State& state) { DrawShow(state, 1280, 960, Scaling::SharpBilinear); }
void Nearest1280(benchmark::State& state) { DrawShow(state, 1280, 960, Scaling::Nearest); }
void Sharp1000(benchmark::State& state) { DrawShow(state, 1000, 750, Scaling::SharpBilinear); }
void Sharp960(benchmark::State& state) { DrawShow(state, 960, 720, Scaling::SharpBilinear); }
void StoreFloorSharp1280(benchmark::State& state) { StoreFloor(state, 1280, 960, Scaling::SharpBilinear); }
void StoreFloorSharp960(benchmark::State& state) { StoreFloor(state, 960, 720, Scaling::SharpBilinear); }

BENCHMARK(Sharp1280)->Unit(benchmark::kMicrosecond);
BENCHMARK(StoreFloorSharp1280)->Unit(benchmark::kMicrosecond);
BENCHMARK(Nearest1280)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sharp1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sharp960)->Unit(benchmark::kMicrosecond);
BENCHMARK(StoreFloorSharp960)->Unit(benchmark::kMicrosecond);

}   // namespace
