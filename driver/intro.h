// The intro's program entry: start-up, the sound menu, the show. Returns the exit code
// (0 after the show, 1 when skipped); it never ends the process itself.
#pragma once

int IntroMain(int argc, const char* const* argv);
