// An output's bytes as the capture makes them, gathered and written a piece at a time
// (host/output_file.h), so that an output of any length holds no more than one piece.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "host/capture/files.h"

struct OutputStream {
    const Output* output = nullptr;   // where the bytes go
    std::vector<uint8_t> pending;
    uint64_t put = 0;   // bytes put so far, written or pending
};

// False with `error` set (naming the output) once a write failed.
bool StreamPut(OutputStream& stream, const void* bytes, size_t count, std::string& error);
bool StreamFlush(OutputStream& stream, std::string& error);
