// An output's stream: every byte reaches the file in order, however it was put (copied
// in or made in place, a byte or megabytes at a time), after what the file held before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include "host/capture/stream.h"
#include "host/output_file.h"
#include "tests/scratch_files.h"

namespace {

namespace fs = std::filesystem;

// Bytes no two stretches of which are alike, so that a lost, doubled or moved one shows.
std::vector<uint8_t> Numbered(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    for (uint32_t& state = seed; uint8_t & byte : bytes) byte = uint8_t((state = state * 1103515245u + 12345u) >> 16);
    return bytes;
}

struct Written {
    size_t before;   // bytes the file held at the start
    std::vector<size_t> puts;
};

TEST(CaptureStream, EveryBytePutReachesTheFileInOrder) {
    const ScratchFolder scratch("capture_stream");
    const size_t kMegabyte = size_t(1) << 20;
    // clang-format off
    const Written cases[] = {
        {0,    {}},
        {0,    {1}},
        {0,    {kMegabyte}},                                // one put of several pieces
        {0,    {3, 5000, 70000, 130000, 1, 262144, 9999}},   // across pieces, and one of two whole
        {0,    {5 * kMegabyte, 17, 3 * kMegabyte}},         // larger than the room it had
        {0,    {1000, kMegabyte}},                          // ... while bytes wait
        {1234, {100, 200000, 65536, 7}},                    // after bytes already in the file
    };
    // clang-format on
    int number = 0;
    for (const Written& c : cases) {
        const fs::path path = scratch.path() / ("out" + std::to_string(++number));
        std::vector<uint8_t> expected = Numbered(c.before, 1);
        WriteBytes(path, expected);
        Output output;
        output.given = path.string();
        output.descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(output.descriptor, 0);
        output.start = lseek(output.descriptor, 0, SEEK_END);
        OutputStream stream;
        stream.output = &output;
        std::string error;
        bool inPlace = false;
        for (const size_t count : c.puts) {
            const std::vector<uint8_t> bytes = Numbered(count, uint32_t(expected.size()));
            expected.insert(expected.end(), bytes.begin(), bytes.end());
            // Every other put is made where it waits, the rest copied in.
            if ((inPlace = !inPlace)) {
                std::copy(bytes.begin(), bytes.end(), StreamRoom(stream, count));
                ASSERT_TRUE(StreamAdded(stream, count, error)) << error;
            } else {
                ASSERT_TRUE(StreamPut(stream, bytes.data(), count, error)) << error;
            }
        }
        ASSERT_TRUE(StreamFlush(stream, error)) << error;
        close(output.descriptor);
        EXPECT_EQ(stream.put, expected.size() - c.before) << "case " << number;
        EXPECT_TRUE(ReadBytes(path) == expected) << "case " << number;
    }
}

TEST(CaptureStream, AFailedWriteNamesTheOutput) {
    const ScratchFolder scratch("capture_stream");
    const fs::path path = scratch.path() / "read only";
    WriteBytes(path, {});
    Output output;
    output.given = "the given name";
    output.descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(output.descriptor, 0);
    OutputStream stream;
    stream.output = &output;
    std::string error;
    const uint8_t byte = 7;
    EXPECT_TRUE(StreamPut(stream, &byte, 1, error)) << "one byte waits";
    EXPECT_FALSE(StreamFlush(stream, error));
    EXPECT_EQ(error, CannotWrite("the given name", std::strerror(EBADF)));
    close(output.descriptor);
}

}   // namespace
