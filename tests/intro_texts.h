// The intro's own texts, written out here letter for letter as the original shows them,
// not taken from the program: a wrong letter, a lost blank or a swapped line in the
// program's tables then fails the tests that compare screens with these.
#pragma once
#include <string_view>

namespace intro_texts {

// The sound menu, one entry per line; the title's fifth byte is code page 437's
// inverted exclamation mark.
constexpr std::string_view kMenu[] = {
    "KRET\xADX Intro",
    "------------",
    "",
    "F1 -PC Speaker     (10000 kHz)",
    "F2 -PC Speaker     (20000 kHz)",
    "F3 -SoundBlaster   (10000 kHz)",
    "F4 -SoundBlaster   (20000 kHz)",
    "F5 -D/A Wandler    (10000 kHz)",
    "F6 -D/A Wandler    (20000 kHz)",
    "F7 -Disney Source  (10000 kHz)",
    "F8 -Disney Source  (20000 kHz)",
    "F9 -PC Speaker     (????? kHz)",
    "F10-SoundBlaster   (????? kHz)",
    "ESC-No Sound",
    "",
    "Press F1-F10 or ESC...",
};

// The rate prompts of F9 and F10, each ending in a blank behind which the digits appear.
constexpr std::string_view kRatePromptF9 = "Enter Sample-Frequence (<=44000 kHz): ";
constexpr std::string_view kRatePromptF10 = "Enter Sample-Frequence (<=20000 kHz): ";

constexpr std::string_view kCredit = "Intro by: Jalvin Morrek of Kretox * Version 1.3";
constexpr std::string_view kSkipped = "Intro skipped !!!";

// The ten pages, six lines each. The greeting names of pages 6 and 7 and the tag of
// page 1's fifth line are this port's own choice; every other line is the original's.
constexpr std::string_view kPages[10][6] = {
    {"PRESENTS", "WELCOME", "---------------", "", "PC INTRO BY", "JALVIN MORREK"},
    {"[[[[[[[[[[", "[ KRETOX [", "[  1994  [", "[ \"\"\"\"\"\" [", "[ BY KTX [", "[[[[[[[[[["},
    {"", "CREDITS", "------", "CODING BY", "JALVIN", ""},
    {"", "CREDITS", "------", "GFX BY", "JALVIN", ""},
    {"", "CREDITS", "------", "MUSIC", "RIPPED", ""},
    {"", "CREDITS", "------", "IDEA FROM AN", "AMIGA DEMO", ""},
    {"", "SPECIAL GREETINGS", "----------------", "THE VELOQUIN CREW", "ORBIT ZANDERS", ""},
    {"", "NORMAL GREETINGS", "---------------", "KLYMAX DIVISION", "NULLPUNKT 44", ""},
    {"", "INFO", "-------", "CODED 1994", "ON 486 DX50", ""},
    {"", "BYE BYE", "------", "PRESS ANY", "KEY", ""},
};

}   // namespace intro_texts
