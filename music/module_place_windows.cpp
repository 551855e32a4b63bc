/*
 * Asks Windows for the program's own path and opens files as C runtime descriptors.
 */
#include "music/module_place.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <string>

std::filesystem::path ProgramFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        if (length == 0) return {};
        // A path cut short returns the full buffer size, so retry doubled: 260, then 520.
        if (length < name.size()) return std::filesystem::path(name.substr(0, length)).parent_path();
        name.resize(name.size() * 2);
    }
}

// Without _O_BINARY, CR LF pairs would shrink and a 1Ah byte could end the read.
int OpenForReading(const std::filesystem::path& path) { return _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT); }
