// Reading the pictures in assets/: 320x200 PNGs, 8-bit indexed, with a 256-entry palette
// whose 6-bit DAC components are stored as (c << 2) | (c >> 4). Used by the build's
// tools (embed_pictures, make_icons), never by the programs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kIndexedWidth = 320;
constexpr int kIndexedHeight = 200;
constexpr int kIndexedPaletteEntries = 256;

struct IndexedPicture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kIndexedWidth * kIndexedHeight);
    std::vector<uint8_t> palette = std::vector<uint8_t>(kIndexedPaletteEntries * 3);   // 0..63
};

// False with `problem` set to a phrase that follows the file name ("is 10x10, must
// be 320x200") when the file cannot be opened or is not such a picture.
bool ReadIndexedPicture(const std::string& path, IndexedPicture& picture, std::string& problem);
