// What a path's parts are is the system's (path_names_*.cpp); what follows is the same
// on every system.
#include "host/path_names.h"

std::string ExtensionOf(std::string_view path) {
    const std::string base = BaseName(path);
    const size_t dot = base.rfind('.');
    return dot == std::string::npos ? "" : base.substr(dot);
}
