// What tests reach inside the Ctrl+F5 snapshot.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

// A snapshot's file, made and open for writing.
struct SnapshotFile {
    std::filesystem::path path;
    int descriptor = -1;
};

// Makes the first of kretox-001.png .. kretox-999.png that is not yet in `folder`. The
// name is claimed by making the file (create-exclusive), so two programs saving at
// once never take one name. Empty when all are taken, or the folder refuses (`why`).
std::optional<SnapshotFile> ClaimSnapshotFile(const std::filesystem::path& folder, std::string& why);
