#include "host/window/display_probe.h"

std::vector<const char*> DisplayDrivers(std::string&) { return {"windows"}; }

// The GPU path draws through GL, and tells a software rasteriser by GL's own name of
// it; Windows' GL is often the system's software one, or none, and the window draws
// into its surface instead, which Windows' desktop composes.
bool GpuCanBeThere() { return false; }
