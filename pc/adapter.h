// The display adapters the PC can have fitted; the video BIOS answers as the fitted one.
#pragma once
#include <cstdint>

enum class Adapter : uint8_t { Vga, Ega, Cga, Hercules };
