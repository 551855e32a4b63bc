// What the PC shows, as RGB pictures, and PNG files of them.
#include "host/picture.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <cstring>
#include "host/console_font.h"
#include "pc/bios_video.h"

namespace {

constexpr int kGraphicsWidth = 320;
constexpr int kGraphicsHeight = 200;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextWidth = kTextColumns * kConsoleGlyphWidth;    // 640
constexpr int kTextHeight = kTextRows * kConsoleGlyphHeight;     // 400
// Lines count from 0 at the top of the 16-line cell, so the cursor covers its two lowest lines.
constexpr int kCursorFirstLine = 14;   // the underline cursor of the BIOS's default shape
constexpr int kCursorLastLine = 15;
constexpr int k4By3Width = 1280;
constexpr int k4By3Height = 960;

constexpr int kForegroundBits = 0x0F;
constexpr int kBackgroundShift = 4;
constexpr int kBackgroundBits = 0x07;   // bit 7 is blink, which a still shows steady

struct Rgb {
    uint8_t r, g, b;
};

// The 16 text colours of the CGA, which the EGA and VGA keep in text mode.
constexpr Rgb kTextColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// A 6-bit DAC component as 8 bits, so that 63 becomes 255.
uint8_t Widen(uint8_t component) {
    // The mask drops the two bits above a DAC component. Repeating the component's top two bits at
    // the bottom spreads 0..63 over the whole of 0..255: 32 gives 128 | 2 = 130, and 0 stays 0.
    const uint8_t c = component & 0x3F;
    return uint8_t((c << 2) | (c >> 4));
}

// The caller keeps x and y inside the picture; nothing is checked here. In a 640-wide picture, x 3
// of row 2 starts at byte (2 * 640 + 3) * 3 = 3849.
void PutPixel(RgbImage& image, int x, int y, Rgb colour) {
    uint8_t* at = &image.rgb[(size_t(y) * image.width + x) * 3];
    at[0] = colour.r;
    at[1] = colour.g;
    at[2] = colour.b;
}

// Gives a black picture whose `rgb` holds exactly width * height * 3 bytes, the size WritePng
// insists on.
RgbImage MakeImage(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.assign(size_t(width) * height * 3, 0);
    return image;
}

// Each of the 64,000 bytes at `memory` is a palette index, and `dac` holds three components for an
// index: pixel value 5 takes its colour from bytes 15 to 17. An index may be as high as 255, so
// `dac` must reach 768 bytes.
RgbImage RenderGraphics(const uint8_t* memory, const uint8_t* dac) {
    RgbImage image = MakeImage(kGraphicsWidth, kGraphicsHeight);
    for (int i = 0; i < kGraphicsWidth * kGraphicsHeight; ++i) {
        const uint8_t* entry = dac + 3 * memory[i];
        image.rgb[3 * i + 0] = Widen(entry[0]);
        image.rgb[3 * i + 1] = Widen(entry[1]);
        image.rgb[3 * i + 2] = Widen(entry[2]);
    }
    return image;
}

// The low four bits of the attribute choose the foreground and bits 4 to 6 the background: 0x1E is
// yellow (14) on blue (1), and 0x9E looks the same.
void DrawCell(RgbImage& image, int row, int column, uint8_t character, uint8_t attribute, bool cursorHere) {
    const Rgb foreground = kTextColours[attribute & kForegroundBits];
    const Rgb background = kTextColours[(attribute >> kBackgroundShift) & kBackgroundBits];
    const uint8_t* glyph = kConsoleFont[character];
    for (int line = 0; line < kConsoleGlyphHeight; ++line) {
        const bool cursorLine = cursorHere && line >= kCursorFirstLine && line <= kCursorLastLine;
        for (int x = 0; x < kConsoleGlyphWidth; ++x) {
            // The glyph row's highest bit is its leftmost pixel. On a cursor line all eight pixels
            // count as set, so the cursor takes the character's foreground colour and hides the
            // glyph there.
            const bool set = cursorLine || (glyph[line] & (0x80 >> x));
            PutPixel(image, column * kConsoleGlyphWidth + x, row * kConsoleGlyphHeight + line,
                     set ? foreground : background);
        }
    }
}

// A cursor position outside the 80 by 25 grid matches no cell, so the text is then drawn without a
// cursor.
RgbImage RenderText(const uint8_t* memory, int cursorRow, int cursorColumn, bool cursorOn) {
    RgbImage image = MakeImage(kTextWidth, kTextHeight);
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            // A cell is two bytes, the character and then its attribute: row 1, column 2 starts at
            // byte 2 * 82 = 164.
            const uint8_t* cell = memory + 2 * (row * kTextColumns + column);
            const bool cursorHere = cursorOn && row == cursorRow && column == cursorColumn;
            DrawCell(image, row, column, cell[0], cell[1], cursorHere);
        }
    }
    return image;
}

// Numbers the temporary files of this process, so that threads never share one.
std::atomic<unsigned> TemporaryCount{0};

// A new file beside `path`, so that the rename onto it stays on one file system. Made
// with the usual permissions (0666 less the umask), which the picture then keeps.
FILE* OpenTemporaryBeside(const std::string& path, std::string& temporary) {
    // The process id keeps two processes that write the same path apart: the first picture of
    // process 42 for "a.png" goes to "a.png.partial-42-0".
    temporary = path + ".partial-" + std::to_string(getpid()) + "-" + std::to_string(TemporaryCount++);
    // O_EXCL makes the open fail when that name is already there, so a file left by an earlier
    // process is not overwritten.
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    // Once this succeeds the stream owns the descriptor, and fclose closes both. Until then the
    // descriptor has to be closed by hand.
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        close(descriptor);
        std::remove(temporary.c_str());
    }
    return file;
}

// Writes the PNG stream; libpng's simplified interface reports through `png.message`.
bool WritePngStream(FILE* file, const RgbImage& image, std::string& error) {
    // libpng expects this structure zeroed, with the version filled in, before it is handed over.
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGB;
    // Captures write thousands of frames; fast compression costs little size on these flat pictures.
    png.flags = PNG_IMAGE_FLAG_FAST;
    // The zeros and the null say that the samples are 8-bit already, that rows follow each other
    // without padding, and that RGB has no colour map.
    const bool written = png_image_write_to_stdio(&png, file, 0, image.rgb.data(), 0, nullptr) != 0;
    if (!written) error = png.message;
    png_image_free(&png);
    return written;
}

}  // namespace

// A mode other than kModeGraphics256 is drawn as text. The palette matters to graphics alone, the
// cursor arguments to text alone.
RgbImage RenderShown(uint8_t mode, const uint8_t* memory, const uint8_t* dac, int cursorRow, int cursorColumn,
                     bool cursorOn) {
    if (mode == kModeGraphics256) return RenderGraphics(memory, dac);
    return RenderText(memory, cursorRow, cursorColumn, cursorOn);
}

RgbImage ScaleNearest(const RgbImage& source, int width, int height) {
    // Besides refusing sizes that make no picture, this keeps zero out of the divisors below. The
    // empty result is one that WritePng turns down.
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return RgbImage{};
    RgbImage scaled = MakeImage(width, height);
    for (int y = 0; y < height; ++y) {
        // Rounding down keeps the index inside the source: from 200 rows to 960, row 959 reads
        // 191800 / 960 = 199, the last. The product is formed in 64 bits so that large sizes do
        // not overflow an int.
        const int sourceY = int(int64_t(y) * source.height / height);
        for (int x = 0; x < width; ++x) {
            const int sourceX = int(int64_t(x) * source.width / width);
            const uint8_t* from = &source.rgb[(size_t(sourceY) * source.width + sourceX) * 3];
            uint8_t* to = &scaled.rgb[(size_t(y) * width + x) * 3];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return scaled;
}

// A 320x200 picture grows 4 times across and 4.8 times down, so its rows are repeated four or five
// times.
RgbImage ScaleTo4By3(const RgbImage& source) { return ScaleNearest(source, k4By3Width, k4By3Height); }

// The picture goes into a temporary file that is renamed onto `path` at the end, so a reader of
// `path` does not meet a half-written one. `why` keeps the reason of the first step that failed.
bool WritePng(const std::string& path, const RgbImage& image, std::string& error) {
    // libpng takes the pixel count from the width and height, so a shorter `rgb` would be read
    // past its end.
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() != size_t(image.width) * image.height * 3) {
        error = path + ": the picture is empty or its size does not match its pixels";
        return false;
    }
    std::string temporary;
    FILE* file = OpenTemporaryBeside(path, temporary);
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::string why;
    bool ok = WritePngStream(file, image, why);
    // The flush and the close run even after a failed write, since the stream must be closed
    // either way; testing `ok` keeps their errors from replacing the first reason.
    if (std::fflush(file) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    // The rename waits until the close has succeeded, and then replaces a picture already at
    // `path`.
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        // Whichever step failed, an older picture under `path` stays as it was.
        std::remove(temporary.c_str());
        error = path + ": " + why;
    }
    return ok;
}
