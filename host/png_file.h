// Pictures as PNG files, for the window's snapshots, kretox-capture and the tests.
#pragma once
#include <string>
#include "host/picture.h"

// Writes the picture's PNG to an open descriptor (host/write_all.h); false with
// `error` set to why (the system's reason when a write failed).
bool WritePngTo(int descriptor, const RgbImage& image, std::string& error);
// Writes a PNG file; false with `error` set, naming the path, on failure (nothing left
// under `path`).
bool WritePng(const std::string& path, const RgbImage& image, std::string& error);
