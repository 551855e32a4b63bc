#include "host/window/host.h"

#include <SDL.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include "host/end_signals.h"
#include "host/path_names.h"
#include "host/text_screen.h"
#include "host/typed_text.h"
#include "host/window/audio.h"
#include "host/window/choices.h"
#include "host/window/display_loss.h"
#include "host/window/keys.h"
#include "host/window/mailbox.h"
#include "host/window/monitor.h"
#include "host/window/pacing.h"
#include "host/window/priority.h"
#include "host/window/snapshot.h"
#include "host/window/timeline.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/crt_clock.h"
#include "pc/host_link.h"
#include "pc/machine.h"
#include "pc/outside_names.h"

namespace {

// The window thread waits for each CRT frame to be posted and then takes the events
// that came. It never waits inside SDL: on X11 an event that arrives during SDL's wait
// makes SDL send its window a wake-up message on a second connection, and when a key
// ends the program at once the window can be gone before the server reads it; Xlib
// answers that error by ending the process, losing the exit code and the text screen.
constexpr int64_t kNanosPerSecond = 1000000000;
constexpr Uint32 kIgnoredCloseMs = 1000;   // a close the show has not answered in this long ends the run
// A program that has not ended this long after the PC was asked to halt it is stuck in
// a call the PC cannot end; the process then ends without it.
constexpr Uint32 kUnansweredHaltMs = 2000;
constexpr Uint32 kWaitStepMs = 10;
// With the window system's events to wake it, the window sleeps until a frame comes,
// but looks at the time this often (an unanswered halt, the sound line).
constexpr auto kLongestSleep = std::chrono::milliseconds(250);

// ---- shared with the PC's thread
std::atomic<bool> ProgramEnded{false};
int ExitCode = 0;         // the program's, written before ProgramEnded is set
std::string HaltReason;   // why the PC halted the program, if it did so for a fault

// ---- the window's thread
std::string ProgramName;   // for messages, printable
int EventSource = -1;      // MonitorEventSource's
FrameImage Newest;         // the newest frame taken from the mailbox
bool FrameSeen = false;
int64_t ShownNumber = -1;     // Newest's number, once FrameSeen
bool CloseAsked = false;      // a close or signal came during mode 13h
Uint32 CloseAskedTicks = 0;   // when the first of them came
bool HaltAsked = false;       // the PC was asked to halt the program
Uint32 HaltAskedTicks = 0;
// The key whose press the window kept (Alt+Enter's Enter, Ctrl+F5's F5) while it is held:
// its repeats stay the window's even once Alt or Ctrl is let go first.
SDL_Scancode KeptKey = SDL_SCANCODE_UNKNOWN;
PresentPlan Plan;         // how the CRT's frames meet the display's refreshes
RefreshCount Refreshes;   // where the presents wait for the retrace (Plan.refreshHz is a rate)

void RunProgram(ProgramEntry program, int argc, const char* const* argv) {
    try {
        ExitCode = program(argc, argv);
    } catch (const MachineHalted& halted) {
        ExitCode = halted.exitCode;
        HaltReason = halted.why;
    }
    ProgramEnded.store(true);
}

void AskToHalt() {
    if (!HaltAsked) HaltAskedTicks = SDL_GetTicks();
    HaltAsked = true;
    MachineRequestHalt(kExitClosedEarly);
}

// Window closed, Ctrl+C, SIGTERM or SIGHUP: at the menu the run ends, during the show it is
// the key that ends the show. If the show does not answer, a later close ends the run.
void AskToEnd() {
    if (!FrameSeen || Newest.mode != kModeGraphics256) return AskToHalt();
    const Uint32 now = SDL_GetTicks();
    if (CloseAsked && now - CloseAskedTicks >= kIgnoredCloseMs) return AskToHalt();
    if (!CloseAsked) CloseAskedTicks = now;
    CloseAsked = true;
    KeyPress(kKeyEsc);
}

void HandleKeyDown(const SDL_KeyboardEvent& event) {
    if (event.repeat && event.keysym.scancode == KeptKey) return;
    const KeyDown down = ReadKeyDown(event.keysym);
    if (down.use == KeyUse::ToggleFullscreen || down.use == KeyUse::SavePicture) KeptKey = event.keysym.scancode;
    switch (down.use) {
    case KeyUse::Pc: KeyPress(down.key); break;   // held keys repeat, as a PC's do
    case KeyUse::ToggleFullscreen:
        if (!event.repeat) MonitorToggleFullscreen();
        break;
    case KeyUse::SavePicture:
        if (!event.repeat) SaveSnapshot(MonitorPicture(), ProgramName.c_str());
        break;
    case KeyUse::None: break;
    }
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        MonitorRedraw();
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: AskToEnd(); break;
    case SDL_KEYDOWN: HandleKeyDown(event.key); break;
    case SDL_KEYUP:
        if (event.key.keysym.scancode == KeptKey) KeptKey = SDL_SCANCODE_UNKNOWN;
        break;
    case SDL_TEXTINPUT:
        for (const Key& key : KeysForText(event.text.text)) KeyPress(key);
        break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
    default: break;
    }
}

// The instant of the CRT's time `dots`.
std::chrono::steady_clock::time_point DotsInstant(int64_t dots) {
    const int64_t ahead = dots - ClockDots();
    return std::chrono::steady_clock::now() + std::chrono::nanoseconds(ahead * kNanosPerSecond / kDotClockHz);
}

void ShowTaken() {
    NoteFrameMoment(FrameMoment::Taken, Newest.number);
    FrameSeen = true;
    ShownNumber = Newest.number;
    MonitorShow(Newest);
}

// Where the display refreshes on each picture: the next frame, or the one running now
// when the window is behind, a frame whose successor has begun being not worth showing
// any more (the plan's one refresh per frame). When the PC has yet to post it, the
// window waits for it, or for the window system's events; where those cannot wake it,
// until that successor begins, so that they are taken at least once a frame. (The PC
// posts only the frames that look different: at a text screen, one a cursor blink.)
void ShowFrameOnPicture() {
    const int64_t wanted = std::max(ShownNumber + 1, ClockFrame());
    const auto deadline =
        EventSource >= 0 ? std::chrono::steady_clock::now() + kLongestSleep : DotsInstant(ClockFrameStart(wanted + 1));
    if (MailboxTake(wanted, kAnyNewerFrame, deadline, EventSource, Newest)) ShowTaken();
}

// Where the presents wait for the retrace: after each refresh, the frame the plan gives
// it, drawn for the next to show, or a wait until that next refresh when the PC has
// posted nothing new by then (a picture that stays, or a PC that is late: its post
// wakes the window). A present that waits for the retrace brings the window back
// just after the next refresh.
void ShowFrameForRefresh() {
    const RefreshPick pick = PickAfterRefresh(Plan, Refreshes, ClockDots(), ClockDotsPerFrame());
    if (MailboxTake(ShownNumber + 1, pick.frame, DotsInstant(pick.nextRefresh), EventSource, Newest)) ShowTaken();
}

void ShowNextFrame() {
    if (Plan.refreshHz > 0) ShowFrameForRefresh();
    else ShowFrameOnPicture();
}

// The end as the program left it (its halt's reason and the text screen), or, when it
// never ended, exit code 1, without the static destructors, which the PC's thread may
// still be using, and without a word to SDL, which may have lost its display.
[[noreturn]] void EndProcessNow() {
    int exitCode = kExitClosedEarly;
    if (ProgramEnded.load()) {
        if (!HaltReason.empty())
            std::fprintf(stderr, "%s: %s\n", ProgramName.c_str(), PrintableName(HaltReason).c_str());
        PrintTextScreen(ConsoleLines());
        exitCode = ExitCode;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(exitCode);
}

bool ProgramEndsWithin(Uint32 ms) {
    for (Uint32 waited = 0; !ProgramEnded.load() && waited < ms; waited += kWaitStepMs) SDL_Delay(kWaitStepMs);
    return ProgramEnded.load();
}

// The display is gone: the end is the one a window close makes (the show ends itself,
// the menu ends at once), told in one line.
[[noreturn]] void EndWithoutDisplay() {
    std::fprintf(stderr, "%s: the display is gone; ending\n", ProgramName.c_str());
    AskToEnd();
    if (!ProgramEndsWithin(kUnansweredHaltMs)) {
        AskToHalt();
        ProgramEndsWithin(kUnansweredHaltMs);
    }
    EndProcessNow();
}

// A program the PC cannot halt (stuck in a call that never returns) does not keep the
// process: a close or a signal always ends it.
void EndUnansweredHalt() {
    if (!HaltAsked || SDL_GetTicks() - HaltAskedTicks < kUnansweredHaltMs || ProgramEnded.load()) return;
    std::fprintf(stderr, "%s: the program does not answer; ending it\n", ProgramName.c_str());
    EndProcessNow();
}

// Shows the next frame when it comes, then handles the events that came (keys, the window).
void RunLoopOnce() {
    ShowNextFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    if (TakeEndSignal() != 0) AskToEnd();
    FollowSoundLine(ProgramName.c_str());
    EndUnansweredHalt();
}

}   // namespace

void HostShowFrame(const ShownFrame& frame) {
    NoteFramePosted(frame);
    MailboxPost(frame);
}

void HostDacLoaded(int, int, const uint8_t*) {}

// The window draws only pictures that change.
int64_t HostNextFrameNeeded(const ShownFrame& shown) { return NextDifferentFrame(shown); }

// The PC has a thread of its own, which the clock sleeps.
bool HostIdleUntil(int64_t) { return false; }

int RunInWindow(const char* title, ProgramEntry program, int argc, const char* const* argv) {
    // ---- initialisation
    ProgramName = PrintableName(BaseName(argc > 0 ? argv[0] : title));
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");   // ours only note the signal
    const WindowChoices choices = ReadWindowChoices(ProgramName.c_str());
    std::string error;
    if (!MonitorOpen(title, choices.scaling, error)) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", ProgramName.c_str(), PrintableValue(error).c_str());
        SDL_Quit();
        return kExitRunFailed;
    }
    EventSource = MonitorEventSource();
    WatchEndSignals({SIGINT, SIGTERM, SIGHUP});   // SIGHUP: the terminal closed
    OnDisplayLoss(EndWithoutDisplay);
    SDL_StartTextInput();
    MachineSettings settings;
    settings.realTime = true;
    Plan = PlanPresenting(choices.pacing, MonitorRetraceHz(), MonitorDisplayHz());
    settings.dotsPerFrame = CrtDotsPerFrame(Plan);
    MachineReset(settings);
    AskForFramePriority();
    std::thread processor(RunProgram, program, argc, argv);

    // ---- loop: until the program returns
    while (!ProgramEnded.load()) RunLoopOnce();

    // ---- de-initialisation
    processor.join();
    CloseSound();
    MonitorClose();
    SDL_Quit();
    if (!HaltReason.empty()) std::fprintf(stderr, "%s: %s\n", ProgramName.c_str(), PrintableName(HaltReason).c_str());
    PrintTextScreen(ConsoleLines());
    return ExitCode;
}
