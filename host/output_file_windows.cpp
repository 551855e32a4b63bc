// Windows descriptors block in their own call: a write waits there, and a pipe whose
// reader went fails it.
#include "host/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

bool WriteAll(int descriptor, const void* bytes, size_t count, std::string& why) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    size_t done = 0;
    while (done < count) {
        const int wrote = _write(descriptor, at + done, unsigned(std::min<size_t>(count - done, INT_MAX)));
        if (wrote > 0) {
            done += size_t(wrote);
            continue;
        }
        why = wrote == 0 ? "nothing was written" : std::strerror(errno);
        return false;
    }
    return true;
}

int CreateNewFile(const std::string& path, bool alsoRead) {
    return open(path.c_str(), (alsoRead ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_BINARY | O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}
