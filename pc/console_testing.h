// What tests reach inside the console library.
#pragma once
#include <cstdint>
#include <string_view>

// The pure conversion ConsoleReadInteger applies to the run it found.
int32_t ParseConsoleInteger(std::string_view run);
