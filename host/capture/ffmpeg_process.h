// The ffmpeg program as a process: started, waited for and stopped as each system does
// it, with the pipe its pictures come through.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Whether an executable of this name is on PATH.
bool ProgramOnPath(const std::string& program);

// A running ffmpeg.
struct FfmpegProcess {
    int64_t process = -1;   // its process id, or the system's handle of it
    int ended = -1;         // readable once it has ended, where the system gives one (pidfd)
    int said = -1;          // its standard error, kept
};

// A pipe for the pictures: `ends[0]` becomes ffmpeg's standard input, `ends[1]` is
// written with WriteAll (host/output_file.h).
bool MakeFramePipe(int ends[2], std::string& error);
void ClosePipeEnd(int end);

// ffmpeg with these arguments; its standard input from `input` when that is not -1.
bool SpawnFfmpeg(const std::vector<std::string>& args, int input, FfmpegProcess& ffmpeg, std::string& error);
// Waits for ffmpeg to end, in a wait that an end signal ends too (ffmpeg is then
// stopped); false with `error` set unless it ended with exit code 0.
bool WaitForFfmpeg(FfmpegProcess& ffmpeg, std::string& error);
// Stops ffmpeg at once, forgetting what it said.
void StopFfmpeg(FfmpegProcess& ffmpeg);
