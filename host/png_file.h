// Pictures as PNG files, for the window's snapshots, kretox-capture and the tests.
#pragma once
#include <string>
#include "host/picture.h"

// Writes a PNG; false with `error` set on failure (nothing left under `path`).
bool WritePng(const std::string& path, const RgbImage& image, std::string& error);
