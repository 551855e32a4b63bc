// Which CRT frame each refresh of the real display shows, and at what rate the PC's CRT
// runs (KRETOX_PACING in the README tells the user's side). The window asks for a plan
// once it knows how it meets the display: the rate of a display whose retrace its
// presents wait for, or kRefreshOnPicture where they do not; the display then shows
// each picture as it comes. Exact keeps the VGA's rate and spreads drops and repeats
// evenly, a 70 Hz display excepted, which runs the CRT at its own rate; Display runs
// the CRT at the display's rate, one frame per refresh.
#pragma once
#include <cstdint>

enum class Pacing : uint8_t { Exact, Display };

// The refresh rate of a display that refreshes when it is given a picture, or whose
// rate is not known.
constexpr double kRefreshOnPicture = 0.0;

struct PresentPlan {
    double frameHz = 0;             // the CRT's frame rate: 70.086..., or the display's
    double refreshHz = 0;           // the display's, kRefreshOnPicture when it follows the frames
    bool framePerRefresh = false;   // each refresh shows the next frame
};

// `retraceHz`: the rate of the retrace the window's presents wait for; `displayHz`: the
// rate the display tells where they do not wait (only display pacing follows it). A
// rate that is not a positive number counts as kRefreshOnPicture.
PresentPlan PlanPresenting(Pacing pacing, double retraceHz, double displayHz = kRefreshOnPicture);

// The frame that refresh `refresh` shows, counted from refresh 0, which comes `share`
// of a frame (0 <= share < 1) after frame 0 began: the newest frame begun by the
// refresh's instant. Never less than the frame of an earlier refresh.
int64_t FrameForRefresh(const PresentPlan& plan, int64_t refresh, double share = 0);

// The length of a CRT frame, in dots, that runs the CRT at the plan's rate: the VGA's
// 359,200 at 70.086 Hz (MachineSettings::dotsPerFrame).
int64_t CrtDotsPerFrame(const PresentPlan& plan);

// A window whose presents wait for the display's retrace counts its refreshes on the
// CRT's clock from one it saw, and shows at each the frame the plan gives, so drops and
// repeats fall as evenly as the plan spreads them, however late the window wakes.
struct RefreshCount {
    int64_t originDots = -1;   // the CRT's time of refresh 0; -1 before the first
    int64_t originFrame = 0;   // the frame running then
    double originShare = 0;    // how far into it, as a share of a frame
};

struct RefreshPick {
    int64_t frame;         // to draw now, for the coming refresh to show
    int64_t nextRefresh;   // the CRT's time of the coming refresh, in dots
};

// Window's thread, just after a refresh came (a present returned, or a wait for the
// next refresh ended) at the CRT's time `dots`, with frames of `dotsPerFrame`: the
// plan's frame for the refresh that came, which the next one shows. Where the count
// has drifted from the display (its true rate is not quite the one it told) so far that
// this frame has yet to begin, the count starts again from this refresh. The plan's
// refreshHz is a rate, not kRefreshOnPicture.
RefreshPick PickAfterRefresh(const PresentPlan& plan, RefreshCount& count, int64_t dots, int64_t dotsPerFrame);
