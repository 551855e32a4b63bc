#include "host/window/display_probe.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kGraphicsDevices = "/dev/dri";   // the kernel's GPU device nodes

}   // namespace

// Probing Wayland with no compositor prints to standard error: each is tried only
// where its variable names a display. KMSDRM needs none.
std::vector<const char*> DisplayDrivers(std::string& why) {
    std::vector<const char*> drivers;
    if (std::getenv("DISPLAY")) drivers.push_back("x11");
    if (std::getenv("WAYLAND_DISPLAY")) drivers.push_back("wayland");
    if (drivers.empty()) why = "no display (DISPLAY is not set)";
    drivers.push_back("KMSDRM");
    return drivers;
}

// Only a machine with a graphics device node can have a GPU for GL.
bool GpuCanBeThere() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kGraphicsDevices, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
}
