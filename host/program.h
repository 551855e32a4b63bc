// What a program is to the hosts, and what each host back end does with one.
//
// A program is an entry like main's, run as the stand-in PC's processor: it returns its
// exit code and never ends the process itself. A back end (window/, headless/, web/)
// runs it: it powers the PC on (MachineReset), defines the PC's hooks (pc/host_link.h)
// to show or keep what the PC shows, runs the program until it returns or the PC halts
// it (MachineHalted), and gives back the exit code. A program links exactly one back end.
// What back ends share lives beside this header: frame_image.h (a shown frame kept),
// render.h (frames as RGB pictures), png_file.h (pictures as PNG files), output_file.h
// (files made new and written whole), typed_text.h (typed characters and function
// keys as PC keys), text_screen.h (the text screen left in the terminal),
// end_signals.h (Ctrl+C and kill), cp437.h (the PC's characters), path_names.h (a
// path's folder and name), version.h (what --version prints).
#pragma once

using ProgramEntry = int (*)(int argc, const char* const* argv);
