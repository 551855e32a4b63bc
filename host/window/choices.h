// What the user chose for the window through the environment (the command line is the
// program's own): KRETOX_PACING=exact|display and KRETOX_SCALE=sharp|nearest. Read once,
// at start-up, on the window's thread.
#pragma once
#include "host/window/pacing.h"
#include "host/window/scaler.h"

struct WindowChoices {
    Pacing pacing = Pacing::Exact;
    Scaling scaling = Scaling::SharpBilinear;
};

// The value of KRETOX_PACING, of KRETOX_SCALE: unset or empty is the first word (exact,
// sharp bilinear); false for a word that is not theirs.
bool ParsePacing(const char* text, Pacing& pacing);
bool ParseScaling(const char* text, Scaling& scaling);

// A value that is not one of the words leaves the default, with one line on standard
// error that names the program, the variable and the words it takes.
WindowChoices ReadWindowChoices(const char* programName);
