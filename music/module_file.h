// Finding the module file and reading it into the PC's heap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t kModuleNameMax = 255;   // the driver's longest name

enum class ModuleReadResult : uint8_t { kRead, kFileError, kOutOfMemory };

struct ModuleRead {
    ModuleReadResult result = ModuleReadResult::kRead;
    uint8_t* image = nullptr;   // a heap block (HeapTake) of `bytes`, owned by the caller
    uint32_t bytes = 0;
};

// Reads exactly the bytes the header counts, never more, and only from a regular file
// (never a FIFO or a device, which could hold the read for good). On failure nothing is
// held and one line on standard error says what failed and why; a name refused where it
// was given but found in a later place is played from there, with a line saying so.
ModuleRead ReadModuleFile(std::string_view name);

// The path of the file ReadModuleFile would read for `name` (the first place holding a
// regular file), or empty when there is none: what a program writing files must not
// write over.
std::string ModuleFileFor(std::string_view name);
