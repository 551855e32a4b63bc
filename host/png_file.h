// Pictures as PNG files, for the window's snapshots, kretox-capture and the tests.
#pragma once
#include <string>
#include "host/render.h"

// Writes the picture's PNG to an open descriptor (host/output_file.h), which stays open;
// false with `why` set (the system's reason when a write failed).
bool WritePngTo(int descriptor, const RgbImage& image, std::string& why);
// Writes the picture's PNG into the file just made at `path` and open as `descriptor`,
// or, when that is -1, into a file made new there (CreateNewFile), and closes it; false
// with `why` set to the reason, and the file made for it removed.
bool WritePngFile(const std::string& path, int descriptor, const RgbImage& image, std::string& why);
