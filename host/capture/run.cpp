// The capture in order: claim every destination and start ffmpeg, run the program
// with sinks that write the trace, the sound and the pictures as they are made, then
// finish the files, put the sound into the video, and rename everything into place.
#include "host/capture/run.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "host/capture/files.h"
#include "host/capture/palette_strip.h"
#include "host/capture/pictures.h"
#include "host/capture/png_pool.h"
#include "host/capture/progress.h"
#include "host/capture/stream.h"
#include "host/capture/trace.h"
#include "host/capture/video.h"
#include "host/capture/video_chunks.h"
#include "host/capture/wav.h"
#include "host/end_signals.h"
#include "host/output_file.h"
#include "host/png_file.h"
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
constexpr size_t kCopyBytes = 1 << 20;

// The last still made, reused while the shown frame makes the same picture (text
// screens, mostly).
struct PictureCache {
    bool valid = false;
    FrameImage frame{};   // the frame the picture is of
    RgbImage still;
    bool stillMade = false;
};

struct Session {
    explicit Session(const CaptureOptions& chosen) : options(chosen) {}

    const CaptureOptions& options;
    PendingFiles files;
    // The outputs asked for, claimed before the run; null when not asked for.
    Output *trace = nullptr, *wav = nullptr, *video = nullptr;
    std::vector<Output*> screenshots, dumps;
    OutputStream traceStream;
    std::string traceLines;   // the lines of the event being written
    WavStream wavStream;
    const VideoFormat* videoFormat = nullptr;
    VideoChunks chunks;           // the video's pictures, before their sound is added
    std::string videoSoundPath;   // the sound on the show's time line, a working file
    Output videoSound;            // that file open
    WavStream videoSoundStream;
    PngPool pngs;
    std::string failure;   // the first error; the run is halted on it
    int exitOnFailure = kExitRunFailed;
    Progress progress;
    int64_t lastFrame = -1;
    uint32_t soundRate = 0;   // the line's last, once it has made samples
    std::vector<bool> screenshotsDone, dumpsDone;
    PictureCache cache;
    Output* palette = nullptr;
    PaletteStrip strip;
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

void Fail(Session& session, std::string error, int exitCode = kExitRunFailed) {
    if (!session.failure.empty()) return;
    SignalEnding(error, exitCode);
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

void QueuePicture(Session& session, PngPool::Job job, const FrameImage& image) {
    std::string error;
    job.image = Still(session, image);
    if (!QueuePng(session.pngs, std::move(job), error)) Fail(session, error);
}

void WriteDump(Session& session, const Output& output, const FrameImage& image) {
    std::string why;
    if (!WriteAll(output.descriptor, image.memory.data(), image.memory.size(), why)) {
        Fail(session, CannotWrite(output.given, why));
    }
}

// The video's working files are named by the capture (the list of chunks names them).
std::string ChunkName(const Session& session) { return std::string(kProgramName) + session.videoFormat->extension; }

bool StartChunk(Session& session, std::string& error) {
    std::string path;
    return ClaimScratch(session.files, *session.video, "chunk", path, error, ChunkName(session)) &&
           StartVideoChunk(session.chunks, path, error);
}

bool AddToVideo(Session& session, const FrameImage& image, std::string& error) {
    if (ChunkIsFull(session.chunks) && !StartChunk(session, error)) return false;
    return AddVideoFrame(session.chunks, image, error);
}

void WriteFramePictures(Session& session, const FrameImage& image) {
    const CaptureOptions& options = session.options;
    Series& series = session.files.series;
    if (!series.directory.empty() && image.number % options.every == 0) {
        series.frames.push_back(image.number);
        QueuePicture(session, {-1, SeriesFile(series, image.number), SeriesName(series, image.number), {}}, image);
    }
    for (size_t i = 0; i < options.screenshots.size(); ++i) {
        if (options.screenshots[i].frame != image.number || session.screenshotsDone[i]) continue;
        QueuePicture(session, {session.screenshots[i]->descriptor, "", session.screenshots[i]->given, {}}, image);
        session.screenshotsDone[i] = true;
    }
    for (size_t i = 0; i < options.dumps.size(); ++i) {
        if (options.dumps[i].frame != image.number || session.dumpsDone[i]) continue;
        WriteDump(session, *session.dumps[i], image);
        session.dumpsDone[i] = true;
    }
    std::string error;
    if (session.videoFormat != nullptr && !AddToVideo(session, image, error)) Fail(session, error);
}

void TakeFrame(const FrameImage& image, void* context) {
    Session& session = *static_cast<Session*>(context);
    if (!session.failure.empty()) return;
    std::string signalled;
    int exitCode = 0;
    if (SignalEnding(signalled, exitCode)) return Fail(session, signalled, exitCode);
    session.lastFrame = image.number;
    AdvanceProgress(session.progress, image.number);
    Remember(session.cache, image);
    WriteFramePictures(session, image);
    if (session.palette != nullptr) AddPaletteRow(session.strip, image.dac.data());
}

// ---- the trace and the sound, as the run makes them

void PutTraceLines(Session& session) {
    std::string error;
    if (!StreamPut(session.traceStream, session.traceLines.data(), session.traceLines.size(), error)) {
        Fail(session, error);
    }
    session.traceLines.clear();
}

void TakeFrameRecord(const FrameRecord& frame, void* context) {
    Session& session = *static_cast<Session*>(context);
    if (session.trace == nullptr || !session.failure.empty()) return;
    AppendTraceFrame(session.traceLines, frame);
    PutTraceLines(session);
}

void TakeLoad(const DacLoad& load, void* context) {
    Session& session = *static_cast<Session*>(context);
    if (session.trace == nullptr || !session.failure.empty()) return;
    AppendTraceLoad(session.traceLines, load);
    PutTraceLines(session);
}

// The video's sound starts with the silence from frame 0 until the line opened.
bool AddVideoSound(Session& session, const int16_t* samples, size_t count, std::string& error) {
    WavStream& sound = session.videoSoundStream;
    if (sound.stream.output == nullptr) return true;
    if (!sound.headerWritten) {
        const uint64_t lead = uint64_t(SoundSamplesIn(SoundOpenedAt(), session.soundRate));
        if (!WavAddSilence(sound, session.soundRate, lead, error)) return false;
    }
    return WavAddSamples(sound, session.soundRate, samples, count, error);
}

void TakeSound(const int16_t* samples, size_t count, void* context) {
    Session& session = *static_cast<Session*>(context);
    if (!session.failure.empty()) return;
    if (const uint32_t rate = SoundRate(); rate != 0) session.soundRate = rate;
    std::string error;
    if (session.wav != nullptr && !WavAddSamples(session.wavStream, session.soundRate, samples, count, error)) {
        return Fail(session, error);
    }
    if (!AddVideoSound(session, samples, count, error)) Fail(session, error);
}

const EventSinks kEventSinks = {TakeFrameRecord, TakeLoad, TakeSound};

// ---- before the run: everything that can be refused

Output* Claim(Session& session, const std::string& path, std::string& error) {
    return path.empty() ? nullptr : ClaimOutput(session.files, path, error);
}

bool ClaimFrameFiles(Session& session, const std::vector<FrameFile>& asked, std::vector<Output*>& claimed,
                     std::string& error) {
    for (const FrameFile& file : asked) {
        claimed.push_back(ClaimOutput(session.files, file.path, error));
        if (claimed.back() == nullptr) return false;
    }
    return true;
}

// The working file of the video's sound, made at once so that its folder is known to take it.
bool OpenVideoSound(Session& session, std::string& error) {
    if (!ClaimScratch(session.files, *session.video, "sound", session.videoSoundPath, error)) return false;
    Output& sound = session.videoSound;
    sound.descriptor = CreateNewFile(session.videoSoundPath, true);
    if (sound.descriptor < 0) {
        error = CannotWrite(session.video->given, std::strerror(errno));
        return false;
    }
    sound.given = session.video->given;
    sound.seekable = true;
    session.videoSoundStream.stream.output = &sound;
    return true;
}

bool PrepareVideo(Session& session, std::string& error) {
    const CaptureOptions& options = session.options;
    session.videoFormat = VideoFormatFor(options.videoPath);
    if (session.videoFormat == nullptr) {
        error = "--video: unknown format of '" + options.videoPath + "' (use " + VideoExtensions() + ")";
        return false;
    }
    if (!ProgramOnPath("ffmpeg")) {
        error = "--video needs the ffmpeg program, which is not on PATH";
        return false;
    }
    return true;
}

// The first chunk's ffmpeg is started before the run, so that one that cannot start
// fails the capture at once.
bool StartVideo(Session& session, std::string& error) {
    if (!session.videoFormat->soundArgs.empty() && !OpenVideoSound(session, error)) return false;
    session.chunks.format = session.videoFormat;
    session.chunks.sizes = VideoSizesFor(session.options.aspect);
    session.chunks.aspect = session.options.aspect;
    return StartChunk(session, error);
}

bool Prepare(Session& session, std::string& error) {
    const CaptureOptions& options = session.options;
    if (!options.videoPath.empty() && !PrepareVideo(session, error)) return false;
    if (!options.pngDirectory.empty() && !ClaimSeries(session.files, options.pngDirectory, error)) return false;
    if (!ClaimFrameFiles(session, options.screenshots, session.screenshots, error) ||
        !ClaimFrameFiles(session, options.dumps, session.dumps, error)) {
        return false;
    }
    session.trace = Claim(session, options.tracePath, error);
    if (!error.empty()) return false;
    session.wav = Claim(session, options.wavPath, error);
    if (!error.empty()) return false;
    session.video = Claim(session, options.videoPath, error);
    if (!error.empty()) return false;
    session.palette = Claim(session, options.palettePath, error);
    if (!error.empty()) return false;
    session.traceStream.output = session.trace;
    session.wavStream.stream.output = session.wav;
    if (session.trace != nullptr) {
        AppendTraceHead(session.traceLines);
        if (!StreamPut(session.traceStream, session.traceLines.data(), session.traceLines.size(), error)) return false;
        session.traceLines.clear();
    }
    if (!options.pngDirectory.empty() || !options.screenshots.empty()) StartPngPool(session.pngs);
    return session.video == nullptr || StartVideo(session, error);
}

HeadlessRun RunFor(const CaptureOptions& options, Session& session) {
    HeadlessRun run;
    run.keys = options.keys;
    if (options.module) run.args = {*options.module};
    int64_t lastKey = 0;
    for (const ScriptedKey& key : options.keys) lastKey = std::max(lastKey, key.frame);
    run.frameLimit = std::max(run.frameLimit, lastKey + kFramesAfterLastKey);
    run.frameSink = TakeFrame;
    run.eventSinks = &kEventSinks;
    run.sinkContext = &session;
    session.progress = StartProgress(lastKey + kExpectedFramesAfterLastKey);
    return run;
}

// ---- after the run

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

bool FinishTrace(Session& session, const RunRecord& record, std::string& error) {
    if (session.trace == nullptr) return true;
    AppendTraceExit(session.traceLines, record.exitCode);
    return StreamPut(session.traceStream, session.traceLines.data(), session.traceLines.size(), error) &&
           StreamFlush(session.traceStream, error);
}

bool FinishPalette(const Session& session, std::string& error) {
    if (session.palette == nullptr) return true;
    std::string why;
    if (WritePngTo(session.palette->descriptor, session.strip.image, why)) return true;
    error = CannotWrite(session.palette->given, why);
    return false;
}

// A finished file's bytes into an output written in place.
bool CopyInto(const std::string& from, const Output& to, std::string& error) {
    const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<uint8_t> piece(kCopyBytes);
    std::string why = source < 0 ? std::strerror(errno) : "";
    for (ssize_t got = 1; why.empty() && got > 0;) {
        got = read(source, piece.data(), piece.size());
        if (got < 0 && errno == EINTR) got = 1;
        else if (got < 0) why = std::strerror(errno);
        else if (got > 0) WriteAll(to.descriptor, piece.data(), size_t(got), why);
    }
    if (source >= 0) close(source);
    if (!why.empty()) error = CannotWrite(to.given, why);
    return why.empty();
}

// The list of the chunks for the joining ffmpeg, beside them.
bool WriteChunkList(Session& session, std::string& path, std::string& error) {
    if (!ClaimScratch(session.files, *session.video, "chunks", path, error, std::string(kProgramName) + ".txt")) {
        return false;
    }
    const std::string list = ChunkList(session.chunks);
    const int descriptor = CreateNewFile(path);
    std::string why = descriptor < 0 ? std::strerror(errno) : "";
    if (descriptor >= 0) {
        WriteAll(descriptor, list.data(), list.size(), why);
        if (close(descriptor) != 0 && why.empty()) why = std::strerror(errno);
    }
    if (!why.empty()) error = CannotWrite(session.video->given, why);
    return why.empty();
}

// ffmpeg writes the finished video to the output's temporary file, or to a working
// file whose bytes then go to an output written in place. A single chunk without sound
// is the video as it is.
bool FinishVideo(Session& session, std::string& error) {
    if (session.video == nullptr) return true;
    if (!FinishVideoChunks(session.chunks, error)) return false;
    const Output& video = *session.video;
    std::string finished = session.chunks.paths.front();
    const bool withSound = session.videoSoundStream.headerWritten;
    const bool listed = session.videoFormat->chunked;
    if (withSound) {
        const uint64_t total = uint64_t(SoundSamplesIn(ClockFrameStart(session.lastFrame + 1), session.soundRate));
        if (!WavFinish(session.videoSoundStream, total, kSilentWavRate, error)) return false;
    }
    if (withSound || listed) {
        std::string pictures = finished;
        if (listed && !WriteChunkList(session, pictures, error)) return false;
        if (video.temporary.empty() && !ClaimScratch(session.files, video, "video", finished, error)) return false;
        if (!video.temporary.empty()) finished = video.temporary;
        const std::string sound = withSound ? session.videoSoundPath : "";
        if (!JoinVideo(*session.videoFormat, pictures, listed, sound, finished, error)) return false;
    } else if (!video.temporary.empty() && std::rename(finished.c_str(), video.temporary.c_str()) != 0) {
        error = CannotWrite(video.given, std::strerror(errno));
        return false;
    }
    return !video.temporary.empty() || CopyInto(finished, video, error);
}

// The outputs finished after the run; false with `error` set.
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
    if (!picturesWritten || !CheckFramesShown(session, error) || !FinishTrace(session, record, error)) return false;
    if (session.wav != nullptr && !WavFinishAsIs(session.wavStream, kSilentWavRate, error)) return false;
    if (!FinishPalette(session, error)) return false;
    return FinishVideo(session, error) && CommitFiles(session.files, error);
}

// The names of the capture's own files in a message (ffmpeg's, say) become the user's.
std::string InUsersNames(std::string text, const Session& session) {
    auto replace = [&text](const std::string& from, const std::string& to) {
        if (from.empty()) return;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    };
    for (const Output& output : session.files.outputs) replace(output.temporary, output.given);
    if (session.video != nullptr) {
        for (const std::string& scratch : session.files.scratch) replace(scratch, session.video->given);
    }
    return text;
}

int Abandon(Session& session, std::string error, int exitCode) {
    EndProgress(session.progress);
    std::string ignored;
    FinishPngPool(session.pngs, ignored);
    AbandonVideoChunks(session.chunks);
    SignalEnding(error, exitCode);
    error = InUsersNames(error, session);
    if (session.videoSound.descriptor >= 0) close(session.videoSound.descriptor);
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
        const int exitCode = session.failure.empty() ? kExitRunFailed : session.exitOnFailure;
        return Abandon(session, error, exitCode);
    }
    if (session.videoSound.descriptor >= 0) close(session.videoSound.descriptor);
    PrintTextScreen(record.textLines);
    return record.exitCode;
}
