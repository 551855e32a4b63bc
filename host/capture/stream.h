// An output's bytes as the capture makes them, gathered and written a piece at a time
// (host/output_file.h), so that an output of any length holds no more than a piece or
// two. The bytes can be made in place, at the end of what waits: StreamRoom, then
// StreamAdded for as many as were made.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include "host/capture/files.h"

struct OutputStream {
    const Output* output = nullptr;   // where the bytes go
    std::unique_ptr<uint8_t[]> pending;
    size_t pendingBytes = 0, room = 0;
    uint64_t put = 0;   // bytes put so far, written or pending
};

// Where `count` more bytes are to be made, after those pending; valid until the next call.
uint8_t* StreamRoom(OutputStream& stream, size_t count);
// False with `error` set (naming the output) once a write failed.
bool StreamAdded(OutputStream& stream, size_t count, std::string& error);
bool StreamPut(OutputStream& stream, const void* bytes, size_t count, std::string& error);
bool StreamFlush(OutputStream& stream, std::string& error);
