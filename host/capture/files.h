// The files a capture writes. Every destination is claimed before the run starts, so
// one that cannot be written fails the capture at once, not at the end of a long run;
// and the files appear only when the whole capture succeeded.
//
// A name that is a regular file, or nothing yet, is written under a temporary name
// beside it (temporary_name.h) and renamed over it at the end; a symbolic link is
// followed, and the file it leads to is replaced so, the link kept. A name that is
// something else (a device, a FIFO, a terminal, /dev/stdout, a process substitution)
// is written in place, as the output is made. Destinations are told apart as files,
// not as names, so two outputs can never be one file. On failure the temporary files
// are removed, and so are the directories the capture made; a commit that fails half
// way puts back what it had replaced. Messages name the path the user gave.
#pragma once
#include <sys/types.h>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// What a destination is, to tell two of them apart: the file itself, or, for one that
// is yet to be made, its folder and its name there.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;   // empty for a file that exists
};

struct Output {
    std::string given;       // as the user gave it: every message names it
    std::string target;      // the file replaced: `given`, or where its links lead
    std::string temporary;   // written here and renamed to `target`; empty: in place
    std::string previous;    // during the commit: the replaced file, kept until the end
    FileIdentity identity;
    int descriptor = -1;     // open for writing from the claim to the commit
    bool seekable = false;   // its first bytes can be written again at the end
    off_t start = 0;         // where its bytes begin (a stream that was already written to)
};

// The --png series: frames written into a hidden folder inside its directory, and moved
// out of it at the end.
struct Series {
    std::string directory;   // as given; empty: no series
    std::string hidden;
    FileIdentity identity;   // the directory's
    bool madeDirectory = false;
    std::vector<int64_t> frames;   // those written, in order
    size_t moved = 0;              // during the commit: how many of them are in place
};

// A file the run reads, which no output may be.
struct Input {
    std::string given;
    FileIdentity identity;
};
// The capture's name, which its working files carry (the list of a video's chunks names
// them) and its messages begin with.
constexpr char kCaptureName[] = "kretox-capture";

struct PendingFiles {
    std::vector<Input> inputs;
    std::deque<Output> outputs;   // claimed before the run: they stay where they are
    Series series;
    std::vector<std::string> scratch;   // working files, removed in every case
    std::string scratchFolder;          // made for the working files of an output written in place
};

// The one line a destination that cannot be written gives, naming it as the user did.
std::string CannotWrite(const std::string& given, const std::string& why);

// Notes the file at `path` (none when empty or missing) as one the run reads, named in
// messages as `given`; claimed before any output.
void ClaimInput(PendingFiles& files, const std::string& path, const std::string& given);
// Claims the destination `given` and opens it for writing (waiting, as long as no end
// signal comes, for a FIFO's reader); nullptr with `error` set when it cannot be
// written, or is a file another output already claimed.
Output* ClaimOutput(PendingFiles& files, const std::string& given, std::string& error);
// Claims the directory of the --png series, made (one level) when missing.
bool ClaimSeries(PendingFiles& files, const std::string& directory, std::string& error);
// How many files of the series' names in its directory are of no frame this run
// wrote (an earlier, longer run's): they stay, and are told of.
size_t FramesOfOtherRuns(const Series& series);
// The file a frame of the series is written to, and the name messages give it.
std::string SeriesFile(const Series& series, int64_t frame);
std::string SeriesName(const Series& series, int64_t frame);
// A working file named for `output` (or `name`, when given, in place of the output's
// own name), beside its target, or in a folder of the capture's own when it is written
// in place; removed when the capture ends.
bool ClaimScratch(PendingFiles& files, const Output& output, std::string_view tag, std::string& path,
                  std::string& error, std::string_view name = {});

// Whether an output is the file standard output writes to: then nothing else may go there.
bool WritesStandardOutput(const PendingFiles& files);

// Writes `bytes` at the output's start again (a header whose sizes are known at the end).
bool RewriteStart(const Output& output, const void* bytes, size_t count, std::string& error);

bool CommitFiles(PendingFiles& files, std::string& error);
void DiscardFiles(PendingFiles& files);
