// PNG files through libpng, its output handed to WriteAll, so that a failed write is
// told with the system's reason.
#include "host/png_file.h"

#include <png.h>
#include <unistd.h>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>
#include "host/output_file.h"

namespace {

constexpr size_t kOutputBufferBytes = 1 << 16;
// Captures write thousands of frames: no row filters and light compression (libpng's
// "fast" choice) cost little size on these flat pictures.
constexpr int kCompressionLevel = 3;

// Where libpng's bytes go: gathered into larger writes, and the first failure kept.
struct PngOutput {
    int descriptor = -1;
    std::vector<uint8_t> pending;
    std::string why;   // the write's failure, or libpng's own message
};

bool Flush(PngOutput& output) {
    if (output.pending.empty() || !output.why.empty()) return output.why.empty();
    const bool written = WriteAll(output.descriptor, output.pending.data(), output.pending.size(), output.why);
    output.pending.clear();
    return written;
}

void TakeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto& output = *static_cast<PngOutput*>(png_get_io_ptr(png));
    output.pending.insert(output.pending.end(), data, data + length);
    if (output.pending.size() >= kOutputBufferBytes && !Flush(output)) png_error(png, "write failed");
}

void FlushNothing(png_structp) {}

void TellError(png_structp png, png_const_charp message) {
    auto& output = *static_cast<PngOutput*>(png_get_error_ptr(png));
    if (output.why.empty()) output.why = message;
    std::longjmp(png_jmpbuf(png), 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// The header, the rows and the end; libpng jumps back here on any failure.
bool Encode(png_structp png, png_infop info, const RgbImage& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kCompressionLevel);
    png_write_info(png, info);
    const size_t rowBytes = size_t(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(image.rgb.data() + size_t(y) * rowBytes));
    }
    png_write_end(png, info);
    return true;
}

bool WellFormed(const RgbImage& image) {
    return image.width > 0 && image.height > 0 && image.rgb.size() == size_t(image.width) * image.height * 3;
}

}   // namespace

bool WritePngTo(int descriptor, const RgbImage& image, std::string& why) {
    if (!WellFormed(image)) {
        why = "the picture is empty or its size does not match its pixels";
        return false;
    }
    PngOutput output;
    output.descriptor = descriptor;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, TellError, IgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = info != nullptr;
    if (written) {
        png_set_write_fn(png, &output, TakeBytes, FlushNothing);
        written = Encode(png, info, image) && Flush(output);
    }
    png_destroy_write_struct(&png, &info);
    if (!written) why = output.why.empty() ? "libpng could not start" : output.why;
    return written;
}

bool WritePngFile(const std::string& path, int descriptor, const RgbImage& image, std::string& why) {
    if (descriptor < 0) descriptor = CreateNewFile(path);
    if (descriptor < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool written = WritePngTo(descriptor, image, why);
    if (close(descriptor) != 0 && written) {
        why = std::strerror(errno);
        written = false;
    }
    if (!written) unlink(path.c_str());
    return written;
}
