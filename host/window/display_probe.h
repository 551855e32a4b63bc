// What the system tells of its displays before SDL's video starts.
#pragma once
#include <string>
#include <vector>

// The video drivers worth trying when the user named none, in order; `why` says why
// none may serve, for when they all fail.
std::vector<const char*> DisplayDrivers(std::string& why);

// Whether a GPU can be there for the window to draw through: where none can (a virtual
// X server, a machine without one), trying costs a software GL's threads, memory and
// start-up time for nothing.
bool GpuCanBeThere();
