#include "host/window/host.h"

#include <SDL.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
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
#include "host/window/mailbox_wake.h"
#include "host/window/monitor.h"
#include "host/window/pacing.h"
#include "host/window/priority.h"
#include "host/window/snapshot.h"
#include "host/window/timeline.h"
#include "host/window/watchdog_wake.h"
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/crt_clock.h"
#include "pc/host_link.h"
#include "pc/machine.h"
#include "pc/outside_names.h"

namespace {

// The window's thread takes each CRT frame as it begins and then the events that came,
// either in the PC's hooks, running the program itself, or, where its presents wait for
// the display's retrace, in a loop of its own beside the PC's thread. It never waits
// inside SDL: on X11 an event that arrives during SDL's wait
// makes SDL send its window a wake-up message on a second connection, and when a key
// ends the program at once the window can be gone before the server reads it; Xlib
// answers that error by ending the process, losing the exit code and the text screen.
constexpr int64_t kNanosPerSecond = 1000000000;
constexpr Uint32 kIgnoredCloseMs = 1000;   // a close the show has not answered in this long ends the run
// A program that has not ended this long after the PC was asked to halt it is stuck in
// a call the PC cannot end; the process then ends without it.
constexpr Uint32 kUnansweredHaltMs = 2000;
constexpr Uint32 kWaitStepMs = 10;
// With the window system's events to wake it, the window's loop sleeps until a frame
// comes, but looks at the time this often (an unanswered halt, the sound line).
constexpr auto kLongestSleep = std::chrono::milliseconds(250);

// ---- shared with the PC's thread, or with the watchdog
std::atomic<bool> ProgramEnded{false};
int ExitCode = 0;                         // the program's, written before ProgramEnded is set
std::string HaltReason;                   // why the PC halted the program, if it did so for a fault
std::atomic<bool> ShowsGraphics{false};   // the newest frame shown is in mode 13h
// The asks to end: a close comes on the window's thread, a signal on the watchdog's
// when the PC runs on the window's thread.
std::mutex EndLock;
bool CloseAsked = false;      // a close or signal came during mode 13h
Uint32 CloseAskedTicks = 0;   // when the first of them came
bool HaltAsked = false;       // the PC was asked to halt the program
Uint32 HaltAskedTicks = 0;
// Where the PC runs on the window's thread: the display was lost, found in a hook or by
// the watchdog taking the events, and SDL's video is not used again.
std::atomic<bool> DisplayGone{false};
Uint32 DisplayGoneTicks = 0;   // when; written before DisplayGone is set

// ---- the window's thread
std::string ProgramName;   // for messages, printable
int EventSource = -1;      // MonitorEventSource's
// Where the presents do not wait for a retrace, the PC runs on the window's thread, and
// its hooks draw each frame and take the window's events: the whole program then wakes
// once a frame in the show, and only for what is due at the menu.
bool PcHere = false;
FrameImage Newest;          // the newest frame taken from the mailbox, or drawn
int64_t ShownNumber = -1;   // Newest's number, once one was taken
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

// With EndLock held.
void AskToHaltLocked() {
    if (!HaltAsked) HaltAskedTicks = SDL_GetTicks();
    HaltAsked = true;
    MachineRequestHalt(kExitClosedEarly);
}

void AskToHalt() {
    const std::lock_guard<std::mutex> hold(EndLock);
    AskToHaltLocked();
}

// Window closed, Ctrl+C, SIGTERM or SIGHUP: at the menu the run ends, during the show it is
// the key that ends the show. If the show does not answer, a later close ends the run.
void AskToEnd() {
    const std::lock_guard<std::mutex> hold(EndLock);
    if (!ShowsGraphics.load()) return AskToHaltLocked();
    const Uint32 now = SDL_GetTicks();
    if (CloseAsked && now - CloseAskedTicks >= kIgnoredCloseMs) return AskToHaltLocked();
    if (!CloseAsked) CloseAskedTicks = now;
    CloseAsked = true;
    KeyPress(kKeyEsc);
}

bool HaltWasAsked(Uint32& since) {
    const std::lock_guard<std::mutex> hold(EndLock);
    since = HaltAskedTicks;
    return HaltAsked;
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
    case SDL_SYSWMEVENT: MonitorNote(event); break;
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
// the menu ends at once), told in one line; a program that has not ended two seconds
// on is halted, and given two seconds more.
void AwaitEndWithoutDisplay() {
    std::fprintf(stderr, "%s: the display is gone; ending\n", ProgramName.c_str());
    AskToEnd();
    if (ProgramEndsWithin(kUnansweredHaltMs)) return;
    AskToHalt();
    ProgramEndsWithin(kUnansweredHaltMs);
}

[[noreturn]] void EndWithoutDisplay() {
    AwaitEndWithoutDisplay();
    EndProcessNow();
}

[[noreturn]] void EndNotAnswering() {
    std::fprintf(stderr, "%s: the program does not answer; ending it\n", ProgramName.c_str());
    EndProcessNow();
}

// A program the PC cannot halt (stuck in a call that never returns) does not keep the
// process: a close or a signal always ends it.
void EndUnansweredHalt() {
    Uint32 since = 0;
    if (!HaltWasAsked(since) || SDL_GetTicks() - since < kUnansweredHaltMs || ProgramEnded.load()) return;
    EndNotAnswering();
}

// The events that came (keys, the window), and a new rate of the sound line.
void TakeEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    FollowSoundLine(ProgramName.c_str());
}

// The PC on a thread of its own: shows the next frame when it comes, then takes the
// events and end signals that came.
void RunLoopOnce() {
    ShowNextFrame();
    TakeEvents();
    if (TakeEndSignal() != 0) AskToEnd();
    EndUnansweredHalt();
}

// ---- the PC on the window's thread

// A window's thread that has stayed this long away from the window's work is stuck in
// a call of the program's, or busy: the watchdog takes the window's events meanwhile.
constexpr auto kLongestAway = std::chrono::milliseconds(1000);

std::mutex WindowLock;              // the window's work: the hooks hold it, and the watchdog while it takes the events
std::atomic<bool> InHooks{false};   // the window's thread is in the PC's hooks
std::atomic<bool> WatchdogHasEvents{false};     // the watchdog takes the window's events
std::chrono::steady_clock::time_point BackBy;   // window's thread: the watchdog's wake, as last set

// The window's work in one of the PC's hooks: taken back from the watchdog, and on
// leaving, the watchdog is told when to look. Its wake is moved on twice in the time it
// waits, not at every frame.
class WindowWork {
public:
    WindowWork() {
        InHooks.store(true);
        if (WatchdogHasEvents.load()) WakeWatchdog();
        WindowLock.lock();
    }
    ~WindowWork() {
        WindowLock.unlock();
        InHooks.store(false);
        const auto now = std::chrono::steady_clock::now();
        if (BackBy - now < kLongestAway / 2) {
            BackBy = now + kLongestAway;
            ExpectBackBy(BackBy);
        }
    }
    WindowWork(const WindowWork&) = delete;
    WindowWork& operator=(const WindowWork&) = delete;
};

// Thrown from Xlib's I/O error handler to the hook, or the watchdog's look at the events,
// whose SDL call found the display gone, so that the program goes on without it, as it
// does when it has a thread of its own.
struct DisplayLoss {};
[[noreturn]] void ThrowDisplayLoss() { throw DisplayLoss{}; }

// The end a window close makes (the show ends itself, the menu ends at once), told in
// one line; a show that has not ended two seconds on is halted.
void LoseDisplay() {
    std::fprintf(stderr, "%s: the display is gone; ending\n", ProgramName.c_str());
    DisplayGoneTicks = SDL_GetTicks();
    DisplayGone.store(true);
    AskToEnd();
}

void HaltWithoutDisplay() {
    Uint32 since = 0;
    if (!HaltWasAsked(since) && SDL_GetTicks() - DisplayGoneTicks >= kUnansweredHaltMs) AskToHalt();
}

template <typename Work>
void WithDisplay(Work work) {
    const WindowWork held;
    try {
        work();
    } catch (const DisplayLoss&) {
        LoseDisplay();
    }
}

bool IdledSinceShown = false;   // the events were taken in an idle since the last frame shown

// A frame whose successor has begun is not drawn: the PC was late and shows the frames
// it passed in one go, the newest last. A PC that no longer idles between its frames
// (the drawing takes longer than a frame) takes the events here.
void DrawFrame(const ShownFrame& frame) {
    if (ClockFrameStart(frame.number + 1) > ClockDots()) {
        CopyShownFrame(frame, Newest);
        ShowTaken();
    }
    if (!IdledSinceShown) TakeEvents();
    IdledSinceShown = false;
}

// Takes the events that came; unless they woke the PC (a key, a halt), sleeps until
// `dots`, an event or the watchdog's wake, and takes what came. Where the window
// system's events come on no descriptor, they are looked at once a frame. A sleep past
// the watchdog's wake puts that off: the window's thread is where it should be.
void IdleUntil(int64_t dots) {
    const uint64_t wakes = ClockWakes();
    TakeEvents();
    IdledSinceShown = true;
    if (ClockWakes() != wakes || MachineHaltRequested()) return;
    const int64_t nextFrame = ClockFrameStart(ClockFrame() + 1);
    const int64_t until = EventSource < 0 ? std::min(dots, nextFrame) : dots;
    const auto deadline = DotsInstant(until);
    if (deadline + kLongestAway / 2 > BackBy) {
        ExpectNothing();
        BackBy = {};
    }
    // A sleep that ends within the frame takes the events when it ends, as the show
    // looks for a key once a frame: the server's word on the picture sent, which comes
    // meanwhile, then wakes nothing.
    const int input = until <= nextFrame ? -1 : EventSource;
    if (SleepUntilWoken(deadline, input)) TakeEvents();
}

// An end signal: the program is asked to end, and when that is a halt it has two
// seconds to answer.
void AnswerSignal() {
    if (TakeEndSignal() == 0) return;
    AskToEnd();
    WakeTaker();
    Uint32 since = 0;
    if (HaltWasAsked(since) && !ProgramEndsWithin(kUnansweredHaltMs)) EndNotAnswering();
}

// The watchdog's, while the window's thread stays away: the window's events, so that a
// close still ends the run, until that thread comes back.
void TakeEventsWhileAway() {
    WatchdogHasEvents.store(true);
    while (!InHooks.load() && !ProgramEnded.load()) {
        {
            const std::lock_guard<std::mutex> hold(WindowLock);
            if (InHooks.load() || DisplayGone.load()) break;
            try {
                SDL_Event event;
                while (SDL_PollEvent(&event)) HandleEvent(event);
            } catch (const DisplayLoss&) {
                DisplayGoneTicks = SDL_GetTicks();
                DisplayGone.store(true);
            }
        }
        // The program's end is its thread's to make, unless the program does not answer.
        if (DisplayGone.load()) {
            AwaitEndWithoutDisplay();
            if (!ProgramEnded.load()) EndProcessNow();
            break;
        }
        EndUnansweredHalt();
        Uint32 since = 0;
        const int leftMs =
            HaltWasAsked(since) ? int(kUnansweredHaltMs - std::min(SDL_GetTicks() - since, kUnansweredHaltMs)) : -1;
        if (WatchdogSleep(EventSource, leftMs) == WatchdogWoken::Signal) AnswerSignal();
    }
    WatchdogHasEvents.store(false);
}

// The watchdog: a thread that sleeps until an end signal comes or the window's thread
// stays away, so that a signal or a close ends the process even when the program is
// stuck in a call that never returns, and so never comes back to the window's work.
void Watch() {
    while (!ProgramEnded.load()) {
        const WatchdogWoken woken = WatchdogSleep(-1, -1);
        if (ProgramEnded.load()) return;
        if (woken == WatchdogWoken::Signal) AnswerSignal();
        if (woken == WatchdogWoken::Late && !InHooks.load() && !DisplayGone.load() && EventSource >= 0) {
            TakeEventsWhileAway();
        }
    }
}

}   // namespace

void HostShowFrame(const ShownFrame& frame) {
    NoteFramePosted(frame);
    ShowsGraphics.store(frame.mode == kModeGraphics256);
    if (!PcHere) return MailboxPost(frame);
    if (!DisplayGone) WithDisplay([&] { DrawFrame(frame); });
}

void HostDacLoaded(int, int, const uint8_t*) {}

// The window draws only pictures that change.
int64_t HostNextFrameNeeded(const ShownFrame& shown) { return NextDifferentFrame(shown); }

// With a thread of its own, the clock sleeps the PC; without a display, too.
bool HostIdleUntil(int64_t dots) {
    if (!PcHere) return false;
    if (DisplayGone) {
        HaltWithoutDisplay();
        return false;
    }
    WithDisplay([&] { IdleUntil(dots); });
    return true;
}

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
    SDL_StartTextInput();
    MachineSettings settings;
    settings.realTime = true;
    Plan = PlanPresenting(choices.pacing, MonitorRetraceHz(), MonitorDisplayHz());
    settings.dotsPerFrame = CrtDotsPerFrame(Plan);
    // A present that waits for the retrace would hold the PC up: the window then keeps
    // its thread to itself.
    PcHere = Plan.refreshHz <= 0;
    OnDisplayLoss(PcHere ? ThrowDisplayLoss : EndWithoutDisplay);
    MachineReset(settings);
    AskForFramePriority();

    std::unique_lock<std::mutex> windowHeld(WindowLock, std::defer_lock);
    if (PcHere) {
        // ---- the program on this thread, the watchdog beside it
        std::thread(Watch).detach();
        RunProgram(program, argc, argv);
        if (DisplayGone) EndProcessNow();
        InHooks.store(true);   // for good: the watchdog leaves SDL alone
        WakeWatchdog();
        windowHeld.lock();
    } else {
        // ---- loop: until the program returns on its own thread
        std::thread processor(RunProgram, program, argc, argv);
        while (!ProgramEnded.load()) RunLoopOnce();
        processor.join();
    }

    // ---- de-initialisation
    CloseSound();
    MonitorClose();
    SDL_Quit();
    if (!HaltReason.empty()) std::fprintf(stderr, "%s: %s\n", ProgramName.c_str(), PrintableName(HaltReason).c_str());
    PrintTextScreen(ConsoleLines());
    return ExitCode;
}
