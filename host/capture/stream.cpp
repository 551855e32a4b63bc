#include "host/capture/stream.h"

#include <algorithm>
#include <cstring>
#include "host/output_file.h"

namespace {

// Each write ends where a piece of the file ends: the kernel then fills whole blocks
// of its page cache, where a write that ends inside one costs it a third more for the
// same bytes. Larger pieces let it take larger blocks, which it is slower to find and
// clear on a busy machine.
constexpr size_t kPieceBytes = 1 << 17;

bool WriteFront(OutputStream& stream, size_t count, std::string& error) {
    std::string why;
    const bool written = WriteAll(stream.output->descriptor, stream.pending.get(), count, why);
    stream.pendingBytes -= count;
    if (stream.pendingBytes > 0) std::memmove(stream.pending.get(), stream.pending.get() + count, stream.pendingBytes);
    if (!written) error = CannotWrite(stream.output->given, why);
    return written;
}

}   // namespace

uint8_t* StreamRoom(OutputStream& stream, size_t count) {
    if (stream.pendingBytes + count > stream.room) {
        // Not made with value-initialisation: every byte is written before it is read.
        const size_t room = std::max({stream.pendingBytes + count, 2 * stream.room, 2 * kPieceBytes});
        std::unique_ptr<uint8_t[]> larger(new uint8_t[room]);
        if (stream.pendingBytes > 0) std::memcpy(larger.get(), stream.pending.get(), stream.pendingBytes);
        stream.pending = std::move(larger);
        stream.room = room;
    }
    return stream.pending.get() + stream.pendingBytes;
}

bool StreamAdded(OutputStream& stream, size_t count, std::string& error) {
    stream.pendingBytes += count;
    stream.put += count;
    if (stream.pendingBytes < kPieceBytes) return true;
    // The bytes past the last piece boundary wait for the next piece.
    const uint64_t end = uint64_t(std::max<off_t>(stream.output->start, 0)) + stream.put;
    return WriteFront(stream, stream.pendingBytes - size_t(end % kPieceBytes), error);
}

bool StreamPut(OutputStream& stream, const void* bytes, size_t count, std::string& error) {
    if (count > 0) std::memcpy(StreamRoom(stream, count), bytes, count);
    return StreamAdded(stream, count, error);
}

bool StreamFlush(OutputStream& stream, std::string& error) { return WriteFront(stream, stream.pendingBytes, error); }
