// The files a capture claims, turned into the asked-for files or removed.
#include "host/capture/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include "host/capture/temporary_name.h"
#include "host/end_signals.h"
#include "host/output_file.h"
#include "host/path_names.h"

namespace {

// Follow looks at one place more than this, so a path through exactly 40 links still resolves and
// a 41st link ends in ELOOP.
constexpr int kMostLinks = 40;       // the kernel's own limit on a path's links
constexpr int kReaderLookMs = 100;   // how often a FIFO is tried for a reader
constexpr mode_t kNewFolderMode = 0777;
// Drops the file-type bits of st_mode, which fchmod does not take: 0100644 becomes 0644.
constexpr mode_t kModeBits = 07777;
constexpr char kSeriesPattern[] = "frame-%06" PRId64 ".png";

// The number N when `path` is one of this process's own descriptors as /proc shows
// them (/dev/stdout, /dev/fd/N and /proc/self/fd/N all come to this); else -1.
int OwnDescriptorAt(const std::string& path) {
    char folder[PATH_MAX];
    // Only the folder is resolved, not the whole path: /proc/self/fd/1 is itself a link, and
    // resolving it would lose the number. The folder /proc/self/fd becomes /proc/PID/fd, which is
    // compared with this process's own below.
    if (realpath(FolderOf(path).c_str(), folder) == nullptr) return -1;
    const std::string own = "/proc/" + std::to_string(getpid()) + "/fd";
    const std::string name = BaseName(path);
    if (folder != own || name.empty() || name.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(name.c_str());
}

// Where `given` leads through its symbolic links, each relative one read from its
// link's folder; stops at one of the process's own descriptors.
struct Destination {
    // The path reached so far. It is meaningful only while `error`, an errno value, is 0;
    // `ownDescriptor` stays -1 for anything but a descriptor of this process.
    std::string target;
    int ownDescriptor = -1;
    int error = 0;
};

// Goes one link per turn instead of calling realpath on the whole path, because the last file may
// not exist yet and because the walk has to stop at a descriptor. The descriptor test comes before
// lstat: the links in /proc/PID/fd may read as text such as "pipe:[123]", which is no path to
// follow.
Destination Follow(const std::string& given) {
    Destination where{given};
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        where.ownDescriptor = OwnDescriptorAt(where.target);
        if (where.ownDescriptor >= 0) return where;
        struct stat status {};
        if (lstat(where.target.c_str(), &status) != 0) {
            // ENOENT is no error here, as the capture may make the file; others, such as a folder
            // that may not be searched, are reported.
            if (errno != ENOENT) where.error = errno;
            return where;   // a file yet to be made
        }
        if (!S_ISLNK(status.st_mode)) return where;
        // Links in /proc can report a size of 0, so PATH_MAX stands in for it. readlink adds no
        // terminating zero, hence the string built from `length` below.
        std::vector<char> link(size_t(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
        const ssize_t length = readlink(where.target.c_str(), link.data(), link.size());
        if (length < 0) {
            where.error = errno;
            return where;
        }
        const std::string to(link.data(), size_t(length));
        where.target = to.front() == '/' ? to : FolderOf(where.target) + "/" + to;
    }
    where.error = ELOOP;
    return where;
}

// `given` cannot be written, for the reason errno `code` names.
bool ReportCannotWrite(std::string& error, const std::string& given, int code) {
    error = CannotWrite(given, std::strerror(code));
    return false;
}

// A FIFO is opened once it has a reader: as `cat > fifo` would, but a wait that an end
// signal ends. Non-blocking, so that a reader that stops reading cannot hold a write.
bool OpenInPlace(Output& output, bool fifo, std::string& error) {
    for (;;) {
        output.descriptor = open(output.target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (output.descriptor >= 0) return true;
        if (!fifo || errno != ENXIO) return ReportCannotWrite(error, output.given, errno);
        if (WaitUnlessSignalled(-1, 0, kReaderLookMs) == Readiness::Signalled) {
            error = CannotWrite(output.given, EndedBySignal(PeekEndSignal()));
            return false;
        }
    }
}

// One of the process's own descriptors. A regular file behind it (standard output sent
// to a file) is written through a copy of the descriptor, sharing its place in the
// file; anything else is opened anew, so that making it non-blocking touches nothing
// the shell shares.
bool OpenOwnDescriptor(Output& output, int own, std::string& error) {
    struct stat status {};
    if (fstat(own, &status) != 0) return ReportCannotWrite(error, output.given, errno);
    if (!S_ISREG(status.st_mode)) {
        output.descriptor = open(output.target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (output.descriptor < 0) output.descriptor = fcntl(own, F_DUPFD_CLOEXEC, 0);   // a socket, say
    } else {
        output.descriptor = fcntl(own, F_DUPFD_CLOEXEC, 0);
        output.start = lseek(output.descriptor, 0, SEEK_CUR);
        output.seekable = output.start >= 0 && (fcntl(output.descriptor, F_GETFL) & O_APPEND) == 0;
    }
    if (output.descriptor < 0) return ReportCannotWrite(error, output.given, errno);
    output.identity = {status.st_dev, status.st_ino, ""};
    return true;
}

// A regular file or nothing yet: a temporary file beside the target, with the mode of
// the file it replaces.
bool OpenTemporary(Output& output, const struct stat* replaced, std::string& error) {
    RemoveDeadWorkingFiles(FolderOf(output.target));
    output.temporary = TemporaryNameFor(output.target, "partial");
    output.descriptor = CreateNewFile(output.temporary);
    if (output.descriptor < 0) {
        output.temporary.clear();
        return ReportCannotWrite(error, output.given, errno);
    }
    if (replaced != nullptr) fchmod(output.descriptor, replaced->st_mode & kModeBits);
    output.seekable = true;
    return true;
}

// All three parts must agree. Two hard links to one file match by inode with both names empty;
// a.wav and ./a.wav, neither made yet, match by their folder's inode and the name "a.wav".
bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode && a.name == b.name;
}

// The identity of a target, existing or yet to be made (then its folder must exist).
bool IdentifyTarget(Output& output, const struct stat* existing, std::string& error) {
    if (existing != nullptr) {
        output.identity = {existing->st_dev, existing->st_ino, ""};
        return true;
    }
    struct stat folder {};
    if (stat(FolderOf(output.target).c_str(), &folder) != 0) return ReportCannotWrite(error, output.given, errno);
    if (!S_ISDIR(folder.st_mode)) return ReportCannotWrite(error, output.given, ENOTDIR);
    output.identity = {folder.st_dev, folder.st_ino, BaseName(output.target)};
    return true;
}

// A name the series gives a frame: frame-NNNNNN.png, with more digits from frame
// 1000000 on (and then no leading zero).
bool IsSeriesName(const std::string& name) {
    constexpr size_t kDigitsAt = sizeof "frame-" - 1, kFewestDigits = 6;
    constexpr std::string_view kEnd = ".png";
    if (name.compare(0, kDigitsAt, "frame-") != 0) return false;
    const size_t digitsEnd = std::min(name.find_first_not_of("0123456789", kDigitsAt), name.size());
    const size_t digits = digitsEnd - kDigitsAt;
    return digits >= kFewestDigits && (digits == kFewestDigits || name[kDigitsAt] != '0') &&
           name.compare(digitsEnd, std::string::npos, kEnd) == 0;
}

// Two outputs that are one file would overwrite each other, and an output that is an
// input would overwrite what the run reads.
bool CheckUnclaimed(const PendingFiles& files, const Output& output, std::string& error) {
    for (const Input& input : files.inputs) {
        if (!SameFile(input.identity, output.identity)) continue;
        error = "'" + output.given + "' is the module '" + input.given + "' that the run reads";
        return false;
    }
    for (const Output& other : files.outputs) {
        if (!SameFile(other.identity, output.identity)) continue;
        error = "'" + output.given + "' and '" + other.given + "' are the same file";
        return false;
    }
    const Series& series = files.series;
    if (!series.directory.empty() && output.identity.device == series.identity.device &&
        output.identity.inode == series.identity.inode && IsSeriesName(output.identity.name)) {
        error = "'" + output.given + "' is a name of the --png series in '" + series.directory + "'";
        return false;
    }
    return true;
}

// The path's bytes are UTF-8 on every system, which a plain string is not taken as on
// all of them.
bool RemoveTree(const std::string& path) {
    std::error_code ignored;
    const std::u8string name(reinterpret_cast<const char8_t*>(path.data()), path.size());
    return std::filesystem::remove_all(std::filesystem::path(name), ignored) != static_cast<std::uintmax_t>(-1);
}

// Renames `temporary` over `target`, keeping the file it replaces as `previous` (a
// second link to it where the file system allows, else the file itself).
bool Replace(const std::string& temporary, const std::string& target, const std::string& previous, std::string& why) {
    struct stat status {};
    const bool replacing = lstat(target.c_str(), &status) == 0;
    // A second link leaves the target under its name until the rename below swaps in the new file
    // in one step. Where links are refused the old file is moved aside, and the target is missing
    // for a moment.
    if (replacing && link(target.c_str(), previous.c_str()) != 0 &&
        std::rename(target.c_str(), previous.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    why = std::strerror(errno);
    // The target is gone only when the old file was moved aside and not linked, so only then is it
    // moved back. After a link the target never left, and just the extra name has to go.
    if (replacing && lstat(target.c_str(), &status) != 0) std::rename(previous.c_str(), target.c_str());
    if (replacing) unlink(previous.c_str());
    return false;
}

// Puts back what Replace replaced: the previous file, or nothing at all.
void Restore(const std::string& target, const std::string& previous) {
    struct stat status {};
    // Replace leaves no `previous` when the target did not exist before, so its absence means that
    // the new file is to be removed.
    if (lstat(previous.c_str(), &status) == 0) {
        std::rename(previous.c_str(), target.c_str());
    } else {
        unlink(target.c_str());
    }
}

// The replaced frames are kept in the hidden folder, for example as previous-frame-000042.png, so
// removing that folder after a good commit clears them all at once.
std::string SeriesPrevious(const Series& series, int64_t frame) {
    return series.hidden + "/previous-" + BaseName(SeriesFile(series, frame));
}

// `moved` goes up only after a frame is in place, so on failure it is exactly the number of frames
// UndoCommit has to restore. Without a series the list is empty and this succeeds.
bool CommitSeries(Series& series, std::string& error) {
    for (; series.moved < series.frames.size(); ++series.moved) {
        const int64_t frame = series.frames[series.moved];
        std::string why;
        if (!Replace(SeriesFile(series, frame), SeriesName(series, frame), SeriesPrevious(series, frame), why)) {
            error = CannotWrite(SeriesName(series, frame), why);
            return false;
        }
    }
    return true;
}

bool CommitOutputs(std::deque<Output>& outputs, size_t& done, std::string& error) {
    for (; done < outputs.size(); ++done) {
        Output& output = outputs[done];
        // An output written in place already has its bytes where they belong. Its `previous` stays
        // empty too, so UndoCommit passes over it.
        if (output.temporary.empty()) continue;
        // Set even if no file is there to be replaced: a `previous` that is not empty marks the
        // output as renamed, and Restore finds out which case it was.
        output.previous = TemporaryNameFor(output.target, "previous");
        std::string why;
        if (!Replace(output.temporary, output.target, output.previous, why)) {
            output.previous.clear();
            error = CannotWrite(output.given, why);
            return false;
        }
        // The temporary name no longer exists after the rename, so DiscardFiles must not look for
        // it.
        output.temporary.clear();
    }
    return true;
}

// Undoes the renames made, newest first.
void UndoCommit(PendingFiles& files, size_t outputsDone) {
    for (size_t i = outputsDone; i-- > 0;) {
        Output& output = files.outputs[i];
        if (!output.previous.empty()) Restore(output.target, output.previous);
        output.previous.clear();
    }
    Series& series = files.series;
    for (size_t i = series.moved; i-- > 0;) {
        Restore(SeriesName(series, series.frames[i]), SeriesPrevious(series, series.frames[i]));
    }
    series.moved = 0;
}

bool CloseAll(PendingFiles& files, std::string& error) {
    bool closed = true;
    for (Output& output : files.outputs) {
        if (output.descriptor < 0) continue;
        if (close(output.descriptor) != 0 && closed) closed = ReportCannotWrite(error, output.given, errno);
        output.descriptor = -1;
    }
    return closed;
}

// Clears both names as it goes, so the second call, when DiscardFiles follows a failed commit,
// does nothing.
void RemoveScratch(PendingFiles& files) {
    for (const std::string& name : files.scratch) unlink(name.c_str());
    files.scratch.clear();
    if (!files.scratchFolder.empty()) RemoveTree(files.scratchFolder);
    files.scratchFolder.clear();
}

}   // namespace

std::string CannotWrite(const std::string& given, const std::string& why) {
    return "cannot write '" + given + "': " + why;
}

void ClaimInput(PendingFiles& files, const std::string& path, const std::string& given) {
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0) return;
    files.inputs.push_back({given, {status.st_dev, status.st_ino, ""}});
}

Output* ClaimOutput(PendingFiles& files, const std::string& given, std::string& error) {
    Output output;
    output.given = given;
    const Destination where = Follow(given);
    if (where.error != 0) {
        ReportCannotWrite(error, given, where.error);
        return nullptr;
    }
    output.target = where.target;
    struct stat status {};
    const bool exists = where.ownDescriptor < 0 && stat(output.target.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        ReportCannotWrite(error, given, EISDIR);
        return nullptr;
    }
    const bool inPlace = where.ownDescriptor >= 0 || (exists && !S_ISREG(status.st_mode));
    if (where.ownDescriptor >= 0) {
        if (!OpenOwnDescriptor(output, where.ownDescriptor, error)) return nullptr;
    } else if (!IdentifyTarget(output, exists ? &status : nullptr, error)) {
        return nullptr;
    }
    if (!CheckUnclaimed(files, output, error)) {
        if (output.descriptor >= 0) close(output.descriptor);
        return nullptr;
    }
    if (where.ownDescriptor < 0) {
        const bool opened = inPlace ? OpenInPlace(output, S_ISFIFO(status.st_mode), error)
                                    : OpenTemporary(output, exists ? &status : nullptr, error);
        if (!opened) return nullptr;
    }
    files.outputs.push_back(output);
    return &files.outputs.back();
}

bool ClaimSeries(PendingFiles& files, const std::string& directory, std::string& error) {
    Series& series = files.series;
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0) {
        if (errno != ENOENT || mkdir(directory.c_str(), kNewFolderMode) != 0 || stat(directory.c_str(), &status) != 0) {
            error = "cannot make the directory '" + directory + "': " + std::strerror(errno);
            return false;
        }
        series.madeDirectory = true;
    } else if (!S_ISDIR(status.st_mode)) {
        error = "cannot write frames into '" + directory + "': " + std::strerror(ENOTDIR);
        return false;
    }
    series.directory = directory;
    series.identity = {status.st_dev, status.st_ino, ""};
    RemoveDeadWorkingFiles(directory);
    // The frames' own folder proves the directory writable before the run.
    series.hidden = TemporaryNameFor(directory + "/frames", "partial");
    if (mkdir(series.hidden.c_str(), kNewFolderMode) == 0) return true;
    error = "cannot write frames into '" + directory + "': " + std::strerror(errno);
    series.hidden.clear();
    return false;
}

size_t FramesOfOtherRuns(const Series& series) {
    if (series.directory.empty()) return 0;
    std::set<std::string> written;
    for (int64_t frame : series.frames) written.insert(BaseName(SeriesFile(series, frame)));
    size_t others = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(series.directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (IsSeriesName(name) && written.count(name) == 0) ++others;
    }
    return others;
}

// The pattern pads to six digits, so frame 42 is frame-000042.png. The buffer has room for twelve
// digits, and snprintf would cut a longer name short.
std::string SeriesFile(const Series& series, int64_t frame) {
    char name[sizeof "frame-000000000000.png"];
    std::snprintf(name, sizeof name, kSeriesPattern, frame);
    return series.hidden + "/" + name;
}

std::string SeriesName(const Series& series, int64_t frame) {
    return series.directory + "/" + BaseName(SeriesFile(series, frame));
}

bool ClaimScratch(PendingFiles& files, const Output& output, std::string_view tag, std::string& path,
                  std::string& error, std::string_view name) {
    const std::string base = name.empty() ? BaseName(output.target) : std::string(name);
    if (!output.temporary.empty()) {
        path = TemporaryNameFor(name.empty() ? output.target : FolderOf(output.target) + "/" + base, tag);
    } else {
        if (files.scratchFolder.empty()) {
            const char* base = std::getenv("TMPDIR");
            const std::string folder = base != nullptr && *base != '\0' ? base : "/tmp";
            std::string pattern = folder + "/kretox-capture-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr) {
                error = "cannot make a working folder in '" + folder + "' for '" + output.given +
                        "': " + std::strerror(errno);
                return false;
            }
            files.scratchFolder = pattern;
        }
        path = TemporaryNameFor(files.scratchFolder + "/" + base, tag);
    }
    files.scratch.push_back(path);
    return true;
}

bool WritesStandardOutput(const PendingFiles& files) {
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0) return false;
    const FileIdentity standardOutput{status.st_dev, status.st_ino, ""};
    for (const Output& output : files.outputs) {
        if (SameFile(output.identity, standardOutput)) return true;
    }
    return false;
}

bool RewriteStart(const Output& output, const void* bytes, size_t count, std::string& error) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    for (size_t done = 0; done < count;) {
        const ssize_t wrote = pwrite(output.descriptor, at + done, count - done, output.start + off_t(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return ReportCannotWrite(error, output.given, wrote < 0 ? errno : EIO);
        done += size_t(wrote);
    }
    return true;
}

// Files are closed before the first rename, so a late write error leaves every target as it was.
// After false, call DiscardFiles and do not commit again: outputs already renamed have lost their
// temporary names and would be passed over.
bool CommitFiles(PendingFiles& files, std::string& error) {
    RemoveScratch(files);
    if (!CloseAll(files, error)) return false;
    size_t outputsDone = 0;
    if (!CommitSeries(files.series, error) || !CommitOutputs(files.outputs, outputsDone, error)) {
        UndoCommit(files, outputsDone);
        return false;
    }
    // The replaced files are dropped only once every rename has succeeded, since until then
    // UndoCommit may need them.
    for (Output& output : files.outputs) {
        if (!output.previous.empty()) unlink(output.previous.c_str());
    }
    if (!files.series.hidden.empty()) RemoveTree(files.series.hidden);
    files = PendingFiles{};
    return true;
}

// Also serves after a failed commit, where it removes the temporary files not yet renamed. Bytes
// already written in place cannot be taken back.
void DiscardFiles(PendingFiles& files) {
    RemoveScratch(files);
    std::string ignored;
    CloseAll(files, ignored);
    for (const Output& output : files.outputs) {
        if (!output.temporary.empty()) unlink(output.temporary.c_str());
    }
    Series& series = files.series;
    if (!series.hidden.empty()) RemoveTree(series.hidden);
    // Comes after the hidden folder is gone, as rmdir removes only an empty directory. For the
    // same reason a directory that has received other files stays.
    if (series.madeDirectory) rmdir(series.directory.c_str());
    files = PendingFiles{};
}
