// The capture in order: check what is needed, start ffmpeg, run the program with a
// frame sink that writes the pictures, then write the trace and the sound, put the
// sound into the video, and rename everything into place.
#include "host/capture/run.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include "host/capture/files.h"
#include "host/capture/pictures.h"
#include "host/capture/png_pool.h"
#include "host/capture/progress.h"
#include "host/capture/trace.h"
#include "host/capture/video.h"
#include "host/capture/wav.h"
#include "host/end_signals.h"
#include "host/text_screen.h"
#include "pc/crt_clock.h"
#include "pc/outside_names.h"
#include "pc/sound_line.h"

namespace {

constexpr char kProgramName[] = "kretox-capture";
// The run is halted this long after the last scripted key when the program goes on.
constexpr int64_t kFramesAfterLastKey = 70 * 60;
// A run ends a few frames after its last key: the fade-out.
constexpr int64_t kExpectedFramesAfterLastKey = 10;
constexpr uint32_t kSilentWavRate = 20000;   // the header of a WAV without samples
constexpr int kExitSignalBase = 128;

// The last pictures made, reused while the shown frame makes the same picture (text
// screens, mostly).
struct PictureCache {
    bool valid = false;
    FrameImage frame{};   // the frame the pictures are of
    RgbImage still, video;
    bool stillMade = false, videoMade = false;
};

struct Session {
    explicit Session(const CaptureOptions& chosen) : options(chosen) {}

    const CaptureOptions& options;
    PendingFiles files;
    const VideoFormat* videoFormat = nullptr;
    VideoEncoder encoder;
    PngPool pngs;
    std::string picturesPath;   // the video before its sound is added
    std::string failure;        // the first error; the run is halted on it
    int exitOnFailure = kExitRunFailed;
    Progress progress;
    int64_t lastFrame = -1;
    int64_t soundOpenedAt = -1;   // dots; -1 while the line was never seen open
    std::vector<bool> screenshotsDone, dumpsDone;
    PictureCache cache;
};

void Fail(Session& session, std::string error, int exitCode = kExitRunFailed) {
    if (!session.failure.empty()) return;
    session.failure = std::move(error);
    session.exitOnFailure = exitCode;
    MachineRequestHalt(exitCode);
}

void Remember(PictureCache& cache, const FrameImage& image) {
    if (cache.valid && SamePicture(cache.frame, image)) return;
    cache = PictureCache{};
    cache.valid = true;
    cache.frame = image;
}

const RgbImage& Still(Session& session, const FrameImage& image) {
    PictureCache& cache = session.cache;
    if (!cache.stillMade) cache.still = StillPicture(image, session.options.aspect);
    cache.stillMade = true;
    return cache.still;
}

const RgbImage& Video(Session& session, const FrameImage& image) {
    PictureCache& cache = session.cache;
    if (!cache.videoMade) cache.video = VideoPicture(image, session.options.aspect);
    cache.videoMade = true;
    return cache.video;
}

std::string SeriesName(const std::string& directory, int64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06" PRId64 ".png", frame);
    return directory + "/" + name;
}

void WritePicture(Session& session, const std::string& path, const FrameImage& image) {
    std::string error;
    if (!QueuePng(session.pngs, ClaimOutput(session.files, path), Still(session, image), error)) {
        Fail(session, error);
    }
}

void WriteFramePictures(Session& session, const FrameImage& image) {
    const CaptureOptions& options = session.options;
    if (!options.pngDirectory.empty() && image.number % options.every == 0) {
        WritePicture(session, SeriesName(options.pngDirectory, image.number), image);
    }
    for (size_t i = 0; i < options.screenshots.size(); ++i) {
        if (options.screenshots[i].frame != image.number) continue;
        WritePicture(session, options.screenshots[i].path, image);
        session.screenshotsDone[i] = true;
    }
    for (size_t i = 0; i < options.dumps.size(); ++i) {
        if (options.dumps[i].frame != image.number) continue;
        std::string error;
        std::string temporary = ClaimOutput(session.files, options.dumps[i].path);
        if (!WriteWholeFile(temporary, image.memory.data(), image.memory.size(), error)) Fail(session, error);
        session.dumpsDone[i] = true;
    }
    std::string error;
    if (session.videoFormat != nullptr && !WriteVideoFrame(session.encoder, Video(session, image).rgb.data(), error)) {
        Fail(session, error);
    }
}

void TakeFrame(const FrameImage& image, void* context) {
    Session& session = *static_cast<Session*>(context);
    if (!session.failure.empty()) return;
    if (int signal = TakeEndSignal()) {
        Fail(session, std::string("ended by ") + strsignal(signal), kExitSignalBase + signal);
        return;
    }
    if (session.soundOpenedAt < 0 && SoundRate() != 0) session.soundOpenedAt = SoundOpenedAt();
    session.lastFrame = image.number;
    AdvanceProgress(session.progress, image.number);
    Remember(session.cache, image);
    WriteFramePictures(session, image);
}

// Everything that can be refused before the program runs.
bool Prepare(Session& session, std::string& error) {
    const CaptureOptions& options = session.options;
    if (!options.videoPath.empty()) {
        session.videoFormat = VideoFormatFor(options.videoPath);
        if (session.videoFormat == nullptr) {
            error = "--video: unknown format of '" + options.videoPath + "' (use " + VideoExtensions() + ")";
            return false;
        }
        if (!ProgramOnPath("ffmpeg")) {
            error = "--video needs the ffmpeg program, which is not on PATH";
            return false;
        }
    }
    if (!options.pngDirectory.empty() && !EnsureDirectory(session.files, options.pngDirectory, error)) {
        return false;
    }
    if (!options.pngDirectory.empty() || !options.screenshots.empty()) StartPngPool(session.pngs);
    if (session.videoFormat == nullptr) return true;
    session.picturesPath = ClaimScratch(session.files, options.videoPath, "pictures");
    return StartVideoEncoder(session.encoder, *session.videoFormat, VideoSizesFor(options.aspect), session.picturesPath,
                             error);
}

HeadlessRun RunFor(const CaptureOptions& options, Session& session) {
    HeadlessRun run;
    run.keys = options.keys;
    if (options.module) run.args = {*options.module};
    int64_t lastKey = 0;
    for (const ScriptedKey& key : options.keys) lastKey = std::max(lastKey, key.frame);
    run.frameLimit = std::max(run.frameLimit, lastKey + kFramesAfterLastKey);
    run.frameSink = TakeFrame;
    run.sinkContext = &session;
    session.progress = StartProgress(lastKey + kExpectedFramesAfterLastKey);
    return run;
}

// Whether every frame asked for by one option was shown; `error` names the first that was not.
bool AllShown(const std::vector<FrameFile>& files, const std::vector<bool>& done, const char* option, int64_t lastFrame,
              std::string& error) {
    for (size_t i = 0; i < files.size(); ++i) {
        if (done[i]) continue;
        error = std::string(option) + ": frame " + std::to_string(files[i].frame) +
                " was never shown (the run ended at frame " + std::to_string(lastFrame) + ")";
        return false;
    }
    return true;
}

bool CheckFramesShown(const Session& session, std::string& error) {
    const CaptureOptions& options = session.options;
    return AllShown(options.screenshots, session.screenshotsDone, "--screenshot", session.lastFrame, error) &&
           AllShown(options.dumps, session.dumpsDone, "--dump", session.lastFrame, error);
}

bool WriteSound(Session& session, const RunRecord& record, std::string& error) {
    if (session.options.wavPath.empty()) return true;
    std::vector<uint8_t> wav =
        record.soundRate != 0 ? WavBytes(record.sound, record.soundRate) : WavBytes({}, kSilentWavRate);
    return WriteWholeFile(ClaimOutput(session.files, session.options.wavPath), wav.data(), wav.size(), error);
}

bool FinishVideo(Session& session, const RunRecord& record, std::string& error) {
    if (session.videoFormat == nullptr) return true;
    if (!FinishVideoEncoder(session.encoder, error)) return false;
    std::string output = ClaimOutput(session.files, session.options.videoPath);
    if (record.soundRate == 0 || session.videoFormat->soundArgs.empty()) {
        if (std::rename(session.picturesPath.c_str(), output.c_str()) == 0) return true;
        error = "cannot write '" + output + "': " + std::strerror(errno);
        return false;
    }
    int64_t openedAt = session.soundOpenedAt >= 0 ? session.soundOpenedAt : SoundOpenedAt();
    int64_t endsAt = (session.lastFrame + 1) * kDotsPerFrame;
    std::vector<uint8_t> wav =
        WavBytes(SoundOnTimeLine(record.sound, record.soundRate, openedAt, endsAt), record.soundRate);
    std::string wavPath = ClaimScratch(session.files, session.options.videoPath + ".wav", "sound");
    return WriteWholeFile(wavPath, wav.data(), wav.size(), error) &&
           AddSoundToVideo(*session.videoFormat, session.picturesPath, wavPath, output, error);
}

// The outputs written after the run; false with `error` set.
bool WriteOutputs(Session& session, const RunRecord& record, std::string& error) {
    bool picturesWritten = FinishPngPool(session.pngs, error);
    if (!session.failure.empty()) {
        error = session.failure;
        return false;
    }
    if (!record.error.empty()) {
        error = record.error;
        return false;
    }
    if (!picturesWritten || !CheckFramesShown(session, error)) return false;
    if (!session.options.tracePath.empty()) {
        std::string trace = TraceText(record);
        if (!WriteWholeFile(ClaimOutput(session.files, session.options.tracePath), trace.data(), trace.size(), error)) {
            return false;
        }
    }
    return WriteSound(session, record, error) && FinishVideo(session, record, error) &&
           CommitFiles(session.files, error);
}

int Abandon(Session& session, const std::string& error, int exitCode) {
    EndProgress(session.progress);
    std::string ignored;
    FinishPngPool(session.pngs, ignored);
    AbandonVideoEncoder(session.encoder);
    DiscardFiles(session.files);
    std::fprintf(stderr, "%s: %s\n", kProgramName, PrintableName(error).c_str());
    return exitCode;
}

}   // namespace

int RunCapture(const CaptureOptions& options, ProgramEntry program) {
    Session session(options);
    session.screenshotsDone.assign(options.screenshots.size(), false);
    session.dumpsDone.assign(options.dumps.size(), false);
    std::string error;
    if (!Prepare(session, error)) return Abandon(session, error, kExitRunFailed);

    HeadlessRun run = RunFor(options, session);
    RunRecord record = RunHeadless(run, program);
    EndProgress(session.progress);
    if (!WriteOutputs(session, record, error)) {
        int exitCode = session.failure.empty() ? kExitRunFailed : session.exitOnFailure;
        return Abandon(session, error, exitCode);
    }
    PrintTextScreen(record.textLines);
    return record.exitCode;
}
