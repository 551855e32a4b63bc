// Which CRT frame each refresh of the real display shows. The window and the web page
// ask for a plan once they know the display's refresh rate, and then, for each refresh,
// which frame it shows; the plan also says at what rate the PC's CRT is to run.
//
// Exact (the default) keeps the PC's 70.086 Hz. A display at another fixed rate drops
// or repeats frames, spread as evenly as the two rates allow: at 60 Hz one frame in
// about seven is never shown, at 144 Hz frames stay two or three refreshes. A display
// that refreshes when it is given a picture (variable refresh, or a window system with
// no retrace to wait for) shows each frame once, at its start; so does a 70 Hz mode,
// the tenth of a per cent or so between its rate and the VGA's being taken by
// running the CRT at the display's rate.
//
// Display runs the CRT at the display's rate, one frame per refresh, never dropped or
// repeated: the show is paced by the display (at 60 Hz 14 % slower), while the music,
// which never followed the retrace, keeps its own time.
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

// `displayHz` as the window system reports it; a rate that is not a positive number
// counts as kRefreshOnPicture.
PresentPlan PlanPresenting(Pacing pacing, double displayHz);

// The frame that refresh `refresh` shows, both counted from the refresh that showed
// frame 0. Never less than the frame of an earlier refresh.
int64_t FrameForRefresh(const PresentPlan& plan, int64_t refresh);

// The length of a CRT frame, in dots, that runs the CRT at the plan's rate: the VGA's
// 359,200 at 70.086 Hz (MachineSettings::dotsPerFrame).
int64_t CrtDotsPerFrame(const PresentPlan& plan);

// The value of KRETOX_PACING: unset or empty is exact; false for any other word.
bool ParsePacing(const char* text, Pacing& pacing);
