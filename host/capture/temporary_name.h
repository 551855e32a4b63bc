// The one rule for kretox-capture's temporary files. A file that must appear whole or
// not at all is written under a temporary name beside its own (so that renaming it into
// place stays on one file system) and renamed when complete.
#pragma once
#include <sys/types.h>
#include <string>
#include <string_view>

// A name beside `path`: hidden, unique among this process's temporary names and other
// processes', ending in path's own extension (ffmpeg picks the format by it):
// "dir/a.mp4" with tag "partial" gives "dir/.a.mp4.partial-PID-N.mp4".
std::string TemporaryNameFor(const std::string& path, std::string_view tag);

// The process whose working file `name` (a base name) is by the rule above, for the
// tags of files that are only ever working copies ("partial", "chunk", "chunks",
// "sound", "video"; not "previous", which can be the only copy of a replaced file
// during a commit); 0 for any other name.
pid_t WorkingFileOwner(std::string_view name);
// Removes from `folder` the working files (and the series' folders) of processes that
// no longer exist, as a capture killed by SIGKILL leaves them; the count removed.
int RemoveDeadWorkingFiles(const std::string& folder);
