// The libpng reader behind ReadIndexedPicture.
#include "tools/build/indexed_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// Undoes the widening (c << 2) | (c >> 4) by dropping the two copied low bits: 33 is stored as
// 134, and 134 >> 2 is 33 again.
constexpr int kDacShift = 2;   // an 8-bit PNG component back to the DAC's 6 bits
// KeepPngError gets only a bare pointer, so the buffer behind it must hold at least this many
// bytes.
constexpr size_t kProblemSize = 160;

// libpng's complaint becomes our message; it then unwinds to DecodePicture's setjmp.
void KeepPngError(png_structp png, png_const_charp message) {
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), kProblemSize, "is not a readable PNG file (%s)", message);
    // libpng requires an error handler not to return, so control has to leave by this jump.
    png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// The libpng part: no C++ objects with destructors live across setjmp here. Leaves
// a reason in problem and returns false when the file is not a picture we can read.
bool DecodePicture(std::FILE* file, uint8_t* pixels, uint8_t* palette, char* problem) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, problem, KeepPngError, IgnorePngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        std::snprintf(problem, kProblemSize, "cannot be read: out of memory");
        // Also reached when png itself is null, which libpng's destroy call accepts.
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_bytep rows[kIndexedHeight];
    // Zero on the first pass; nonzero when KeepPngError jumps back, with the reason already in
    // problem. Neither png nor info is reassigned in between, so both are still valid to free.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    png_colorp entries = nullptr;
    int count = 0;
    // Without a palette chunk the count is 0, which the check on the entry count below refuses.
    if (png_get_PLTE(png, info, &entries, &count) == 0) count = 0;
    // Must come before any row is read: rows and the caller's pixels are sized for exactly this
    // picture.
    if (width != kIndexedWidth || height != kIndexedHeight) {
        std::snprintf(problem, kProblemSize, "is %ux%u, must be %dx%d", unsigned(width), unsigned(height),
                      kIndexedWidth, kIndexedHeight);
    } else if (colourType != PNG_COLOR_TYPE_PALETTE || depth != 8) {
        std::snprintf(problem, kProblemSize, "has colour type %d, bit depth %d; must be 8-bit indexed (3, 8)",
                      colourType, depth);
    } else if (count != kIndexedPaletteEntries) {
        std::snprintf(problem, kProblemSize, "has a palette of %d entries, must have %d", count,
                      kIndexedPaletteEntries);
    } else {
        for (int i = 0; i < kIndexedPaletteEntries; ++i) {
            palette[3 * i] = entries[i].red >> kDacShift;
            palette[3 * i + 1] = entries[i].green >> kDacShift;
            palette[3 * i + 2] = entries[i].blue >> kDacShift;
        }
        // libpng decodes straight into the caller's buffer; row 2 starts at byte 640.
        for (int y = 0; y < kIndexedHeight; ++y) rows[y] = pixels + y * kIndexedWidth;
        png_read_image(png, rows);
        // Reads on to the end of the file's chunks, so an error there still fails the call, after
        // pixels and palette were filled.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
}

}   // namespace

// On failure picture may be partly overwritten; problem changes only on failure.
bool ReadIndexedPicture(const std::string& path, IndexedPicture& picture, std::string& problem) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        problem = "cannot be opened";
        return false;
    }
    char reason[kProblemSize] = "";
    bool ok = DecodePicture(file, picture.pixels.data(), picture.palette.data(), reason);
    std::fclose(file);
    if (!ok) problem = reason;
    return ok;
}
