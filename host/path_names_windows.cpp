// Windows takes '\' as well as '/' between a path's parts, and a folder may begin with
// a drive ("C:\").
#include "host/path_names.h"

namespace {

constexpr char kSeparators[] = "/\\";

// The length of a root the folder keeps its separator in: "\" or "C:\".
size_t RootLength(std::string_view path) {
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\')) return 3;
    return path.size() >= 1 && (path[0] == '/' || path[0] == '\\') ? 1 : 0;
}

}   // namespace

std::string BaseName(std::string_view path) {
    const size_t slash = path.find_last_of(kSeparators);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
    const size_t slash = path.find_last_of(kSeparators);
    if (slash == std::string_view::npos) return ".";
    const size_t root = RootLength(path);
    return std::string(slash + 1 <= root ? path.substr(0, root) : path.substr(0, slash));
}
