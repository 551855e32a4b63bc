/*
 * Creates output files and writes whole buffers to descriptors, blocking or not, waiting for a
 * full one in a way that an end signal can break off.
 */
#include "host/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include "host/end_signals.h"

namespace {

constexpr mode_t kNewFileMode = 0666;

}   // namespace

bool WriteAll(int descriptor, const void* bytes, size_t count, std::string& why) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    size_t done = 0;
    while (done < count) {
        const ssize_t wrote = write(descriptor, at + done, count - done);
        if (wrote > 0) {
            // A write may take only part, so the next goes on from there.
            done += size_t(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitUnlessSignalled(descriptor, POLLOUT, -1) != Readiness::Signalled) continue;
            // Peeked, not taken, so the host can still find the signal noted.
            why = EndedBySignal(PeekEndSignal());
            return false;
        }
        why = wrote == 0 ? "nothing was written" : std::strerror(errno);
        return false;
    }
    return true;
}

int CreateNewFile(const std::string& path, bool alsoRead) {
    // O_EXCL makes the open fail when the path exists, so no file is overwritten.
    return open(path.c_str(), (alsoRead ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
}
