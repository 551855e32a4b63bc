// Ctrl+F5: the picture on screen saved as a numbered PNG, at the 4:3 size.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include "host/picture.h"

// A snapshot's file, made and open for writing.
struct SnapshotFile {
    std::filesystem::path path;
    int descriptor = -1;
};

// Makes the first of kretox-001.png .. kretox-999.png that is not yet in `folder`. The
// name is claimed by making the file (create-exclusive), so two programs saving at
// once never take one name. Empty when all are taken, or the folder refuses (`why`).
std::optional<SnapshotFile> ClaimSnapshotFile(const std::filesystem::path& folder, std::string& why);

// Saves the picture in the current folder and says where (or why not) on standard
// error, under the program's name.
void SaveSnapshot(const RgbImage& picture, const char* programName);
