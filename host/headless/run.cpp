// The headless host: the PC in virtual time, keys from a script, and a record of
// every frame, palette load and sample of the run (run.h).
#include "host/headless/run.h"

#include <zlib.h>
#include <algorithm>
#include "pc/console.h"
#include "pc/crt_clock.h"
#include "pc/host_link.h"
#include "pc/sound_line.h"

namespace {

constexpr const char* kProgramName = "kretox-intro";

// ---- the run in progress; both are null between runs
const HeadlessRun* Run = nullptr;
RunRecord* Record = nullptr;
// The frame the PC showed last, which stamps the palette loads made during it.
int64_t LastShownFrame = 0;
// The checksum taken last, and of what: in the show the memory stays for many frames
// while only the colours change, and the PC's write mark tells when it did not change.
uint64_t SummedWrites = kWritesUncounted;
uint8_t SummedMode = 0;
uint32_t SummedCrc = 0;
// The copy handed to the frame sink, kept so that an unwritten frame's memory is not copied.
FrameImage SinkImage;
// The load handed to the load sink, its buffer kept from one load to the next.
DacLoad SinkLoad;

// Makes a run the one in progress for as long as it lives, so that nothing points at
// a finished record, however the program ended.
struct ActiveRun {
    ActiveRun(const HeadlessRun& run, RunRecord& record) {
        Run = &run;
        Record = &record;
    }
    ~ActiveRun() {
        Run = nullptr;
        Record = nullptr;
    }
    ActiveRun(const ActiveRun&) = delete;
    ActiveRun& operator=(const ActiveRun&) = delete;
};

// The samples made since the last call, handed on as they come when the run streams.
std::vector<int16_t> FreshSound;

// The samples made so far, and the rate of the line while it is open.
void CollectSound() {
    if (const uint32_t rate = SoundRate(); rate != 0) Record->soundRate = rate;
    if (Run->sinks.sound == nullptr) return SoundTake(Record->sound);
    SoundTake(FreshSound);
    if (!FreshSound.empty()) Run->sinks.sound(FreshSound.data(), FreshSound.size(), Run->sinks.context);
    FreshSound.clear();
}

uint32_t MemoryCrc(const ShownFrame& frame) {
    if (frame.memoryWrites != kWritesUncounted && frame.memoryWrites == SummedWrites && frame.mode == SummedMode) {
        return SummedCrc;
    }
    SummedWrites = frame.memoryWrites;
    SummedMode = frame.mode;
    SummedCrc = uint32_t(crc32(0L, frame.memory, uInt(ShownMemoryBytes(frame.mode))));
    return SummedCrc;
}

// A program that ends leaves its last picture on the screen: the next frame start shows
// it (the credit line after the show, say), unless that frame is past the limit.
void ShowClosingFrame() {
    const int64_t next = ClockFrame() + 1;
    if (next < Run->frameLimit) ClockWaitUntil(ClockFrameStart(next));
}

std::vector<const char*> ArgumentVector(const std::vector<std::string>& args) {
    std::vector<const char*> argv{kProgramName};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    return argv;
}

}   // namespace

void HostShowFrame(const ShownFrame& frame) {
    LastShownFrame = frame.number;
    if (Run == nullptr) return;   // a reset outside RunHeadless
    if (frame.number >= Run->frameLimit) {
        MachineHalt(kExitRunFailed, "the frame limit (" + std::to_string(Run->frameLimit) +
                                        " frames) was reached before the program ended");
    }
    CollectSound();
    const FrameRecord shown{frame.number, frame.mode, MemoryCrc(frame)};
    if (Run->sinks.frame != nullptr) {
        Run->sinks.frame(shown, Run->sinks.context);
    } else {
        Record->frames.push_back(shown);
    }
    if (Run->sinks.image == nullptr && !Run->keepImages) return;
    CopyShownFrame(frame, SinkImage);
    if (Run->sinks.image != nullptr) {
        Run->sinks.image(SinkImage, Run->sinks.context);
    } else {
        Record->images.push_back(SinkImage);
    }
}

void HostDacLoaded(int first, int count, const uint8_t* rgb) {
    if (Run == nullptr) return;
    const size_t bytes = 3 * size_t(std::max(count, 0));
    if (Run->sinks.load == nullptr) {
        Record->loads.push_back(DacLoad{LastShownFrame, first, count, std::vector<uint8_t>(rgb, rgb + bytes)});
        return;
    }
    SinkLoad.frame = LastShownFrame;
    SinkLoad.first = first;
    SinkLoad.count = count;
    SinkLoad.rgb.assign(rgb, rgb + bytes);
    Run->sinks.load(SinkLoad, Run->sinks.context);
}

// Virtual time never sleeps, and shows every frame as it begins.
int64_t HostNextFrameNeeded(const ShownFrame& shown) { return shown.number + 1; }
bool HostIdleUntil(int64_t) { return false; }

RunRecord RunHeadless(const HeadlessRun& run, ProgramEntry program) {
    RunRecord record;
    const ActiveRun active(run, record);
    MachineSettings settings = run.machine;
    settings.realTime = false;
    const std::vector<const char*> argv = ArgumentVector(run.args);
    try {
        MachineReset(settings);
        for (const ScriptedKey& scripted : run.keys) KeyPressAtFrame(scripted.frame, scripted.key);
        record.exitCode = program(int(argv.size()) - 1, argv.data());
        ShowClosingFrame();
    } catch (const MachineHalted& halted) {
        record.exitCode = halted.exitCode;
        record.error = halted.why;
    }
    CollectSound();
    record.textLines = ConsoleLines();
    return record;
}
