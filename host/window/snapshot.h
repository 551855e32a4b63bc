// Ctrl+F5: the picture on screen saved as a numbered PNG, at the 4:3 size.
#pragma once
#include <filesystem>
#include <optional>
#include "host/picture.h"

// The first of kretox-001.png .. kretox-999.png not yet in `folder`.
std::optional<std::filesystem::path> FreeSnapshotName(const std::filesystem::path& folder);

// Saves the picture in the current folder and says where (or why not) on standard
// error, under the program's name.
void SaveSnapshot(const RgbImage& picture, const char* programName);
