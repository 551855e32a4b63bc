// The trace: the form of each line, and what a small routine's run writes, line by
// line, in time order.
#include <gtest/gtest.h>

#include <zlib.h>
#include <cstdio>
#include <sstream>
#include "host/capture/run.h"
#include "host/capture/trace.h"
#include "tests/capture/routine.h"

namespace {

using namespace capture_test;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char pair[3];
    for (uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

TEST(CaptureTrace, EachEventHasItsLinesForm) {
    std::string text;
    AppendTraceHead(text);
    AppendTraceFrame(text, {0, 0x03, 0x0000abcd});
    AppendTraceLoad(text, {0, 0, 1, {0x00, 0x3f, 0x0a}});
    AppendTraceLoad(text, {0, 255, 1, {1, 2, 3}});
    AppendTraceFrame(text, {1, 0x13, 0xffffffff});
    AppendTraceFrame(text, {1009243, 0x07, 0x12345678});
    AppendTraceLoad(text, {1009243, 7, 2, {0x10, 0x20, 0x30, 0x3f, 0x3e, 0x3d}});
    AppendTraceLoad(text, {3, 1, 0, {}});
    AppendTraceExit(text, 130);
    EXPECT_EQ(text,
              "kretox-trace 1\n"
              "frame 0 03 0000abcd\n"
              "load 0 0 1 003f0a\n"
              "load 0 255 1 010203\n"
              "frame 1 13 ffffffff\n"
              "frame 1009243 07 12345678\n"
              "load 1009243 7 2 1020303f3e3d\n"
              "load 3 1 0 \n"
              "exit 130\n");
}

// Every byte value, in loads of lengths about the sixteen bytes the digits are made at.
TEST(CaptureTrace, EveryByteOfALoadIsTwoDigits) {
    std::vector<uint8_t> bytes(3 * 256);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 167 + 13);   // 167 is odd: each value thrice
    for (int count : {1, 2, 3, 5, 6, 8, 9, 16, 17, 255, 256}) {
        const size_t length = 3 * size_t(count);
        for (size_t from = 0; from + length <= bytes.size(); from += length) {
            const std::vector<uint8_t> rgb(bytes.begin() + ptrdiff_t(from), bytes.begin() + ptrdiff_t(from + length));
            std::string text = "kept ";
            AppendTraceLoad(text, {42, 7, count, rgb});
            EXPECT_EQ(text, "kept load 42 7 " + std::to_string(count) + " " + Hex(rgb) + "\n")
                << count << " at " << from;
        }
    }
}

TEST(CaptureTrace, ARoutinesRunIsRecordedFrameByFrame) {
    const ScratchFolder scratch("capture_trace");
    const std::filesystem::path directory = scratch.path();
    CaptureOptions options;
    options.keys = {{0, kKeySpace}, {5, kKeySpace}};
    options.tracePath = (directory / "run.trace").string();
    testing::internal::CaptureStdout();
    int exitCode = RunCapture(options, Routine);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(kLastLine) + "\n");
    ASSERT_EQ(exitCode, kExitCode);

    std::vector<uint8_t> picture = Picture();
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08lx", crc32(0L, picture.data(), uInt(picture.size())));
    // Frame 0 is the blank text screen of power-on; the routine loads in each retrace
    // and ends in text mode, which the next frame shows.
    std::vector<std::string> expected = {"kretox-trace 1"};
    for (int frame = 0; frame <= 5; ++frame) {
        std::string shown = frame == 0 ? "03" : "13 " + std::string(crc);
        expected.push_back("frame " + std::to_string(frame) + " " + shown);
        expected.push_back("load " + std::to_string(frame) + " 5 2 " + Hex(LoadedColours(frame)));
    }
    expected.push_back("frame 6 03");   // the screen the routine leaves behind
    expected.push_back("exit 5");

    std::vector<uint8_t> bytes = ReadBytes(options.tracePath);
    std::vector<std::string> lines = Lines(std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (expected[i].size() == 10) {   // a text screen's CRC is the PC's business; its form is ours
            EXPECT_EQ(lines[i].substr(0, 11), expected[i] + " ");
            EXPECT_EQ(lines[i].size(), 19u) << lines[i];
        } else {
            EXPECT_EQ(lines[i], expected[i]) << "line " << i;
        }
    }
}

}   // namespace
