// The files a capture claims, turned into the asked-for files or removed.
#include "host/capture/files.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "host/temporary_name.h"

namespace {

std::string Describe(const std::string& path, const char* what) {
    return "cannot " + std::string(what) + " '" + path + "': " + std::strerror(errno);
}

}   // namespace

std::string ClaimOutput(PendingFiles& files, const std::string& path) {
    std::string temporary = TemporaryNameFor(path, "partial");
    files.outputs.push_back({temporary, path});
    return temporary;
}

std::string ClaimScratch(PendingFiles& files, const std::string& path, std::string_view tag) {
    files.scratch.push_back(TemporaryNameFor(path, tag));
    return files.scratch.back();
}

bool EnsureDirectory(PendingFiles& files, const std::string& path, std::string& error) {
    struct stat status = {};
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return true;
        errno = ENOTDIR;
        error = Describe(path, "write frames into");
        return false;
    }
    if (mkdir(path.c_str(), 0777) != 0) {
        error = Describe(path, "make the directory");
        return false;
    }
    files.madeDirectories.push_back(path);
    return true;
}

bool CommitFiles(PendingFiles& files, std::string& error) {
    for (const std::string& name : files.scratch) std::remove(name.c_str());
    files.scratch.clear();
    for (size_t i = 0; i < files.outputs.size(); ++i) {
        const PendingFiles::Entry& entry = files.outputs[i];
        if (std::rename(entry.temporary.c_str(), entry.final.c_str()) != 0) {
            error = Describe(entry.final, "write");
            files.outputs.erase(files.outputs.begin(), files.outputs.begin() + long(i));
            return false;
        }
    }
    files.outputs.clear();
    files.madeDirectories.clear();
    return true;
}

void DiscardFiles(PendingFiles& files) {
    for (const std::string& name : files.scratch) std::remove(name.c_str());
    for (const PendingFiles::Entry& entry : files.outputs) std::remove(entry.temporary.c_str());
    for (auto it = files.madeDirectories.rbegin(); it != files.madeDirectories.rend(); ++it) {
        rmdir(it->c_str());
    }
    files = PendingFiles{};
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = Describe(path, "write");
        return false;
    }
    bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) {
        error = Describe(path, "write");
        std::remove(path.c_str());
        return false;
    }
    return true;
}
