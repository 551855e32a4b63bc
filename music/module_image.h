// The layout of a 31-sample, 4-channel module in memory, and the changes the player
// makes to its own copy before the library reads it. Pure: no files, no heap.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kModuleHeaderBytes = 1084;
constexpr size_t kPatternBytes = 1024;   // 64 rows of 4 channels, 4 bytes a note
constexpr size_t kModuleSignatureAt = 1080;

// The bytes the module occupies as its header tells: the header, patterns 0 to the
// highest entry of the order table, and the samples at the lengths given.
size_t ModuleImageBytes(const uint8_t* header);

// The number of orders the song plays (byte 950); 0 plays nothing.
uint8_t SongLength(const uint8_t* header);

// The format of another tracker's module ("XM", "S3M", "IT") when the first `bytes` of a
// file carry its signature, or nullptr. Such a file has no header of ours to patch; the
// library would read it in its own format, which is not the one the player plays.
const char* OtherModuleFormat(const uint8_t* start, size_t bytes);

// `image` holds at least the header. Makes the copy playable as the player means it:
// the signature the library knows, play resumes at the first order after the last, and
// with `skipVolumeSlides` every volume slide taken out (the effects they share with a
// slide keep going).
void PrepareModuleImage(uint8_t* image, size_t bytes, bool skipVolumeSlides);
