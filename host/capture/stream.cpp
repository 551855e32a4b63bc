/*
 * Bytes pile up until 65536 or more are pending, then go out together; the shorter rest at the end
 * needs a StreamFlush from the caller.
 */
#include "host/capture/stream.h"

#include <cstring>
#include "host/output_file.h"

namespace {

constexpr size_t kPieceBytes = 1 << 16;

}   // namespace

bool StreamPut(OutputStream& stream, const void* bytes, size_t count, std::string& error) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    stream.pending.insert(stream.pending.end(), at, at + count);
    stream.put += count;
    return stream.pending.size() < kPieceBytes || StreamFlush(stream, error);
}

bool StreamFlush(OutputStream& stream, std::string& error) {
    std::string why;
    const bool written = WriteAll(stream.output->descriptor, stream.pending.data(), stream.pending.size(), why);
    // Emptied after a failed write too, so those bytes are not tried again.
    stream.pending.clear();
    if (!written) error = CannotWrite(stream.output->given, why);
    return written;
}
