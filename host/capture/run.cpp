// The capture in order: claim every destination and start ffmpeg, run the program
// with sinks that write the trace, the sound and the pictures as they are made, then
// finish the files, put the sound into the video, and rename everything into place.
#include "host/capture/run.h"

#include <algorithm>
#include <cstdio>
#include "driver/music_setup.h"
#include "host/capture/files.h"
#include "host/capture/palette_strip.h"
#include "host/capture/png_pool.h"
#include "host/capture/progress.h"
#include "host/capture/trace.h"
#include "host/capture/video_chunks.h"
#include "host/capture/wav.h"
#include "host/end_signals.h"
#include "host/output_file.h"
#include "host/text_screen.h"
#include "pc/crt_clock.h"
#include "pc/outside_names.h"
#include "pc/sound_line.h"

namespace {

// The run is halted this long after the last scripted key when the program goes on.
constexpr int64_t kFramesAfterLastKey = kFramesInASecond * 60;
// A run ends a few frames after its last key: the fade-out.
constexpr int64_t kExpectedFramesAfterLastKey = 10;

struct Session {
    explicit Session(const CaptureOptions& chosen) : options(chosen) {}

    const CaptureOptions& options;
    PendingFiles files;
    // The outputs, each doing nothing when not asked for.
    StillsWriter stills;
    TraceWriter trace;
    WavStream wav;
    VideoWriter video;
    PaletteStrip palette;
    std::string failure;   // the first error; the run is halted on it
    int exitOnFailure = kExitRunFailed;
    Progress progress;
    int64_t lastFrame = -1;
    uint32_t soundRate = 0;   // the line's last, once it has made samples
};

// A signal that came is the reason the run ends, whatever failed after it: ffmpeg, say,
// gets Ctrl+C too. True when one had come. It stays noted, so that every wait of every
// thread ends on it: a video's worker blocked on its ffmpeg as much as this one.
bool SignalEnding(std::string& error, int& exitCode) {
    const int signal = PeekEndSignal();
    if (signal == 0) return false;
    error = EndedBySignal(signal);
    exitCode = ExitCodeOfSignal(signal);
    return true;
}

void HaltOnFailure(Session& session, std::string error, int exitCode = kExitRunFailed) {
    if (!session.failure.empty()) return;
    SignalEnding(error, exitCode);
    session.failure = std::move(error);
    session.exitOnFailure = exitCode;
    MachineRequestHalt(exitCode);
}

void WriteFramePictures(Session& session, const FrameImage& image) {
    std::string error;
    if (!AddStills(session.stills, image, session.files, error)) HaltOnFailure(session, error);
    if (!AddVideoPicture(session.video, image, session.files, error)) HaltOnFailure(session, error);
}

// Every frame, its pictures or not: the trace's line, then an end signal or the progress.
void TakeFrameRecord(const FrameRecord& frame, void* context) {
    Session& session = *static_cast<Session*>(context);
    if (!session.failure.empty()) return;
    std::string error;
    if (!AddTraceFrame(session.trace, frame, error)) return HaltOnFailure(session, error);
    int exitCode = 0;
    if (SignalEnding(error, exitCode)) return HaltOnFailure(session, error, exitCode);
    session.lastFrame = frame.number;
    AdvanceProgress(session.progress, frame.number);
}

// Only for a capture that makes pictures: the others leave the frames' images unmade.
void TakeFrame(const FrameImage& image, void* context) {
    Session& session = *static_cast<Session*>(context);
    if (!session.failure.empty()) return;
    WriteFramePictures(session, image);
    AddPaletteRow(session.palette, image.dac.data());
}

bool MakesPictures(const CaptureOptions& options) {
    return !options.pngDirectory.empty() || !options.screenshots.empty() || !options.dumps.empty() ||
           !options.videoPath.empty() || !options.palettePath.empty();
}

// ---- the trace and the sound, as the run makes them

void TakeLoad(const DacLoad& load, void* context) {
    Session& session = *static_cast<Session*>(context);
    std::string error;
    if (session.failure.empty() && !AddTraceLoad(session.trace, load, error)) HaltOnFailure(session, error);
}

void TakeSound(const int16_t* samples, size_t count, void* context) {
    Session& session = *static_cast<Session*>(context);
    if (!session.failure.empty()) return;
    if (const uint32_t rate = SoundRate(); rate != 0) session.soundRate = rate;
    std::string error;
    if (!AddWavSound(session.wav, session.soundRate, samples, count, error)) return HaltOnFailure(session, error);
    if (!AddVideoSound(session.video, session.soundRate, samples, count, error)) HaltOnFailure(session, error);
}

// ---- before the run: everything that can be refused

Output* Claim(Session& session, const std::string& path, std::string& error) {
    return path.empty() ? nullptr : ClaimOutput(session.files, path, error);
}

bool Prepare(Session& session, std::string& error) {
    const CaptureOptions& options = session.options;
    const std::string module = options.module.value_or(std::string(kDefaultModuleName));
    ClaimInput(session.files, ModuleFilePlayed(module), module);
    if (!options.videoPath.empty() && !PrepareVideo(session.video, options.videoPath, error)) return false;
    if (!StartStills(session.stills, options, session.files, error)) return false;
    const Output* trace = Claim(session, options.tracePath, error);
    if (!error.empty()) return false;
    StartWav(session.wav, Claim(session, options.wavPath, error));
    if (!error.empty()) return false;
    const Output* video = Claim(session, options.videoPath, error);
    if (!error.empty() || !StartTrace(session.trace, trace, error)) return false;
    StartPaletteStrip(session.palette, Claim(session, options.palettePath, error));
    if (!error.empty()) return false;
    return StartVideo(session.video, video, options.aspect, session.files, error);
}

HeadlessRun RunFor(const CaptureOptions& options, Session& session) {
    HeadlessRun run;
    run.keys = options.keys;
    if (options.module) run.args = {*options.module};
    int64_t lastKey = 0;
    for (const ScriptedKey& key : options.keys) lastKey = std::max(lastKey, key.frame);
    run.frameLimit = std::max(run.frameLimit, lastKey + kFramesAfterLastKey);
    run.sinks = RunSinks{TakeFrameRecord, MakesPictures(options) ? TakeFrame : nullptr, TakeLoad, TakeSound, &session};
    StartProgress(session.progress, lastKey + kExpectedFramesAfterLastKey);
    return run;
}

// ---- after the run

// The outputs finished after the run; false with `error` set.
bool WriteOutputs(Session& session, const RunRecord& record, std::string& error) {
    bool stillsFinished = FinishStills(session.stills, session.lastFrame, error);
    if (!session.failure.empty()) {
        error = session.failure;
        return false;
    }
    if (!record.error.empty()) {
        error = record.error;
        return false;
    }
    if (!stillsFinished || !FinishTrace(session.trace, record.exitCode, error)) return false;
    if (!FinishWav(session.wav, error) || !FinishPaletteStrip(session.palette, error)) return false;
    return FinishVideo(session.video, session.lastFrame, session.soundRate, session.files, session.progress, error) &&
           CommitFiles(session.files, error);
}

// The names of the capture's own files in a message (ffmpeg's, say) become the user's;
// those in the working folder of an output written in place keep theirs, which name the
// folder (a full TMPDIR is no fault of the output).
std::string InUsersNames(std::string text, const Session& session) {
    auto replace = [&text](const std::string& from, const std::string& to) {
        if (from.empty()) return;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    };
    for (const Output& output : session.files.outputs) replace(output.temporary, output.given);
    if (session.video.output != nullptr) {
        const std::string& folder = session.files.scratchFolder;
        for (const std::string& scratch : session.files.scratch) {
            if (folder.empty() || scratch.compare(0, folder.size() + 1, folder + "/") != 0) {
                replace(scratch, session.video.output->given);
            }
        }
    }
    return text;
}

int Abandon(Session& session, std::string error, int exitCode) {
    EndProgress(session.progress);
    AbandonStills(session.stills);
    AbandonVideo(session.video);
    SignalEnding(error, exitCode);
    error = InUsersNames(error, session);
    DiscardFiles(session.files);
    std::fprintf(stderr, "%s: %s\n", kCaptureName, PrintableName(error).c_str());
    return exitCode;
}

}   // namespace

int RunCapture(const CaptureOptions& options, ProgramEntry program) {
    Session session(options);
    std::string error;
    if (!Prepare(session, error)) return Abandon(session, error, kExitRunFailed);

    HeadlessRun run = RunFor(options, session);
    RunRecord record = RunHeadless(run, program);
    const bool textToStandardOutput = !WritesStandardOutput(session.files);   // the commit forgets the outputs
    const size_t otherFrames = FramesOfOtherRuns(session.files.series);
    if (!WriteOutputs(session, record, error)) {
        const int exitCode = session.failure.empty() ? kExitRunFailed : session.exitOnFailure;
        return Abandon(session, error, exitCode);
    }
    CompleteProgress(session.progress);
    if (otherFrames > 0) {
        std::fprintf(stderr, "%s: '%s' also holds %zu frame-NNNNNN.png of another run, not of this one\n",
                     kCaptureName, PrintableName(options.pngDirectory).c_str(), otherFrames);
    }
    PrintTextScreen(record.textLines, textToStandardOutput ? stdout : stderr);
    return record.exitCode;
}
