// Linux takes '/' alone between a path's parts.
#include "host/path_names.h"

std::string BaseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    // Cutting before a slash at index 0 would leave an empty string, so the root keeps its one
    // character; "a//b" gives "a/".
    return std::string(slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
}
