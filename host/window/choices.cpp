#include "host/window/choices.h"

#include <cstdio>
#include <cstdlib>

namespace {

void TellIgnored(const char* programName, const char* name, const char* value, const char* words) {
    std::fprintf(stderr, "%s: %s=%s is not one of %s; the first is used\n", programName, name, value, words);
}

}   // namespace

WindowChoices ReadWindowChoices(const char* programName) {
    WindowChoices choices;
    const char* pacing = std::getenv("KRETOX_PACING");
    if (!ParsePacing(pacing, choices.pacing)) TellIgnored(programName, "KRETOX_PACING", pacing, "exact, display");
    const char* scaling = std::getenv("KRETOX_SCALE");
    if (!ParseScaling(scaling, choices.scaling)) TellIgnored(programName, "KRETOX_SCALE", scaling, "sharp, nearest");
    return choices;
}
