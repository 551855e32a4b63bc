// What finding and opening the module file asks of the system.
#pragma once
#include <filesystem>

// The folder the running program's file is in; empty when the system does not say.
std::filesystem::path ProgramFolder();
// `path` opened for reading, as a file descriptor; -1 with errno set when it cannot be.
// A FIFO's open does not wait for a writer.
int OpenForReading(const std::filesystem::path& path);
