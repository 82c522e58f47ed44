#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// What the sound files themselves say, read without an audio device: the silent and headless
// devices time their voices by it.
struct ClipFileInfo {
    int sampleRate = 0;
    int channels = 0;
    double duration = 0;  // seconds
};

// Reads the header of a WAV (PCM or float) or Ogg Vorbis file. On failure returns false and sets
// `error` to a text naming the file.
bool ReadClipFileInfo(const std::string& path, ClipFileInfo& info, std::string& error);

// A complete 16-bit PCM mono WAV file.
std::string EncodeWav16Mono(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace engine
