#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

struct SDL_Thread;

namespace engine {

struct ClipHandle {
    uint32_t id = 0;  // 0 is no clip
    explicit operator bool() const { return id != 0; }
    bool operator==(const ClipHandle&) const = default;
};

// Names one playing of a clip. It stays safe to use after the voice ends: it then reads as not
// playing and every call on it does nothing, even once its channel serves another voice.
struct VoiceHandle {
    uint32_t id = 0;  // 0 is no voice
    explicit operator bool() const { return id != 0; }
    bool operator==(const VoiceHandle&) const = default;
};

// One call of Play, for tests and the script runner.
struct PlayRecord {
    std::string clip;  // the clip's name: its file name without folder and extension
    float volume = 0;
    bool loop = false;
    double time = 0;  // device time (the sum of Update steps) when it started
};

// A voice sounding now (paused ones included), for tests and the script runner.
struct VoiceState {
    std::string clip;
    float volume = 0;
    bool loop = false;
    bool paused = false;
};

// The one sound output of the program, over SDL_mixer. Open one per program. Headless it never
// touches a device: voices are simulated and last exactly their clip's length of game-loop time
// (advanced by Update). A real device opens on a worker thread, since opening can wait on the
// system's sound service for a tenth of a second or more: the first frames do not wait, their voices
// are simulated, and the device is taken into use at the first Update after it opened (clips loaded
// so far are then read for the mixer; voices already sounding finish simulated). When a real device
// cannot be opened, the device says so in one log line and goes on in the same simulated way, so the
// game runs silent rather than failing.
class AudioDevice {
  public:
    enum class Mode { Headless, Device };
    static constexpr int kInitialChannels = 32;

    explicit AudioDevice(Mode mode);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool headless() const { return mode_ == Mode::Headless; }
    // True when sound really reaches a device (not headless, and the device opened and taken into use).
    bool audible() const { return audible_; }
    // Waits until a device still opening has opened or failed, and takes it into use (tests).
    void WaitUntilOpen();

    // Loads a WAV or OGG file once; later calls with the same path return the same clip. A missing
    // or unreadable file gives an invalid handle and, in `error` when given, a text naming the file.
    ClipHandle LoadClip(const std::string& path, std::string* error = nullptr);
    const std::string& ClipName(ClipHandle clip) const;
    double ClipDuration(ClipHandle clip) const;  // seconds; 0 for an invalid handle

    // Starts the clip at a volume from 0 to 1 (clamped). An invalid clip gives an invalid voice.
    VoiceHandle Play(ClipHandle clip, float volume, bool loop);
    void Stop(VoiceHandle voice);
    void Pause(VoiceHandle voice);
    void Resume(VoiceHandle voice);
    void SetVolume(VoiceHandle voice, float volume);
    // Playing and not paused, as a game reads it: false once the clip ended or the voice stopped.
    bool IsPlaying(VoiceHandle voice) const;
    bool IsPaused(VoiceHandle voice) const;
    void StopAll();
    // Every voice that has started and not ended, in channel order.
    std::vector<VoiceState> Voices() const;

    // Advances device time, and the simulated voices when not audible.
    void Update(double dt);
    double time() const { return time_; }

    // Every Play since the start or the last ClearRecord, in order. On by default; a long windowed
    // session that nobody inspects may switch it off.
    const std::vector<PlayRecord>& played() const { return played_; }
    void ClearRecord() { played_.clear(); }
    void set_recording(bool on) { recording_ = on; }

  private:
    struct Clip {
        std::string path;
        std::string name;
        Mix_Chunk* chunk = nullptr;  // audible devices only
        double duration = 0;
    };
    struct Voice {
        uint32_t id = 0;  // 0 while the channel is free
        uint32_t clip = 0;
        float volume = 0;
        bool loop = false;
        bool paused = false;
        bool mixed = false;  // plays through the mixer; otherwise simulated
        double elapsed = 0;  // simulated voices only
    };

    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    bool Sounding(int channel, const Voice& v) const;  // started and not yet ended, paused or not
    int FreeChannel();
    // On the worker thread: opens SDL's audio and the mixer; false with `message` set on failure.
    static bool OpenDevice(std::string& message);
    static int RunOpener(void* device);
    // On the main thread, once the worker is done: logs its outcome and takes the device into use.
    void TakeOpenedDevice();

    Mode mode_;
    bool audible_ = false;
    // An SDL thread, not a std::thread: SDL frees its per-thread error state only for threads it made.
    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> openDone_{false};
    bool openOk_ = false;      // written by the worker before openDone_
    std::string openMessage_;  // likewise
    std::vector<Clip> clips_;
    std::unordered_map<std::string, uint32_t> clipsByPath_;
    std::vector<Voice> channels_;
    uint32_t serial_ = 0;
    double time_ = 0;
    std::vector<PlayRecord> played_;
    bool recording_ = true;
};

}  // namespace engine
