// A shown frame kept by a host: the copy, the cursor's blink, and when two frames hold
// the same screen and make the same picture.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "host/frame_image.h"
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

// Checks the host's frame copy, cursor blink and two comparisons on frames built in memory, with
// no PC running. Frame supplies the baseline: screen bytes sized for the mode and all 0x41,
// colours all 0x20, the cursor at row 3, column 7. Each test then copies a differing shown frame
// over such a baseline or changes one part of it, so a failure points at that part. The write
// count ties the tests together: it decides whether screen bytes are copied or compared at all.
FrameImage Frame(int64_t number, uint8_t mode) {
    const size_t bytes = mode == kModeGraphics256 ? kFrameBufferBytes : kTextScreenBytes;
    return FrameImage{number, mode, std::vector<uint8_t>(bytes, 0x41), std::vector<uint8_t>(kDacBytes, 0x20), 3, 7};
}

// One image is reused through text, graphics and text again, so its buffer has to shrink, grow and
// shrink. Comparing whole vectors also catches a stale tail left from the larger mode.
TEST(FrameImage, CopyTakesTheBytesTheModeShowsIntoTheOldBuffers) {
    std::vector<uint8_t> memory(kFrameBufferBytes), dac(kDacBytes);
    // The factor 7 is odd, so 256 neighbouring bytes all differ and a shifted copy would show;
    // byte 37 is 259, which wraps to 3.
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = uint8_t(i * 7);
    for (size_t i = 0; i < dac.size(); ++i) dac[i] = uint8_t(i % 64);
    FrameImage out = Frame(1, kModeGraphics256);
    const struct {
        uint8_t mode;
        size_t bytes;
    } cases[] = {
        {kModeText80, kTextScreenBytes}, {kModeGraphics256, kFrameBufferBytes}, {kModeMonoText, kTextScreenBytes}};
    int64_t number = 10;
    for (const auto& c : cases) {
        CopyShownFrame(ShownFrame{number, c.mode, memory.data(), dac.data(), 24, 79, kWritesUncounted}, out);
        EXPECT_EQ(out.number, number) << int(c.mode);
        EXPECT_EQ(out.mode, c.mode);
        EXPECT_EQ(out.memory, std::vector<uint8_t>(memory.begin(), memory.begin() + long(c.bytes))) << int(c.mode);
        EXPECT_EQ(out.dac, dac);
        EXPECT_EQ(out.cursorRow, 24);
        EXPECT_EQ(out.cursorColumn, 79);
        // A new number for each pass, 10 to 12, shows that it is copied anew and not left from the
        // pass before.
        ++number;
    }
}

// The PC's write mark: the same count and mode say the bytes are those of the copy, so
// they are taken on trust; another count, another mode or none at all copies them.
TEST(FrameImage, CopyTrustsTheWriteMarkAndOnlyIt) {
    std::vector<uint8_t> memory(kFrameBufferBytes, 0x11), dac(kDacBytes, 1);
    const struct {
        const char* what;
        uint8_t mode;
        uint64_t writes;
        bool copied;
    } cases[] = {{"the same count and mode", kModeGraphics256, 5, false},
                 {"another count", kModeGraphics256, 6, true},
                 {"another mode", kModeText80, 5, true},
                 {"no count", kModeGraphics256, kWritesUncounted, true}};
    for (const auto& c : cases) {
        FrameImage out = Frame(1, kModeGraphics256);
        // The old copy holds count 5, except in the last case, where both sides are uncounted: two
        // equal marks of that kind must still not pass for a match.
        out.memoryWrites = c.writes == kWritesUncounted ? kWritesUncounted : 5;
        CopyShownFrame(ShownFrame{2, c.mode, memory.data(), dac.data(), 0, 0, c.writes}, out);
        // The source differs from the old copy even under the same count, which makes a skipped
        // copy visible: 0x41 stays instead of 0x11.
        EXPECT_EQ(out.memory[0], c.copied ? 0x11 : 0x41) << c.what;
        EXPECT_EQ(out.memoryWrites, c.writes) << c.what;
        EXPECT_EQ(out.dac, dac) << c.what << ": the colours are always copied";
    }
    FrameImage a = Frame(1, kModeGraphics256), b = Frame(2, kModeGraphics256);
    // The bytes differ from here on, so only trust in equal counts can make the screens compare as
    // the same.
    b.memory[0] = 0;
    a.memoryWrites = b.memoryWrites = 9;
    EXPECT_TRUE(SameScreenContents(a, b)) << "the same count: the same bytes, not compared";
    b.memoryWrites = 10;
    EXPECT_FALSE(SameScreenContents(a, b)) << "another count: compared";
    a.memoryWrites = b.memoryWrites = kWritesUncounted;
    EXPECT_FALSE(SameScreenContents(a, b)) << "no count: compared";
}

TEST(FrameImage, TheTextCursorBlinksEightFramesOnEightOff) {
    // A frame is lit when its number divided by 8 is even: 1607 gives 200, lit, and 1608 gives
    // 201, dark.
    const std::pair<int64_t, bool> cases[] = {{0, true},  {7, true},    {8, false},   {15, false},
                                              {16, true}, {1607, true}, {1608, false}};
    for (uint8_t mode : {kModeText80, kModeMonoText}) {
        for (auto [number, lit] : cases) {
            EXPECT_EQ(TextCursorLit(Frame(number, mode)), lit) << "mode " << int(mode) << ", frame " << number;
        }
    }
    // Graphics mode has no text cursor, so even frames 0 and 7 are unlit.
    for (const auto& c : cases) EXPECT_FALSE(TextCursorLit(Frame(c.first, kModeGraphics256))) << c.first;
}

TEST(FrameImage, SameScreenAndSamePictureWhenNothingVisibleChanged) {
    struct Case {
        const char* what;
        uint8_t mode;
        void (*change)(FrameImage&);
        bool sameScreen, samePicture;
    };
    // The same screen and the same picture, but for a blink: the same screen, another picture.
    const Case cases[] = {
        {"text: a later frame in the same blink phase", kModeText80, [](FrameImage& f) { f.number += 2; }, true, true},
        {"text: the cursor blinked", kModeText80, [](FrameImage& f) { f.number += 8; }, true, false},
        {"text: the cursor moved a column", kModeText80, [](FrameImage& f) { ++f.cursorColumn; }, false, false},
        {"text: the cursor moved a row", kModeText80, [](FrameImage& f) { ++f.cursorRow; }, false, false},
        {"text: the last attribute byte", kModeText80, [](FrameImage& f) { f.memory.back() ^= 1; }, false, false},
        {"text: one DAC component", kModeText80, [](FrameImage& f) { f.dac[767] ^= 1; }, false, false},
        {"text: shown in the other text mode", kModeText80, [](FrameImage& f) { f.mode = kModeMonoText; }, false,
         false},
        {"13h: the cursor moved and blinked", kModeGraphics256,
         [](FrameImage& f) {
             f.number += 8;
             ++f.cursorRow;
             ++f.cursorColumn;
         },
         true, true},
        {"13h: the first pixel", kModeGraphics256, [](FrameImage& f) { f.memory[0] ^= 1; }, false, false},
        {"13h: one DAC component", kModeGraphics256, [](FrameImage& f) { f.dac[0] ^= 1; }, false, false},
    };
    for (const Case& c : cases) {
        // Frame 16 opens a lit phase: two frames on, 18 is still lit, while eight on, 24 is dark.
        const FrameImage before = Frame(16, c.mode);
        FrameImage after = before;
        c.change(after);
        EXPECT_EQ(SameScreenContents(before, after), c.sameScreen) << c.what;
        // Both orders are tried, since neither comparison may depend on which frame came first.
        EXPECT_EQ(SameScreenContents(after, before), c.sameScreen) << c.what;
        EXPECT_EQ(SamePicture(before, after), c.samePicture) << c.what;
        EXPECT_EQ(SamePicture(after, before), c.samePicture) << c.what;
    }
}

}   // namespace
