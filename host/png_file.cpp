// PNG files through libpng's simplified interface, written under a temporary name and
// renamed into place.
#include "host/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "host/temporary_name.h"

namespace {

// A new file under a temporary name beside `path`. Made with the usual permissions
// (0666 less the umask), which the picture then keeps.
FILE* OpenTemporaryBeside(const std::string& path, std::string& temporary) {
    temporary = TemporaryNameFor(path, "partial");
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        close(descriptor);
        std::remove(temporary.c_str());
    }
    return file;
}

// Writes the PNG stream; libpng's simplified interface reports through `png.message`.
bool WritePngStream(FILE* file, const RgbImage& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGB;
    // Captures write thousands of frames; fast compression costs little size on these flat pictures.
    png.flags = PNG_IMAGE_FLAG_FAST;
    const bool written = png_image_write_to_stdio(&png, file, 0, image.rgb.data(), 0, nullptr) != 0;
    if (!written) error = png.message;
    png_image_free(&png);
    return written;
}

}   // namespace

bool WritePng(const std::string& path, const RgbImage& image, std::string& error) {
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
    if (std::fflush(file) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        std::remove(temporary.c_str());
        error = path + ": " + why;
    }
    return ok;
}
