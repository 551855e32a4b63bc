// The page table and its change-over.
#include "effects/text_pages.h"

#include "effects/backdrop_motion.h"
#include "effects/show_palettes.h"
#include "effects/testing.h"
#include "screen/glyphs.h"
#include "screen/video.h"

// Page 1 is a frame of ten-character lines; its fourth line puts a double-quote glyph
// under each letter of the name above.
const std::string_view TextPages[kPageCount][kPageLines] = {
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

int16_t PageTimer = 0;
uint16_t CurrentPage = 0;

static std::string_view PageLine(uint16_t page, int line) { return TextPages[page][line - 1]; }

void DrawFirstPage() {
    for (int line = 1; line <= kPageLines; ++line) DrawTextLine(LineTop(line), PageLine(0, line));
}

// One animation step made visible at once, in the middle of a pass.
static void StepAndShow() {
    BackdropStep();
    UploadPalette(WorkPalette);
}

void ChangePage(uint16_t from, uint16_t to) {
    for (int line = 1; line <= kPageLines; ++line) {
        StepAndShow();
        EraseTextLine(LineTop(line), PageLine(from, line));
        StepAndShow();
        DrawTextLine(LineTop(line), PageLine(to, line));
    }
}

void TickPages() {
    ++PageTimer;
    if (PageTimer <= kPageShowPasses) return;
    PageTimer = 0;
    const uint16_t from = CurrentPage;
    CurrentPage = uint16_t((CurrentPage + 1) % kPageCount);
    ChangePage(from, CurrentPage);
}
