// The files a capture writes appear only when the whole capture succeeded: each is
// written under a temporary name beside its own (host/temporary_name.h) and renamed at
// the end; on failure the temporary files are removed, and so are the directories the
// capture made.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct PendingFiles {
    struct Entry {
        std::string temporary, final;
    };
    std::vector<Entry> outputs;                 // renamed by CommitFiles
    std::vector<std::string> scratch;           // removed by both CommitFiles and DiscardFiles
    std::vector<std::string> madeDirectories;   // removed by DiscardFiles, innermost last
};

// The temporary name to write `path` under.
std::string ClaimOutput(PendingFiles& files, const std::string& path);
// A working file beside `path` that never outlives the capture.
std::string ClaimScratch(PendingFiles& files, const std::string& path, std::string_view tag);
// Makes the directory (one level) unless it exists; false with `error` set.
bool EnsureDirectory(PendingFiles& files, const std::string& path, std::string& error);

bool CommitFiles(PendingFiles& files, std::string& error);
void DiscardFiles(PendingFiles& files);

bool WriteWholeFile(const std::string& path, const void* data, size_t size, std::string& error);
