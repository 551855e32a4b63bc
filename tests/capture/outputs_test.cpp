// What a capture leaves behind: every asked-for file after a good run, and nothing at
// all (not even a directory it made) after a failed one, while files that were there
// before keep their bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <thread>
#include "host/capture/files.h"
#include "host/capture/run.h"
#include "pc/crt_clock.h"
#include "tests/capture/routine.h"

namespace {

using namespace capture_test;
namespace fs = std::filesystem;

// Runs captures of a short test routine in scratch folders and then inspects what is on disk:
// names, bytes, modes and links, along with the exit code and the text on standard error. Most
// tests take the options of RoutineRun, change some paths and hand them to Capture, which collects
// the printed output. Tests of failure list the folder afterwards and expect the names that were
// there before. The last test does without a run and takes the file steps by hand: claim, write,
// commit, discard. Numbers in WAV and PNG headers are put together byte by byte, so the host's
// byte order does not matter.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// PNG stores its numbers with the high byte first, unlike WAV: 00 00 05 00 is 1280. The casts come
// before the shifts because a byte would otherwise be promoted to a signed int, which cannot hold
// 0x80 or more shifted by 24.
uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           uint32_t(bytes[at + 3]);
}

// Width and height from a PNG's header chunk.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    // The signature takes 8 bytes, the chunk's length and type 4 each, width and height 4 each: 24
    // in all. A shorter file gives 0 by 0, which fails the caller's comparison instead of reading
    // past the end.
    if (bytes.size() < 24) return {0, 0};
    return {Be32(bytes, 16), Be32(bytes, 20)};
}

// The routine's run: its first key at frame 0, its second at frame 5.
CaptureOptions RoutineRun(const fs::path& directory) {
    CaptureOptions options;
    options.keys = {{0, kKeySpace}, {5, kKeySpace}};
    // The trace and the WAV are asked for by default, so a test that lists its folder has to
    // expect run.trace and run.wav unless it names other paths.
    options.tracePath = (directory / "run.trace").string();
    options.wavPath = (directory / "run.wav").string();
    return options;
}

// Both streams are collected even when the caller passes no strings, which keeps the text screen
// and the messages out of the test report.
int Capture(const CaptureOptions& options, std::string* said = nullptr, std::string* printed = nullptr) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int exitCode = RunCapture(options, Routine);
    // Fetching the text also ends the collecting. Both streams must be fetched on each call, as
    // googletest allows only one capture of a stream at a time and the next call starts new ones.
    const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
    if (said != nullptr) *said = err;
    if (printed != nullptr) *printed = out;
    return exitCode;
}

// The stream is a temporary that dies at the end of the statement, so the file is closed and its
// bytes are written when this returns. An existing file is emptied first.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Text(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // Built from the byte range and not from a C string, so zero bytes in a WAV do not cut it
    // short.
    return std::string(bytes.begin(), bytes.end());
}

TEST(CaptureOutputs, AGoodRunWritesEveryFileAskedFor) {
    const ScratchFolder scratch("capture_good");
    const fs::path directory = scratch.path();
    CaptureOptions options = RoutineRun(directory);
    options.pngDirectory = (directory / "frames").string();
    options.every = 2;
    // The stills and the dumps are listed with the later frame first, so each has to be matched by
    // its frame and not by its place in the list.
    options.screenshots = {{3, (directory / "three.png").string()}, {0, (directory / "zero.png").string()}};
    options.dumps = {{2, (directory / "two.bin").string()}, {0, (directory / "zero.bin").string()}};
    ASSERT_EQ(Capture(options), kExitCode);

    // The list must match exactly, so a temporary file left behind would fail it as well. With
    // every at 2 the series has frames 0, 2, 4 and 6, and their numbers are padded to six digits.
    EXPECT_EQ(FileNames(directory),
              (std::vector<std::string>{"frames", "frames/frame-000000.png", "frames/frame-000002.png",
                                        "frames/frame-000004.png", "frames/frame-000006.png", "run.trace", "run.wav",
                                        "three.png", "two.bin", "zero.bin", "zero.png"}));
    // Frame 2 already shows graphics and its dump is the routine's picture; frame 0 is still text,
    // and its dump has the size of a text screen.
    EXPECT_EQ(ReadBytes(directory / "two.bin"), Picture());
    EXPECT_EQ(ReadBytes(directory / "zero.bin").size(), size_t(kTextScreenBytes));
    // 4:3 for graphics and text alike.
    EXPECT_EQ(PngSize(directory / "three.png"), std::make_pair(1280u, 960u));
    EXPECT_EQ(PngSize(directory / "zero.png"), std::make_pair(1280u, 960u));
    // Each still is of its own frame: text or graphics, and the colours loaded in it.
    EXPECT_NE(ReadBytes(directory / "three.png"), ReadBytes(directory / "zero.png"));
    EXPECT_NE(ReadBytes(directory / "frames" / "frame-000002.png"), ReadBytes(directory / "frames" / "frame-000004.png"));
}

// Frames of an earlier, longer run stay in the series' directory, and are told of.
TEST(CaptureOutputs, FramesOfAnotherRunAreCountedNotRemoved) {
    const ScratchFolder scratch("capture_stale");
    const fs::path directory = scratch.path();
    fs::create_directory(directory / "frames");
    // The run writes frame 2 itself, so that name is replaced and not counted. Frames 500 and
    // 1000000 are the two that the message counts, the latter in spite of its seven digits, and
    // notes.txt is not a name of the series.
    for (const char* name : {"frame-000002.png", "frame-000500.png", "frame-1000000.png", "notes.txt"}) {
        Write(directory / "frames" / name, "old");
    }
    CaptureOptions options = RoutineRun(directory);
    options.pngDirectory = (directory / "frames").string();
    options.every = 2;
    std::string said;
    ASSERT_EQ(Capture(options, &said), kExitCode);
    // The capture succeeds all the same: this is a notice on standard error, and the exit code
    // stays that of the routine.
    EXPECT_EQ(said, "kretox-capture: '" + options.pngDirectory +
                        "' also holds 2 frame-NNNNNN.png of another run, not of this one\n");
    EXPECT_EQ(Text(directory / "frames" / "frame-000500.png"), "old");
    EXPECT_NE(Text(directory / "frames" / "frame-000002.png"), "old");
}

TEST(CaptureOutputs, TheWavHoldsTheLineFromItsOpening) {
    const ScratchFolder scratch("capture_wav");
    const fs::path directory = scratch.path();
    ASSERT_EQ(Capture(RoutineRun(directory)), kExitCode);
    std::vector<uint8_t> wav = ReadBytes(directory / "run.wav");
    // Opened at 0, closed in frame 5's retrace, its last two lines.
    const int64_t closedAt = 6 * kDotsPerFrame - 2 * kDotsPerLine;
    // The division cuts off, so a sample whose time is not complete when the line closes does not
    // count. Multiplying before dividing keeps the fraction until then.
    const size_t samples = size_t(closedAt * kSoundRate / kDotClockHz);
    // The exact size is asserted first because everything below indexes into the bytes; 44 is the
    // header, and each sample takes two bytes.
    ASSERT_EQ(wav.size(), 44 + 2 * samples);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // This size leaves out the first 8 bytes, the "RIFF" mark and the size itself, so the header
    // adds 44 - 8 = 36.
    EXPECT_EQ(Le32(wav, 4), 36 + 2 * samples);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(wav, 16), 16u);
    // Two 16-bit fields are read as one number: the format in the low half, the channel count in
    // the high half.
    EXPECT_EQ(Le32(wav, 20), 1u | 1u << 16);   // PCM, mono
    EXPECT_EQ(Le32(wav, 24), kSoundRate);
    EXPECT_EQ(Le32(wav, 28), 2 * kSoundRate);
    EXPECT_EQ(Le32(wav, 32), 2u | 16u << 16);   // two bytes a frame, 16 bits
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(Le32(wav, 40), 2 * samples);
    for (size_t i = 0; i < samples; ++i) {
        // The low byte comes first, and the cast makes values from 0x8000 up negative.
        int16_t sample = int16_t(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
        // The expected samples form a ramp cut to 16 bits: sample 0 is 977, sample 32 is 32241,
        // and sample 33 would be 33218 and wraps to -32318. Neighbours differ, so a lost, doubled
        // or shifted sample shows up at its index.
        ASSERT_EQ(sample, int16_t((i + 1) * 977)) << "sample " << i;
    }
}

// The first case stops at the first wait for a key; the second plays to its end and fails only
// because frame 50 never came. By then frame 0 has been shown, so its dump and the series had
// something to write and must still be absent.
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
            // The old file has the very name the run is to write. The block around the stream
            // closes it, so its text is on disk before the capture starts.
            std::ofstream old(directory / "run.wav", std::ios::binary);
            old << "old sound";
        }
        CaptureOptions options = RoutineRun(directory);
        options.keys = c.keys;
        options.pngDirectory = (directory / "frames").string();
        options.screenshots = {{c.screenshotFrame, (directory / "shot.png").string()}};
        options.dumps = {{0, (directory / "zero.bin").string()}};
        EXPECT_EQ(Capture(options), kExitRunFailed) << c.what;
        // Only the old file may be listed: no trace, still or dump, and no frames directory.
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
    // Starting again from RoutineRun drops the bad series directory, so the second failure can
    // come only from the trace, whose folder does not exist and is not made.
    options = RoutineRun(directory);
    options.tracePath = (directory / "missing" / "run.trace").string();
    EXPECT_EQ(Capture(options), kExitRunFailed);
    EXPECT_EQ(FileNames(directory), std::vector<std::string>{"run.trace"});
    // In the first capture run.trace was the trace's own path as well as the false directory, so
    // its size of 0 shows that the failed run put nothing into it.
    EXPECT_EQ(fs::file_size(directory / "run.trace"), 0u);
}

// Each destination is checked before the run starts: with a key script that runs out
// at once, a run that started would fail for the script instead. Nothing is left,
// not even the frames' directory, and the text screen is never printed.
TEST(CaptureOutputs, EveryDestinationIsCheckedBeforeTheRun) {
    struct Case {
        const char* what;
        // The two functions get the folder as an argument because it is made anew for each row;
        // without captures the lambdas convert to plain function pointers. prepare sets up the
        // disk and ask fills in the options.
        void (*prepare)(const fs::path& directory);
        void (*ask)(CaptureOptions& options, const fs::path& directory);
        std::string said;   // after "kretox-capture: ", with D/ for the directory's path
    };
    const Case cases[] = {
        {"a directory as the WAV", [](const fs::path& d) { fs::create_directories(d / "d" / "x"); },
         [](CaptureOptions& o, const fs::path& d) {
             // The series and the still could be written; only the WAV is wrong. The frames
             // directory must be missing afterwards all the same.
             o.pngDirectory = (d / "frames").string();
             o.screenshots = {{0, (d / "s.png").string()}};
             o.wavPath = (d / "d").string();
         },
         "cannot write 'D/d': Is a directory"},
        {"a missing folder", [](const fs::path&) {},
         [](CaptureOptions& o, const fs::path& d) { o.tracePath = (d / "missing" / "t").string(); },
         "cannot write 'D/missing/t': No such file or directory"},
        {"one new file by two names", [](const fs::path&) {},
         [](CaptureOptions& o, const fs::path& d) {
             o.wavPath = (d / "a.wav").string();
             // The two strings differ and neither file exists yet, so comparing the text of the
             // paths would not find the clash.
             o.tracePath = (d / "." / "a.wav").string();
         },
         "'D/a.wav' and 'D/./a.wav' are the same file"},
        {"a hard link",
         [](const fs::path& d) { Write(d / "a.wav", "old"), fs::create_hard_link(d / "a.wav", d / "b"); },
         [](CaptureOptions& o, const fs::path& d) {
             // Two ordinary names of one file: no link has to be followed here, so only the
             // identity of the file on disk gives it away.
             o.wavPath = (d / "a.wav").string();
             o.dumps = {{0, (d / "b").string()}};
         },
         "'D/a.wav' and 'D/b' are the same file"},
        {"a symbolic link", [](const fs::path& d) { fs::create_symlink("a.wav", d / "l"); },
         [](CaptureOptions& o, const fs::path& d) {
             // The link's target does not exist yet, so the clash has to be found from where the
             // link leads.
             o.wavPath = (d / "a.wav").string();
             o.screenshots = {{0, (d / "l").string()}};
         },
         "'D/a.wav' and 'D/l' are the same file"},
        {"a name of the series", [](const fs::path&) {},
         [](CaptureOptions& o, const fs::path& d) {
             o.pngDirectory = (d / "frames").string();
             o.screenshots = {{0, (d / "frames" / "frame-000000.png").string()}};
         },
         "'D/frames/frame-000000.png' is a name of the --png series in 'D/frames'"},
        {"a name of the series past frame 999999", [](const fs::path&) {},
         [](CaptureOptions& o, const fs::path& d) {
             o.pngDirectory = (d / "frames").string();
             // Steps of 1000000 make frame 1000000 the second of the series, and its number
             // outgrows the six digits. The still is of frame 5, which shows that the clash is
             // about the name and not the frame.
             o.every = 1000000;
             o.screenshots = {{5, (d / "frames" / "frame-1000000.png").string()}};
         },
         "'D/frames/frame-1000000.png' is a name of the --png series in 'D/frames'"},
        {"the module as the WAV", [](const fs::path& d) { Write(d / "song.mod", "module"); },
         [](CaptureOptions& o, const fs::path& d) {
             o.module = (d / "song.mod").string();
             o.wavPath = (d / "song.mod").string();
         },
         "'D/song.mod' is the module 'D/song.mod' that the run reads"},
        {"the module by another name, as the trace",
         [](const fs::path& d) { Write(d / "song.mod", "module"), fs::create_symlink("song.mod", d / "l"); },
         [](CaptureOptions& o, const fs::path& d) {
             // Neither option uses the other's spelling: the module is reached through a link and
             // the trace through "/./". The message quotes both as they were given.
             o.module = (d / "l").string();
             o.tracePath = (d / "." / "song.mod").string();
         },
         "'D/./song.mod' is the module 'D/l' that the run reads"},
        {"a loop of links", [](const fs::path& d) { fs::create_symlink("loop", d / "loop"); },
         [](CaptureOptions& o, const fs::path& d) { o.wavPath = (d / "loop").string(); },
         "cannot write 'D/loop': Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        const ScratchFolder scratch("capture_checked");
        const fs::path directory = scratch.path();
        c.prepare(directory);
        // Listed after prepare, so that the files it made count as having been there before.
        const std::vector<std::string> before = FileNames(directory);
        CaptureOptions options;
        c.ask(options, directory);
        std::string said, printed;
        EXPECT_EQ(Capture(options, &said, &printed), kExitRunFailed) << c.what;
        std::string expected = "kretox-capture: " + c.said + "\n";
        // Each "D/" stands for the real folder. The search goes on behind the path just put in, so
        // a "D/" within that path is not replaced again.
        for (size_t at = expected.find("D/"); at != std::string::npos;
             at = expected.find("D/", at + directory.string().size())) {
            expected.replace(at, 1, directory.string());
        }
        EXPECT_EQ(said, expected) << c.what;
        EXPECT_EQ(printed, "") << c.what;
        EXPECT_EQ(FileNames(directory), before) << c.what;
    }
}

// A link is followed: the file it leads to is replaced (its mode kept), or made when
// it is not there yet, and the link stays as it was.
TEST(CaptureOutputs, SymbolicLinksAreFollowedAndKept) {
    const ScratchFolder scratch("capture_links");
    const fs::path directory = scratch.path();
    Write(directory / "real.wav", "old sound");
    // Mode 0640 is chosen apart from the 0644 that a new file gets under the usual umask of 022,
    // so a replacement that did not copy the mode would be noticed.
    fs::permissions(directory / "real.wav", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.wav", directory / "link.wav");
    fs::create_directory(directory / "sub");
    // The target is relative to the link's own folder, and only its directory exists: the run has
    // to make sub/new.trace there.
    fs::create_symlink("sub/new.trace", directory / "dangling.trace");
    CaptureOptions options = RoutineRun(directory);
    options.wavPath = (directory / "link.wav").string();
    options.tracePath = (directory / "dangling.trace").string();
    ASSERT_EQ(Capture(options), kExitCode);
    EXPECT_EQ(FileNames(directory),
              (std::vector<std::string>{"dangling.trace", "link.wav", "real.wav", "sub", "sub/new.trace"}));
    // Renaming a finished file onto the link's own path would have replaced the link. Its stored
    // target must read as before, so the rename has to go to the file it leads to.
    EXPECT_EQ(fs::read_symlink(directory / "link.wav"), "real.wav");
    EXPECT_EQ(fs::read_symlink(directory / "dangling.trace"), "sub/new.trace");
    EXPECT_EQ(Text(directory / "real.wav").substr(0, 4), "RIFF");
    EXPECT_EQ(Text(directory / "sub" / "new.trace").substr(0, 15), "kretox-trace 1\n");
    EXPECT_EQ(fs::status(directory / "real.wav").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// What is not a regular file (a FIFO here, as a device or a pipe would be) is written
// in place as the run goes, and stays what it is. A WAV that cannot be rewound keeps
// the sizes of a stream of unknown length; its samples are those of a file's.
TEST(CaptureOutputs, WhatIsNotAFileIsWrittenInPlace) {
    const ScratchFolder scratch("capture_in_place");
    const fs::path directory = scratch.path();
    // A run into regular files comes first and gives the bytes to compare with; its two files stay
    // and appear in the final list.
    ASSERT_EQ(Capture(RoutineRun(directory)), kExitCode);
    const std::string fileWav = Text(directory / "run.wav"), fileTrace = Text(directory / "run.trace");
    for (const char* name : {"trace.fifo", "wav.fifo"}) ASSERT_EQ(mkfifo((directory / name).c_str(), 0600), 0);
    std::string trace, wav;
    // Opening a FIFO waits for the other end, so the readers must be started before the capture.
    // Each FIFO has its own thread: with one reader taking them in turn, the run could block on
    // the FIFO that nobody reads yet.
    std::thread traceReader([&] { trace = Text(directory / "trace.fifo"); });
    std::thread wavReader([&] { wav = Text(directory / "wav.fifo"); });
    CaptureOptions options = RoutineRun(directory);
    options.tracePath = (directory / "trace.fifo").string();
    options.wavPath = (directory / "wav.fifo").string();
    // This must not be an ASSERT: returning before the joins would destroy running threads, which
    // ends the whole program.
    EXPECT_EQ(Capture(options), kExitCode);
    // The strings belong to the reader threads until both joins are done; only then may they be
    // compared.
    traceReader.join();
    wavReader.join();
    EXPECT_EQ(trace, fileTrace);
    ASSERT_EQ(wav.size(), fileWav.size());
    // Bytes 0 to 3 and 8 to 39 are the header without its two sizes, which stand at 4 and 40 and
    // are checked on the next line.
    EXPECT_EQ(wav.substr(0, 4) + wav.substr(8, 32), fileWav.substr(0, 4) + fileWav.substr(8, 32));
    // Both sizes stay 0xFFFFFFFF, as they could be filled in only by going back once the length is
    // known.
    EXPECT_EQ(wav.substr(4, 4) + wav.substr(40, 4), std::string(8, '\xff'));
    EXPECT_EQ(wav.substr(44), fileWav.substr(44));
    for (const char* name : {"trace.fifo", "wav.fifo"}) EXPECT_TRUE(fs::is_fifo(directory / name)) << name;
    EXPECT_EQ(FileNames(directory), (std::vector<std::string>{"run.trace", "run.wav", "trace.fifo", "wav.fifo"}));
}

// The files appear all or none: when a rename fails half way, those already made are
// taken back and those replaced are put back, frames of the series included.
TEST(CaptureOutputs, ACommitThatFailsHalfWayPutsBackWhatItReplaced) {
    const ScratchFolder scratch("capture_commit");
    const fs::path directory = scratch.path();
    fs::create_directory(directory / "frames");
    // Old versions exist of frame 1, first and third, but not of frame 2 and second. So the way
    // back has to cover both kinds: files to restore and files to remove.
    Write(directory / "frames" / "frame-000001.png", "old frame");
    Write(directory / "first", "old first");
    Write(directory / "third", "old third");
    PendingFiles files;
    std::string error;
    ASSERT_TRUE(ClaimSeries(files, (directory / "frames").string(), error)) << error;
    for (int64_t frame : {1, 2}) {
        Write(SeriesFile(files.series, frame), "new frame");
        // The test plays the part of the run: it writes the frame's file and then enters its
        // number, which makes the frame part of what is committed.
        files.series.frames.push_back(frame);
    }
    for (const char* name : {"first", "second", "third"}) {
        // The outputs are claimed in the order first, second, third, and the index used below to
        // pick the third relies on it.
        Output* output = ClaimOutput(files, (directory / name).string(), error);
        ASSERT_NE(output, nullptr) << error;
        ASSERT_EQ(write(output->descriptor, "new", 3), 3);
    }
    fs::remove(files.outputs[2].temporary);   // so the last rename fails
    EXPECT_FALSE(CommitFiles(files, error));
    // The message names the destination the user asked for, though it is the temporary file that
    // is gone.
    EXPECT_EQ(error, "cannot write '" + (directory / "third").string() + "': No such file or directory");
    // The folder is judged only after the discard, which follows the failed commit and clears away
    // what is still pending.
    DiscardFiles(files);
    // Neither second nor frame 2 may remain, and no temporary or saved copy either; the contents
    // checked next show that the old files are back and not merely their names.
    EXPECT_EQ(FileNames(directory), (std::vector<std::string>{"first", "frames", "frames/frame-000001.png", "third"}));
    EXPECT_EQ(Text(directory / "first"), "old first");
    EXPECT_EQ(Text(directory / "third"), "old third");
    EXPECT_EQ(Text(directory / "frames" / "frame-000001.png"), "old frame");
}

}   // namespace
