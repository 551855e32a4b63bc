// Ctrl+F5: the picture on screen saved as a numbered PNG, at the 4:3 size.
#pragma once
#include "host/render.h"

// Saves the picture in the current folder and says where (or why not) on standard
// error, under the program's name.
void SaveSnapshot(const RgbImage& picture, const char* programName);
