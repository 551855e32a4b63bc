// The headless host: frames, palette loads, keys, the frame limit, sound and arguments
// as a run records them, with small routines in place of the intro.
#include "host/headless/run.h"
#include <gtest/gtest.h>
#include <zlib.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>
#include "host/png_file.h"
#include "host/render.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/crt_clock.h"
#include "pc/input_status.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/registers.h"
#include "pc/sound_line.h"
#include "tests/pc_calls.h"
#include "tests/scratch_files.h"

namespace {

constexpr int kRun = 2;   // exit code of a run the host or the PC halted

// ---- the palette routine: a line on the console, mode 13h, two palettes, three retraces

constexpr uint8_t kPaletteA[] = {0, 0, 0, 63, 0, 0, 0, 63, 0};    // 1 red, 2 green
constexpr uint8_t kPaletteB[] = {0, 0, 0, 0, 0, 63, 32, 16, 8};   // 1 blue, 2 brown
constexpr uint8_t kLeftIndex = 1, kRightIndex = 2;

int PaletteRoutine(int, const char* const*) {
    ConsoleStart();
    ConsoleWriteLine("Palette routine");
    SetMode(kModeGraphics256);
    uint8_t* pixels = FrameBuffer();
    for (int y = 0; y < 200; ++y) {
        std::memset(pixels + y * 320, kLeftIndex, 160);
        std::memset(pixels + y * 320 + 160, kRightIndex, 160);
    }
    LoadDac(0, 3, kPaletteA);
    WaitRetrace();
    WaitRetrace();
    LoadDac(0, 3, kPaletteB);
    WaitRetrace();
    return 0;
}

std::vector<uint8_t> Pixel(const RgbImage& image, int x, int y) {
    const uint8_t* at = &image.rgb[(size_t(y) * image.width + x) * 3];
    return {at[0], at[1], at[2]};
}

TEST(HeadlessRun, ModeSetPaletteLoadsAndRetracesGiveTheirFrames) {
    HeadlessRun run;
    run.keepImages = true;
    const RunRecord record = RunHeadless(run, PaletteRoutine);
    EXPECT_EQ(record.exitCode, 0);
    EXPECT_EQ(record.error, "");

    // Frame 0 is power-on's text screen; each retrace passes one frame start, and the
    // end shows what the routine left.
    ASSERT_EQ(record.frames.size(), 4u);
    EXPECT_EQ(record.frames[0].mode, kModeText80);
    for (int64_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(record.frames[n].number, n);
        EXPECT_EQ(record.frames[n].mode, kModeGraphics256) << "frame " << n;
    }
    // Frame 2 onwards shows palette B; the pixels never change, so neither does the crc.
    EXPECT_EQ(record.frames[1].crc, record.frames[3].crc);

    ASSERT_EQ(record.loads.size(), 2u);
    EXPECT_EQ(record.loads[0].frame, 0);
    EXPECT_EQ(record.loads[1].frame, 1);
    EXPECT_EQ(record.loads[1].first, 0);
    EXPECT_EQ(record.loads[1].count, 3);
    EXPECT_EQ(record.loads[1].rgb, std::vector<uint8_t>(std::begin(kPaletteB), std::end(kPaletteB)));

    ASSERT_EQ(record.images.size(), 4u);
    for (const FrameImage& image : record.images) {
        const uint32_t crc = uint32_t(crc32(0L, image.memory.data(), uInt(image.memory.size())));
        EXPECT_EQ(crc, record.frames[image.number].crc) << "frame " << image.number;
    }
    const FrameImage& first = record.images[1];
    const RgbImage shownA = RenderShown(first.mode, first.memory.data(), first.dac.data(), 0, 0, false);
    EXPECT_EQ(Pixel(shownA, 0, 0), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(Pixel(shownA, 319, 199), (std::vector<uint8_t>{0, 255, 0}));

    const FrameImage& last = record.images.back();
    const RgbImage shownB = RenderShown(last.mode, last.memory.data(), last.dac.data(), 0, 0, false);
    EXPECT_EQ(Pixel(shownB, 159, 100), (std::vector<uint8_t>{0, 0, 255}));
    EXPECT_EQ(Pixel(shownB, 160, 100), (std::vector<uint8_t>{130, 65, 32}));

    const ScratchFolder scratch("headless_palette");
    const std::filesystem::path png = scratch.path() / "last_frame.png";
    std::string error;
    EXPECT_TRUE(WritePngFile(png.string(), -1, ScaleTo4By3(shownB), error)) << error;
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

// One pixel changed for a frame and put back: each frame's checksum is its memory's,
// though the memory stays the same for frames on end.
int PixelRoutine(int, const char* const*) {
    SetMode(kModeGraphics256);
    WaitRetrace();
    WaitRetrace();
    FrameBuffer()[12345] = 7;
    WaitRetrace();
    FrameBuffer()[12345] = 0;
    WaitRetrace();
    return 0;
}

TEST(HeadlessRun, EachFramesChecksumIsOfItsOwnMemory) {
    HeadlessRun run;
    run.keepImages = true;
    const RunRecord record = RunHeadless(run, PixelRoutine);
    ASSERT_EQ(record.frames.size(), 5u);
    std::vector<uint8_t> memory(kFrameBufferBytes, 0);
    const uint32_t blank = uint32_t(crc32(0L, memory.data(), uInt(memory.size())));
    memory[12345] = 7;
    const uint32_t dotted = uint32_t(crc32(0L, memory.data(), uInt(memory.size())));
    // The dot shows in exactly one frame, with blank frames before and after it.
    std::vector<uint32_t> crcs;
    for (size_t n = 1; n < record.frames.size(); ++n) crcs.push_back(record.frames[n].crc);
    EXPECT_EQ(std::count(crcs.begin(), crcs.end(), dotted), 1);
    EXPECT_EQ(std::count(crcs.begin(), crcs.end(), blank), int(crcs.size()) - 1);
    EXPECT_EQ(crcs.front(), blank);
    EXPECT_EQ(crcs.back(), blank);
}

// Each way of writing video memory shows in the next frame, in its checksum and in the
// image handed on: through a pointer, by byte, by word, and by the console.
void NextFrame() { ClockWaitUntil(ClockFrameStart(ClockFrame() + 1)); }

int WritesRoutine(int, const char* const*) {
    SetMode(kModeGraphics256);
    NextFrame();
    FrameBuffer()[100] = 1;
    NextFrame();
    PokeByte(kVgaSegment, 101, 2);
    NextFrame();
    PokeWord(kVgaSegment, 102, 0x0403);
    NextFrame();
    SetMode(kModeText80);
    ConsoleStart();
    NextFrame();
    ConsoleWrite("A");
    NextFrame();
    return 0;
}

TEST(HeadlessRun, EveryWayOfWritingVideoMemoryShowsInTheNextFrame) {
    HeadlessRun run;
    run.keepImages = true;
    const RunRecord record = RunHeadless(run, WritesRoutine);
    ASSERT_EQ(record.images.size(), 8u);
    for (size_t n = 0; n < record.images.size(); ++n) ASSERT_EQ(record.images[n].number, int64_t(n));
    const std::vector<uint8_t> expected[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 0, 0}, {1, 2, 3, 4}};
    for (size_t i = 0; i < 4; ++i) {
        const FrameImage& image = record.images[i + 1];
        ASSERT_EQ(image.mode, kModeGraphics256);
        EXPECT_EQ(std::vector<uint8_t>(image.memory.begin() + 100, image.memory.begin() + 104), expected[i])
            << "frame " << image.number;
    }
    EXPECT_EQ(record.images[6].memory[0], 'A') << "the console's character";
    for (const FrameImage& image : record.images) {
        const uint32_t crc = uint32_t(crc32(0L, image.memory.data(), uInt(image.memory.size())));
        EXPECT_EQ(crc, record.frames[size_t(image.number)].crc) << "frame " << image.number;
    }
    EXPECT_NE(record.frames[5].crc, record.frames[6].crc);
}

TEST(HeadlessRun, TheSameRunGivesTheSameRecord) {
    HeadlessRun run;
    const RunRecord first = RunHeadless(run, PaletteRoutine);
    const RunRecord second = RunHeadless(run, PaletteRoutine);
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i) EXPECT_EQ(first.frames[i].crc, second.frames[i].crc);
    ASSERT_EQ(first.loads.size(), second.loads.size());
    EXPECT_EQ(first.loads.back().frame, second.loads.back().frame);
    EXPECT_EQ(first.textLines, second.textLines);
}

// Every frame's image goes to the image sink, else to the record when asked for.
TEST(HeadlessRun, EveryImageGoesToTheSinkOrWhenAskedToTheRecord) {
    struct Case {
        bool keepImages, sink;
        std::vector<int64_t> kept, sunk;
    };
    const std::vector<int64_t> all = {0, 1, 2, 3};
    const Case cases[] = {
        {false, false, {}, {}}, {true, false, all, {}}, {false, true, {}, all}, {true, true, {}, all}};
    for (const Case& c : cases) {
        std::vector<int64_t> sunk;
        HeadlessRun run;
        run.keepImages = c.keepImages;
        if (c.sink) {
            run.sinks.image = [](const FrameImage& image, void* context) {
                static_cast<std::vector<int64_t>*>(context)->push_back(image.number);
            };
            run.sinks.context = &sunk;
        }
        const RunRecord record = RunHeadless(run, PaletteRoutine);
        std::vector<int64_t> kept;
        for (const FrameImage& image : record.images) kept.push_back(image.number);
        EXPECT_EQ(kept, c.kept) << "keepImages " << c.keepImages << ", sink " << c.sink;
        EXPECT_EQ(sunk, c.sunk) << "keepImages " << c.keepImages << ", sink " << c.sink;
        EXPECT_EQ(record.frames.size(), all.size()) << "the frames stay in the record";
    }
}

// ---- keys: a routine that notes when each key came

struct KeyArrival {
    int64_t frame;
    uint8_t scan, ascii;
    bool operator==(const KeyArrival&) const = default;
};
std::vector<KeyArrival> Arrivals;   // filled by KeyRoutine

int KeyRoutine(int, const char* const*) {
    Arrivals.clear();
    for (;;) {
        const Key key = WaitKey();
        Arrivals.push_back(KeyArrival{ClockFrame(), key.scan, key.ascii});
        if (key.ascii == kKeyEsc.ascii) return 0;
    }
}

TEST(HeadlessRun, ScriptedKeysArriveAtTheirFramesInScriptOrder) {
    HeadlessRun run;
    run.keys = {{5, KeyForChar('a')}, {5, KeyForChar('b')}, {2, KeyF(10)}, {9, kKeyEsc}};
    const RunRecord record = RunHeadless(run, KeyRoutine);
    EXPECT_EQ(record.exitCode, 0);
    EXPECT_EQ(record.error, "");
    const std::vector<KeyArrival> expected = {
        {2, KeyF(10).scan, 0}, {5, KeyForChar('a').scan, 'a'}, {5, KeyForChar('b').scan, 'b'}, {9, 0x01, 27}};
    EXPECT_EQ(Arrivals, expected);
    // Frames up to the last key, and the closing one.
    EXPECT_EQ(record.frames.back().number, 10);
}

TEST(HeadlessRun, WaitingForAKeyTheScriptDoesNotHoldIsAnError) {
    HeadlessRun run;
    run.keys = {{3, KeyForChar('x')}};
    const RunRecord record = RunHeadless(run, KeyRoutine);
    EXPECT_EQ(record.exitCode, kRun);
    EXPECT_NE(record.error, "");
    ASSERT_EQ(Arrivals.size(), 1u);
    EXPECT_EQ(Arrivals[0].frame, 3);
    // Halted where it waited: no closing frame.
    EXPECT_EQ(record.frames.back().number, 3);
}

int EndlessRoutine(int, const char* const*) {
    SetMode(kModeGraphics256);
    for (;;) WaitRetrace();
}

TEST(HeadlessRun, TheFrameLimitEndsARunNoKeyEnds) {
    HeadlessRun run;
    run.frameLimit = 50;
    const RunRecord record = RunHeadless(run, EndlessRoutine);
    EXPECT_EQ(record.exitCode, kRun);
    EXPECT_NE(record.error.find("frame limit"), std::string::npos) << record.error;
    ASSERT_EQ(record.frames.size(), 50u);
    EXPECT_EQ(record.frames.back().number, 49);
}

TEST(HeadlessRun, AProgramEndingJustBeforeTheLimitIsNoError) {
    HeadlessRun run;
    run.frameLimit = 4;   // the closing frame would be frame 4
    const RunRecord record = RunHeadless(run, PaletteRoutine);
    EXPECT_EQ(record.exitCode, 0);
    EXPECT_EQ(record.error, "");
    EXPECT_EQ(record.frames.back().number, 3);
}

// Leaves "bye" on the text screen during frame 3 and ends.
int ByeRoutine(int, const char* const*) {
    ConsoleStart();
    ConsoleClear();
    ClockWaitUntil(ClockFrameStart(3));
    ConsoleWrite("bye");
    return 0;
}

// The closing frame is the next frame start of the machine's own clock, whatever the
// length of its frames: exactly one frame more, holding what the program left.
TEST(HeadlessRun, TheClosingFrameIsTheNextOneOfTheMachinesOwnFrameLength) {
    for (const int64_t dotsPerFrame : {kDotsPerFrame, 2 * kDotsPerFrame, kDotsPerFrame / 2, kDotsPerFrame + 1}) {
        HeadlessRun run;
        run.machine.dotsPerFrame = dotsPerFrame;
        run.keepImages = true;
        const RunRecord record = RunHeadless(run, ByeRoutine);
        ASSERT_FALSE(record.images.empty()) << dotsPerFrame;
        std::vector<int64_t> shown;
        for (const FrameRecord& frame : record.frames) shown.push_back(frame.number);
        EXPECT_EQ(shown, (std::vector<int64_t>{0, 1, 2, 3, 4})) << "frames of " << dotsPerFrame << " dots";
        const FrameImage& last = record.images.back();
        const std::string row(reinterpret_cast<const char*>(last.memory.data()), 6);
        EXPECT_EQ(row, std::string("b\ay\ae\a", 6)) << "frames of " << dotsPerFrame << " dots";
    }
}

int ThrowingRoutine(int, const char* const*) {
    SetMode(kModeGraphics256);
    WaitRetrace();
    throw std::runtime_error("not the PC's halt");
}

TEST(HeadlessRun, AnEscapingExceptionLeavesNoRecordBehindForLaterFrames) {
    EXPECT_THROW(RunHeadless(HeadlessRun{}, ThrowingRoutine), std::runtime_error);
    // Frames shown outside a run (a reset by itself) go nowhere; the record is gone.
    MachineReset(MachineSettings{});
    ClockWaitUntil(3 * kDotsPerFrame);
    const RunRecord record = RunHeadless(HeadlessRun{}, PaletteRoutine);
    EXPECT_EQ(record.frames.size(), 4u);
}

// ---- sound and arguments

constexpr uint32_t kToneRate = 11025;
constexpr int16_t kToneLevel = 1000;
constexpr int64_t kToneFrames = 10;

void Tone(int16_t* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = kToneLevel;
}

int ToneRoutine(int, const char* const*) {
    SoundStart(kToneRate, Tone);
    ClockWaitUntil(kToneFrames * kDotsPerFrame);
    SoundStop();
    return 0;
}

TEST(HeadlessRun, TheSoundOfTheRunIsKeptWithItsRate) {
    HeadlessRun run;
    const RunRecord record = RunHeadless(run, ToneRoutine);
    EXPECT_EQ(record.soundRate, kToneRate);
    const size_t expected = size_t(kToneFrames * kDotsPerFrame * kToneRate / kDotClockHz);
    ASSERT_EQ(record.sound.size(), expected);
    EXPECT_EQ(std::count(record.sound.begin(), record.sound.end(), kToneLevel), ptrdiff_t(expected));
}

TEST(HeadlessRun, ARunThatPlaysNothingHasNoSound) {
    const RunRecord record = RunHeadless(HeadlessRun{}, PaletteRoutine);
    EXPECT_EQ(record.soundRate, 0u);
    EXPECT_TRUE(record.sound.empty());
}

// ---- events handed on as they happen

int PaletteAndToneRoutine(int argc, const char* const* argv) {
    SoundStart(kToneRate, Tone);
    PaletteRoutine(argc, argv);
    SoundStop();
    return 0;
}

// What the sinks were given, and in what order: "f" for a frame, "l" for a load.
struct Streamed {
    std::vector<FrameRecord> frames;
    std::vector<DacLoad> loads;
    std::vector<int16_t> sound;
    std::string order;
};

const RunSinks kCollect = {
    [](const FrameRecord& frame, void* to) {
        static_cast<Streamed*>(to)->frames.push_back(frame);
        static_cast<Streamed*>(to)->order += "f" + std::to_string(frame.number) + " ";
    },
    nullptr,
    [](const DacLoad& load, void* to) {
        static_cast<Streamed*>(to)->loads.push_back(load);
        static_cast<Streamed*>(to)->order += "l" + std::to_string(load.frame) + " ";
    },
    [](const int16_t* samples, size_t count, void* to) {
        std::vector<int16_t>& sound = static_cast<Streamed*>(to)->sound;
        sound.insert(sound.end(), samples, samples + count);
    },
};

// A run with sinks hands on, in time order, what a run without them records, and
// keeps none of it: the record of a run of any length stays small.
TEST(HeadlessRun, SinksGetWhatTheRecordWouldHoldAsItHappens) {
    const RunRecord recorded = RunHeadless(HeadlessRun{}, PaletteAndToneRoutine);
    Streamed streamed;
    HeadlessRun run;
    run.sinks = kCollect;
    run.sinks.context = &streamed;
    const RunRecord record = RunHeadless(run, PaletteAndToneRoutine);
    EXPECT_TRUE(record.frames.empty() && record.loads.empty() && record.sound.empty());
    EXPECT_EQ(record.soundRate, kToneRate);
    ASSERT_EQ(streamed.frames.size(), recorded.frames.size());
    for (size_t i = 0; i < recorded.frames.size(); ++i) {
        EXPECT_EQ(streamed.frames[i].number, recorded.frames[i].number) << i;
        EXPECT_EQ(streamed.frames[i].crc, recorded.frames[i].crc) << i;
    }
    ASSERT_EQ(streamed.loads.size(), recorded.loads.size());
    for (size_t i = 0; i < recorded.loads.size(); ++i) {
        EXPECT_EQ(streamed.loads[i].frame, recorded.loads[i].frame) << i;
        EXPECT_EQ(streamed.loads[i].rgb, recorded.loads[i].rgb) << i;
    }
    EXPECT_EQ(streamed.sound, recorded.sound);
    EXPECT_FALSE(streamed.sound.empty());
    // Each load comes after the frame it is stamped with, before the next frame.
    std::string order;
    size_t load = 0;
    for (const FrameRecord& frame : recorded.frames) {
        order += "f" + std::to_string(frame.number) + " ";
        for (; load < recorded.loads.size() && recorded.loads[load].frame == frame.number; ++load) {
            order += "l" + std::to_string(frame.number) + " ";
        }
    }
    EXPECT_EQ(streamed.order, order);
    EXPECT_EQ(load, recorded.loads.size());
}

std::vector<std::string> SeenArguments;   // filled by ArgumentRoutine
bool SeenTerminator = false;

int ArgumentRoutine(int argc, const char* const* argv) {
    SeenArguments.assign(argv, argv + argc);
    SeenTerminator = argv[argc] == nullptr;
    return 7;
}

TEST(HeadlessRun, TheProgramGetsItsNameAndArguments) {
    HeadlessRun run;
    run.args = {"song.mod", "two words"};
    const RunRecord record = RunHeadless(run, ArgumentRoutine);
    EXPECT_EQ(record.exitCode, 7);
    EXPECT_EQ(SeenArguments, (std::vector<std::string>{"kretox-intro", "song.mod", "two words"}));
    EXPECT_TRUE(SeenTerminator);
}

// ---- the text screen

int TextRoutine(int, const char* const*) {
    ConsoleStart();
    ConsoleClear();
    ConsoleWriteLine("KRET\xADX Intro");
    ConsoleWrite("Enter: ");
    return 0;
}

TEST(HeadlessRun, TheTextScreenIsRecordedAndRenderedWithTheCursor) {
    HeadlessRun run;
    run.keepImages = true;
    const RunRecord record = RunHeadless(run, TextRoutine);
    EXPECT_EQ(record.textLines, (std::vector<std::string>{"KRET\xADX Intro", "Enter:"}));
    const FrameImage& last = record.images.back();
    EXPECT_EQ(last.mode, kModeText80);
    EXPECT_EQ(last.cursorRow, 1);
    EXPECT_EQ(last.cursorColumn, 7);

    const RgbImage shown =
        RenderShown(last.mode, last.memory.data(), last.dac.data(), last.cursorRow, last.cursorColumn, true);
    ASSERT_EQ(shown.width, 640);
    ASSERT_EQ(shown.height, 400);
    // The 'K' has its upright in the cell's second column; the cursor underlines cell (1, 7).
    const std::vector<uint8_t> grey{0xAA, 0xAA, 0xAA}, black{0, 0, 0};
    EXPECT_EQ(Pixel(shown, 1, 8), grey);
    EXPECT_EQ(Pixel(shown, 7, 0), black);
    EXPECT_EQ(Pixel(shown, 7 * 8 + 3, 16 + 15), grey);
    EXPECT_EQ(Pixel(shown, 7 * 8 + 3, 16 + 13), black);

    const ScratchFolder scratch("headless_text");
    const std::filesystem::path png = scratch.path() / "text_screen.png";
    std::string error;
    EXPECT_TRUE(WritePngFile(png.string(), -1, shown, error)) << error;
}

}   // namespace
