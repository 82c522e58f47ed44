#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's sounds are small descriptions (content/sounds/*.json) turned into WAV files at build
// time. A description is a few layers, each a one-shot tone (with an optional pitch sweep) or a
// sequence of notes at the sound's tempo, all with an ADSR envelope, mixed, echoed and scaled:
//
//   { "volume": 0.8, "tempo": 120, "loop": true, "echo": {"delay": 0.2, "feedback": 0.3, "repeats": 2},
//     "layers": [ {"wave": "square", "duty": 0.25, "freq": [880, 440], "duration": 0.1,
//                  "envelope": {"attack": 0.005, "decay": 0.05, "sustain": 0.4, "release": 0.05}},
//                 {"wave": "triangle", "notes": "C4:1 E4:0.5 R:0.5 C4+E4+G4:2", "repeat": 2} ] }
//
// A looping sound is exactly its "length" (or its longest note sequence) long, and whatever rings
// past the end (releases, echoes) wraps round to the start, so it loops without a seam.

inline constexpr int kSynthSampleRate = 22050;

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct SynthEnvelope {
    double attack = 0.005;
    double decay = 0;
    double sustain = 1;
    double release = 0.02;
};

// One sounding event: a layer's tone, or one note of a layer's sequence.
struct SynthTone {
    Waveform wave = Waveform::Sine;
    double start = 0;  // seconds
    double gate = 0;   // seconds held before the release
    double freqStart = 440;
    double freqEnd = 440;
    double volume = 1;
    double duty = 0.5;  // square only
    SynthEnvelope envelope;
    uint32_t seed = 1;  // noise only
};

struct SoundDescription {
    std::vector<SynthTone> tones;
    double volume = 1;
    bool loop = false;
    double length = 0;  // seconds of output; 0 until parsed
    double echoDelay = 0;
    double echoFeedback = 0;
    int echoRepeats = 0;
};

// A bad description; the message names the file and the field.
class SoundDescriptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses JSON (comments allowed). `source` names the file in error messages.
SoundDescription ParseSoundDescription(std::string_view json, const std::string& source);

// Renders 16-bit mono samples at kSynthSampleRate; the sample count is round(length * rate).
std::vector<int16_t> SynthesizeSound(const SoundDescription& sound);

}  // namespace engine
