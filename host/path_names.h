// A file's path split at its last '/', as the window names itself from argv[0] and
// kretox-capture finds the folders and names of its outputs.
#pragma once
#include <string>
#include <string_view>

// What follows the last '/': "dir/a.png" gives "a.png", "a.png" itself, "dir/" nothing.
std::string BaseName(std::string_view path);
// The base name's last '.' and what follows it: "d/a.b.mp4" gives ".mp4", and a name
// that is only an extension is one too (".mp4" gives ".mp4"); "d.x/a" nothing.
std::string ExtensionOf(std::string_view path);
// What comes before the last '/': "dir/a.png" gives "dir", "/a.png" gives "/", and a
// name without a '/' is in the current folder, ".".
std::string FolderOf(std::string_view path);
