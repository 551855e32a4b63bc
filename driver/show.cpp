// The show's order of steps and its frame loop, paced by the vertical retrace.
#include "driver/show.h"

#include <cstring>

#include "driver/credit.h"
#include "driver/music_setup.h"
#include "driver/testing.h"
#include "effects/backdrop_motion.h"
#include "effects/fades.h"
#include "effects/retrace.h"
#include "effects/show_palettes.h"
#include "effects/text_pages.h"
#include "music/player.h"
#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/interrupt_flag.h"
#include "pc/memory.h"
#include "screen/embedded_pictures.h"
#include "screen/glyphs.h"
#include "screen/video.h"

constexpr int kExitAfterShow = 0;

SoundChoice Choice;

static bool HasSound() { return Choice.device != NoSound; }

static void ClearFrameBuffer() { std::memset(FrameBuffer(), 0, kFrameBufferBytes); }

// Everything is drawn while every colour is black, so nothing of it is seen before the
// fade-in; the glyphs are cut from the sheet before the backdrop covers it.
void PrepareScreen() {
    VideoInit();   // whatever it reports, the show goes on
    SetVideoMode(kModeGraphics256);
    ClearFrameBuffer();
    BlackPalette.fill(0);
    UploadPalette(BlackPalette);
    std::memcpy(FrameBuffer(), FontSheet, kFrameBufferBytes);
    CaptureGlyphs();
    std::memcpy(FrameBuffer(), Backdrop, kFrameBufferBytes);
    DrawFirstPage();
    WorkPalette = BackdropPalette;
    SkyCounter = 0;
    SwayAngle = 0.0;
    SwayOffset = 0.0;
}

static void StartShow() {
    FadeIn();
    PageTimer = 0;
    CurrentPage = 0;
    if (HasSound()) {
        StartMusic(MusicControl, Choice.device, Choice.rate, MusicControl.SkipVolumeSlides, MusicControl.EndMode,
                   ModuleName);
    }
    Sti();
}

// One pass per retrace until a key waits; a key is seen only at the end of a pass.
static void RunFrames() {
    do {
        TickPages();
        BackdropStep();
        WaitRetrace();
        UploadPalette(WorkPalette);
    } while (!ConsoleKeyWaiting());
}

static void EndShow() {
    ConsoleReadKey();   // the key that ended the show; its value does not matter
    Cli();
    if (HasSound()) StopMusic();
    FadeOut();
    ClearFrameBuffer();
    ConsoleTextMode3();
    ConsoleClear();
    ConsoleWriteLine(kCreditLine);
    Sti();
}

int RunShow() {
    PrepareScreen();
    StartShow();
    RunFrames();
    EndShow();
    return kExitAfterShow;
}
