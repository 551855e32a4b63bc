// The sound output: an SDL audio device that follows the PC's sound line, opened at
// the line's rate while it is open and pulling its samples on SDL's audio thread.
#pragma once

// Called from the window's loop: opens, reopens or closes the device when the line's
// rate changed. Without a device the show runs silent, and this says so once on
// standard error, under the program's name.
void FollowSoundLine(const char* programName);
// Closes the device, if open.
void CloseSound();
