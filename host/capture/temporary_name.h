// The one rule for kretox-capture's temporary files. A file that must appear whole or
// not at all is written under a temporary name beside its own (so that renaming it into
// place stays on one file system) and renamed when complete.
#pragma once
#include <string>
#include <string_view>

// A name beside `path`: hidden, unique among this process's temporary names and other
// processes', ending in path's own extension (ffmpeg picks the format by it):
// "dir/a.mp4" with tag "partial" gives "dir/.a.mp4.partial-PID-N.mp4".
std::string TemporaryNameFor(const std::string& path, std::string_view tag);
