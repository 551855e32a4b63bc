// The list that joins a video's chunks: each chunk by its name beside the list, and
// lasting exactly its frames of the CRT, so that the joined pictures never drift.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include "host/capture/video_chunks.h"

namespace {

// A frame of the CRT: 800 x 449 dots at 25.175 MHz.
long double FrameStartSeconds(int64_t frame) { return (long double)frame * 800 * 449 / 25175000; }

struct Entry {
    std::string file;
    long double seconds;
};

std::vector<Entry> Entries(const std::string& list) {
    std::istringstream lines(list);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "ffconcat version 1.0");
    std::vector<Entry> entries;
    while (std::getline(lines, line)) {
        if (line.rfind("file ", 0) == 0) entries.push_back({line.substr(5), -1});
        if (line.rfind("duration ", 0) == 0 && !entries.empty()) entries.back().seconds = std::stold(line.substr(9));
    }
    return entries;
}

TEST(VideoChunks, TheListNamesEachChunkBesideItAndItsExactLength) {
    VideoChunks chunks;
    chunks.paths = {"/out/dir/.kretox-capture.mp4.chunk-7-1.mp4", "/out/dir/.kretox-capture.mp4.chunk-7-2.mp4",
                    "rel/.kretox-capture.mp4.chunk-7-3.mp4"};
    chunks.lengths = {250, 250, 7};
    const std::vector<Entry> entries = Entries(ChunkList(chunks));
    ASSERT_EQ(entries.size(), 3u);
    const char* names[] = {"'.kretox-capture.mp4.chunk-7-1.mp4'", "'.kretox-capture.mp4.chunk-7-2.mp4'",
                           "'.kretox-capture.mp4.chunk-7-3.mp4'"};
    const int64_t ends[] = {250, 500, 507};
    int64_t start = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].file, names[i]);
        const long double exact = FrameStartSeconds(ends[i]) - FrameStartSeconds(start);
        EXPECT_NEAR(double(entries[i].seconds), double(exact), 1e-6) << "chunk " << i;
        start = ends[i];
    }
}

TEST(VideoChunks, LengthsAddUpToTheRunWithoutDrift) {
    // An hour and more of chunks: each length rounded on its own would be off by a
    // fraction of a microsecond every chunk, tens of microseconds in all.
    VideoChunks chunks;
    const int64_t count = 1000;
    for (int64_t i = 0; i < count; ++i) {
        chunks.paths.push_back("c" + std::to_string(i) + ".mp4");
        chunks.lengths.push_back(250);
    }
    const std::vector<Entry> entries = Entries(ChunkList(chunks));
    ASSERT_EQ(entries.size(), size_t(count));
    long double total = 0;
    for (const Entry& entry : entries) total += entry.seconds;
    EXPECT_NEAR(double(total), double(FrameStartSeconds(250 * count)), 0.6e-6);
}

}   // namespace
