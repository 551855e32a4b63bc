// The player's start and stop: the statuses, what is read and held, the interrupt flag,
// the search for the file, and a PC reset under a playing module.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <utility>
#include "music/mixer.h"
#include "music/module_file.h"
#include "music/player.h"
#include "music/testing.h"
#include "pc/heap.h"
#include "pc/interrupt_flag.h"
#include "pc/sound_line.h"
#include "pc/testing.h"
#include "tests/music_test_modules.h"

namespace fs = std::filesystem;
using namespace music_test;

namespace {

using MusicPlayer = PlayerTest;

struct Cut {
    const char* what;
    size_t keep;   // bytes of the file kept, from the start
    uint16_t status;
};

TEST_F(MusicPlayer, FileCutShortIsAFileError) {
    const std::vector<uint8_t> whole = OneNote();
    const Cut cuts[] = {
        {"empty", 0, kStatusFileError},
        {"inside the header", 1000, kStatusFileError},
        {"header only", kHeader, kStatusFileError},
        {"inside the patterns", kHeader + 500, kStatusFileError},
        {"inside the samples", whole.size() - 1, kStatusFileError},
        {"whole", whole.size(), kStatusPlaying},
    };
    for (const Cut& cut : cuts) {
        std::string path = Put("cut.mod", std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut.keep)));
        testing::internal::CaptureStderr();
        EXPECT_EQ(Start(path), cut.status) << cut.what;
        std::string said = testing::internal::GetCapturedStderr();
        if (cut.status == kStatusFileError) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << cut.what << ": " << said;
            EXPECT_EQ(HeapTaken(), 0u) << cut.what;
        }
        StopMusic();
    }
}

TEST_F(MusicPlayer, MissingFileSaysWhichOnOneLine) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start((dir_ / "no such.mod").string()), kStatusFileError);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no such.mod"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(SoundRate(), 0u);
}

TEST_F(MusicPlayer, UnknownSignatureStillPlays) {
    std::vector<uint8_t> module = OneNote();
    std::copy_n("KX!?", 4, &module[1080]);
    EXPECT_EQ(Start(Put("odd.mod", module)), kStatusPlaying);
    EXPECT_GT(Rms(Pull(0.5)), 1000.0);
}

// A header value out of ProTracker's range is brought into it as the tracker does on
// loading, and the module plays as the one with the value in range: a volume above 64
// is 64, a finetune keeps its low four bits. Nothing of the header makes another of
// the library's readers take the file (an Asylum signature in the title, with a header
// the library's own ProTracker test refuses).
TEST_F(MusicPlayer, HeaderValuesOutOfRangePlayAsTheTrackerPlaysThem) {
    constexpr size_t kUnused = kSampleAt + 5 * 30, kPlayed = kSampleAt;
    constexpr size_t kFinetune = 24, kVolume = 25;
    struct Case {
        const char* what;
        std::vector<std::pair<size_t, uint8_t>> bytes, inRange;
    };
    std::vector<std::pair<size_t, uint8_t>> asylum;
    const char kAsylum[] = "ASYLUM Music Format V1.0";
    for (size_t i = 0; i < sizeof kAsylum; ++i) asylum.push_back({i, uint8_t(kAsylum[i])});
    asylum.push_back({kUnused + kVolume, 65});
    const Case cases[] = {
        {"an unused sample's volume of 65", {{kUnused + kVolume, 65}}, {}},
        {"an unused sample's finetune of 0x10", {{kUnused + kFinetune, 0x10}}, {}},
        {"the played sample's volume of 200", {{kPlayed + kVolume, 200}}, {{kPlayed + kVolume, 64}}},
        {"the played sample's finetune of 0x1D", {{kPlayed + kFinetune, 0x1D}}, {{kPlayed + kFinetune, 0x0D}}},
        {"a song of 200 orders", {{950, 200}}, {{950, 128}}},
        {"another format's signature in the title", asylum, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> module = OneNote(), reference = OneNote();
        for (auto [at, value] : c.bytes) module[at] = value;
        for (auto [at, value] : c.inRange) reference[at] = value;
        ASSERT_EQ(Start(Put("in-range.mod", reference)), kStatusPlaying) << c.what;
        const std::vector<int16_t> expected = Pull(0.5);
        StopMusic();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Start(Put("out-of-range.mod", module)), kStatusPlaying) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        EXPECT_GT(Rms(expected), 1000.0) << c.what;
        EXPECT_TRUE(Pull(0.5) == expected) << c.what << ": not played as the module in range";
        StopMusic();
    }
}

// The library cannot be told to use its ProTracker reader alone: what another reader
// took, or that reader in another layout, is handed back.
TEST(MusicMixer, KeepsOnlyWhatTheLibrarysProTrackerReaderReadAsFourChannels) {
    std::vector<uint8_t> asylum = OneNote();
    std::copy_n("ASYLUM Music Format V1.0", 25, asylum.begin());
    asylum[kSampleAt + 5 * 30 + 25] = 65;   // which the ProTracker reader refuses
    std::vector<uint8_t> eight = OneNote();
    std::copy_n("8CHN", 4, &eight[1080]);
    const std::vector<uint8_t> plain = OneNote();
    EXPECT_FALSE(MixerLoad(asylum.data(), uint32_t(asylum.size()))) << "read as an Asylum module";
    EXPECT_FALSE(MixerLoad(eight.data(), uint32_t(eight.size()))) << "read with eight channels";
    EXPECT_TRUE(MixerLoad(plain.data(), uint32_t(plain.size())));
    MixerEnd();
}

TEST_F(MusicPlayer, SecondStartLeavesTheFirstPlaying) {
    std::string path = Put("one.mod", OneNote());
    ASSERT_EQ(Start(path, kDeviceSoundBlaster, 10000), kStatusPlaying);
    PlayControl control;
    StartMusic(control, kDeviceSpeaker, 20000, 0, kEndModeLoop, path);
    EXPECT_EQ(control.Status, kStatusAlreadyPlaying);
    EXPECT_EQ(SoundRate(), 10000u);
    EXPECT_EQ(PlayingDevice(), kDeviceSoundBlaster);
}

// Only the bytes the header counts are read: a long tail does not need heap.
TEST_F(MusicPlayer, HeapHoldsExactlyTheModule) {
    std::vector<uint8_t> module = OneNote();
    std::vector<uint8_t> withTail = module;
    withTail.resize(module.size() + 300000, 0x55);
    std::string path = Put("tail.mod", withTail);
    struct HeapCase {
        uint32_t heapBytes;
        uint16_t status;
    };
    for (HeapCase c : {HeapCase{uint32_t(module.size()), kStatusPlaying},
                       HeapCase{uint32_t(module.size() - 1), kStatusOutOfMemory}, HeapCase{0, kStatusOutOfMemory}}) {
        MachineSettings settings;
        settings.heapBytes = c.heapBytes;
        PowerOn(settings);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Start(path), c.status) << c.heapBytes << " bytes of heap";
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.status == kStatusOutOfMemory) {
            EXPECT_EQ(said, "music: " + path + ": a module of " + std::to_string(module.size()) +
                                " bytes does not fit the " + std::to_string(c.heapBytes) +
                                " bytes the PC has free; playing no music\n");
        }
        EXPECT_EQ(HeapTaken(), c.status == kStatusPlaying ? module.size() : 0u) << c.heapBytes;
        StopMusic();
        EXPECT_EQ(HeapTaken(), 0u) << "after StopMusic";
    }
    // The PC's memory is asked before the file: a file cut at what fits the PC (as the
    // web page reads it) is told as too large, which the whole file is too.
    std::vector<uint8_t> large = OneNote();
    large[kSampleAt + 22] = 0xFF;   // 0xFF20 words
    large.resize(module.size());
    const size_t counted = kHeader + kPattern + 2 * 0xFF20;
    PowerOn(MachineSettings{});
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start(Put("large.mod", large)), kStatusFileError) << "the PC's memory holds it";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("shorter than its header says"), std::string::npos);
    MachineSettings small;
    small.heapBytes = uint32_t(module.size());
    PowerOn(small);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start(Put("large.mod", large)), kStatusOutOfMemory);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "music: " + (dir_ / "large.mod").string() + ": a module of " + std::to_string(counted) +
                  " bytes does not fit the " + std::to_string(module.size()) + " bytes the PC has free; playing no music\n");
}

// The name is taken whole up to 255 characters: "./" steps make a long name of a short path.
TEST_F(MusicPlayer, NamesUpTo255Characters) {
    Put("m.mod", OneNote());
    Put("mm.mod", OneNote());
    fs::path before = fs::current_path();
    fs::current_path(dir_);
    for (size_t length : {size_t(254), size_t(255), size_t(256), size_t(400)}) {
        std::string base = length % 2 ? "m.mod" : "mm.mod";
        std::string name;
        while (name.size() + base.size() < length) name += "./";
        name += base;
        ASSERT_EQ(name.size(), length);
        testing::internal::CaptureStderr();
        uint16_t status = Start(name);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, length <= 255 ? kStatusPlaying : kStatusFileError) << length << " characters";
        StopMusic();
    }
    fs::current_path(before);
}

// The manual tells the same limit.
TEST(MusicModuleName, TheManualGivesTheLongestName) {
    const std::vector<uint8_t> page = ReadBytes(KX_SOURCE_DIR "/dist/kretox-intro.6.in");
    const std::string text(page.begin(), page.end());
    EXPECT_NE(text.find("a name longer than " + std::to_string(kModuleNameMax) + " characters"), std::string::npos);
}

TEST_F(MusicPlayer, InterruptsEnabledOnlyWhenPlaybackStartsOrStops) {
    std::string path = Put("one.mod", OneNote());
    Cli();
    testing::internal::CaptureStderr();
    Start((dir_ / "missing.mod").string());
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(InterruptsEnabled()) << "a failed start";
    StopMusic();
    EXPECT_FALSE(InterruptsEnabled()) << "a stop with nothing playing";
    ASSERT_EQ(Start(path), kStatusPlaying);
    EXPECT_TRUE(InterruptsEnabled()) << "a start that plays";
    Cli();
    StopMusic();
    EXPECT_TRUE(InterruptsEnabled()) << "a stop of playing music";
    EXPECT_EQ(SoundRate(), 0u);
    EXPECT_EQ(PlayingDevice(), NoSound);
}

TEST_F(MusicPlayer, StopWithNothingPlayingChangesNothing) {
    std::string path = Put("one.mod", OneNote());
    StopMusic();
    StopMusic();
    EXPECT_EQ(PlayerCallCounts().stop, 2);
    EXPECT_EQ(Start(path), kStatusPlaying) << "a start after idle stops";
}

// A relative name missing here is found beside the program; an absolute one is used as given.
TEST_F(MusicPlayer, RelativeNameFoundBesideTheProgram) {
    fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / "music_beside_test.mod";
    WriteBytes(beside, OneNote());
    fs::create_directories(dir_);
    fs::path before = fs::current_path();
    fs::current_path(dir_);
    EXPECT_EQ(Start("music_beside_test.mod"), kStatusPlaying);
    StopMusic();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start((dir_ / "music_beside_test.mod").string()), kStatusFileError);
    testing::internal::GetCapturedStderr();
    fs::current_path(before);
    fs::remove(beside);
}

// What is no module file the player can play is refused before anything is held: one
// line with the name and the true reason, never a wait on a FIFO or a device.
TEST_F(MusicPlayer, WhatIsNoModuleFileIsRefusedWithItsReason) {
    std::vector<uint8_t> empty = OneNote();
    empty[950] = 0;
    // A sample 0xFF20 words long: within the heap, but more than the file holds.
    std::vector<uint8_t> boasting = OneNote();
    boasting[kSampleAt + 22] = 0xFF;
    std::vector<uint8_t> pastPatterns = OneNote();   // and the file as long as that would need
    pastPatterns[kOrdersAt + 1] = 128;
    pastPatterns.resize(kHeader + 129 * kPattern + kSquareBytes);
    std::vector<uint8_t> xm(400, 0);
    std::copy_n("Extended Module: ", 17, xm.begin());
    std::vector<uint8_t> s3m(2000, 0);
    std::copy_n("SCRM", 4, s3m.begin() + 44);
    ASSERT_EQ(mkfifo((dir_ / "fifo.mod").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder.mod");
    fs::create_symlink("loop.mod", dir_ / "loop.mod");
    struct Case {
        std::string name, reason;
    };
    std::vector<Case> cases = {
        {(dir_ / "fifo.mod").string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {(dir_ / "folder.mod").string(), "not a regular file"},
        {(dir_ / "loop.mod").string(), "cannot open: Too many levels of symbolic links"},
        {(dir_ / "absent.mod").string(), "cannot open: No such file or directory"},
        {Put("song.xm", xm), "not a ProTracker module (an XM module)"},
        {Put("song.s3m", s3m), "not a ProTracker module (an S3M module)"},
        {Put("empty.mod", empty), "its song is empty"},
        {Put("past.mod", pastPatterns), "its order table names a pattern above 127"},
        {Put("boasting.mod", boasting), "shorter than its header says"},
    };
    if (geteuid() != 0) {   // the superuser reads whatever the mode says
        cases.push_back({Put("locked.mod", OneNote()), "cannot open: Permission denied"});
        fs::permissions(cases.back().name, fs::perms::none);
    }
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Start(c.name), kStatusFileError) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string head = "music: " + c.name + ": " + c.reason, tail = "; playing no music\n";
        EXPECT_EQ(said.substr(0, head.size()), head) << said;
        EXPECT_GE(said.size(), head.size() + tail.size()) << said;
        EXPECT_EQ(said.substr(said.size() - std::min(said.size(), tail.size())), tail) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(HeapTaken(), 0u) << c.name;
    }
}

// A name refused where it is given, but found beside the program, is played from
// there, and a line says so.
TEST_F(MusicPlayer, ARefusedNameHereIsPlayedFromBesideTheProgramAndSaidSo) {
    const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / "music_fallback_test.mod";
    WriteBytes(beside, OneNote());
    fs::create_symlink("music_fallback_test.mod", dir_ / "music_fallback_test.mod");
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start("music_fallback_test.mod"), kStatusPlaying);
    const std::string said = testing::internal::GetCapturedStderr();
    fs::current_path(before);
    fs::remove(beside);
    EXPECT_EQ(said, "music: music_fallback_test.mod: cannot open: Too many levels of symbolic links; playing " +
                        beside.string() + " instead\n");
}

// A reset of the PC under playing music closes the line and empties the heap; the
// player notices and starts afresh instead of claiming it still plays.
TEST_F(MusicPlayer, PowerOnUnderPlayingMusic) {
    std::string path = Put("one.mod", OneNote());
    ASSERT_EQ(Start(path), kStatusPlaying);
    MachineReset(MachineSettings{});
    EXPECT_EQ(PlayingDevice(), NoSound);
    EXPECT_EQ(Start(path), kStatusPlaying);
    EXPECT_EQ(HeapTaken(), OneNote().size());
    PlayerReset();
    EXPECT_EQ(PlayerCallCounts().start, 0);
    EXPECT_EQ(PlayingDevice(), NoSound);
}

}   // namespace
