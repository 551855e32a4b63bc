// Gathers PNG pictures into one Windows icon file (.ico), each picture kept as PNG,
// which Windows takes for every size since Vista. The Windows build gives
// kretox-intro.exe the icons cut from the backdrop (make_icons) so.
//
// usage: icon_file OUTPUT.ico INPUT.png...
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kHeaderBytes = 6;
constexpr size_t kEntryBytes = 16;
constexpr size_t kWidthAt = 16;   // in a PNG: the IHDR chunk's width, then its height
constexpr size_t kSmallestPng = 24;
constexpr uint32_t kLargestSide = 256;   // an entry's side, where 0 stands for 256

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

uint32_t Big32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

}   // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_file OUTPUT.ico INPUT.png...\n");
        return 2;
    }
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const uint32_t width = bytes.size() >= kSmallestPng ? Big32(bytes, kWidthAt) : 0;
        const uint32_t height = bytes.size() >= kSmallestPng ? Big32(bytes, kWidthAt + 4) : 0;
        if (width == 0 || width != height || width > kLargestSide) {
            std::fprintf(stderr, "icon_file: %s is not a square PNG of at most 256 pixels\n", argv[i]);
            return 1;
        }
        pictures.push_back(std::move(bytes));
    }
    std::vector<uint8_t> out;
    Put16(out, 0);   // reserved
    Put16(out, 1);   // an icon, not a cursor
    Put16(out, uint32_t(pictures.size()));
    size_t offset = kHeaderBytes + kEntryBytes * pictures.size();
    for (const std::vector<uint8_t>& picture : pictures) {
        const uint32_t side = Big32(picture, kWidthAt);
        out.push_back(uint8_t(side == kLargestSide ? 0 : side));
        out.push_back(uint8_t(side == kLargestSide ? 0 : side));
        out.push_back(0);   // no palette
        out.push_back(0);   // reserved
        Put16(out, 1);      // colour planes
        Put16(out, 32);     // bits per pixel
        Put32(out, uint32_t(picture.size()));
        Put32(out, uint32_t(offset));
        offset += picture.size();
    }
    for (const std::vector<uint8_t>& picture : pictures) out.insert(out.end(), picture.begin(), picture.end());
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "icon_file: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
