/*
 * Plays clips on numbered channels, either through SDL_mixer or simulated by adding up Update
 * steps. For a real device the constructor starts a worker that opens it and leaves its result in
 * the object; Update or WaitUntilOpen then takes the device into use, and until that point voices
 * are simulated. An index in channels_ is also the mixer's channel number, so both sides must have
 * the same count. Callers hold serial numbers, which Find turns into a channel while the voice
 * lasts. Nothing is locked, so apart from the opener all calls belong on one thread.
 */
#include "platform/audio/backend/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/audio/backend/clip_file.h"
#include "platform/base/log.h"
#include "platform/base/sdl_library.h"
#include "platform/base/shared_library.h"

namespace engine {
namespace {

constexpr int kMaxChannels = 256;
// Claimed in the constructor, released when opening fails or the audible device is destroyed. The
// worker never touches it, so a plain bool is enough.
bool g_deviceOpen = false;  // SDL_mixer has one global output

float Clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
int MixVolume(float v) {
    // Scales to the mixer's integer range, whose top is 128: 0.5 becomes 64, and 0.3 gives 38.4,
    // rounded to 38.
    return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME));
}

// ClipName returns a reference, so its answer for an invalid handle must outlive the call.
const std::string kNoName;

// SDL_mixer, opened with the device (never in a headless run).
struct MixApi {
    // decltype takes each pointer type from the SDL_mixer header without calling the function, so
    // the signatures match and the library is needed only at run time.
    decltype(&::Mix_Init) Mix_Init;
    decltype(&::Mix_Quit) Mix_Quit;
    decltype(&::Mix_OpenAudio) Mix_OpenAudio;
    decltype(&::Mix_CloseAudio) Mix_CloseAudio;
    decltype(&::Mix_AllocateChannels) Mix_AllocateChannels;
    decltype(&::Mix_LoadWAV_RW) Mix_LoadWAV_RW;
    decltype(&::Mix_FreeChunk) Mix_FreeChunk;
    decltype(&::Mix_QuerySpec) Mix_QuerySpec;
    decltype(&::Mix_PlayChannel) Mix_PlayChannel;
    decltype(&::Mix_Playing) Mix_Playing;
    decltype(&::Mix_Volume) Mix_Volume;
    decltype(&::Mix_HaltChannel) Mix_HaltChannel;
    decltype(&::Mix_Pause) Mix_Pause;
    decltype(&::Mix_Resume) Mix_Resume;
    std::string error;  // empty when every function was found
};

// Opened by the first device, on its worker (a function-local static is safe to start there).
const MixApi& Mixer() {
    return OpenOnce<MixApi>("libSDL2_mixer-2.0.so.0", [](SharedLibrary& lib, MixApi& a) {
        TM_BIND(lib, a, Mix_Init);
        TM_BIND(lib, a, Mix_Quit);
        TM_BIND(lib, a, Mix_OpenAudio);
        TM_BIND(lib, a, Mix_CloseAudio);
        TM_BIND(lib, a, Mix_AllocateChannels);
        TM_BIND(lib, a, Mix_LoadWAV_RW);
        TM_BIND(lib, a, Mix_FreeChunk);
        TM_BIND(lib, a, Mix_QuerySpec);
        TM_BIND(lib, a, Mix_PlayChannel);
        TM_BIND(lib, a, Mix_Playing);
        TM_BIND(lib, a, Mix_Volume);
        TM_BIND(lib, a, Mix_HaltChannel);
        TM_BIND(lib, a, Mix_Pause);
        TM_BIND(lib, a, Mix_Resume);
    });
}
const MixApi* g_mix = nullptr;  // set once a device has the mixer: every call below runs after that

#if defined(__linux__)
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// alsa-lib prints its own diagnostics to stderr (nine lines when there is no sound card) before SDL can
// report the failure; the game's one-line notice says what matters. SDL opens the same library, so the
// silent handler set on it here holds for SDL's use of it.
void SilenceAlsaDiagnostics() {
#if defined(__linux__)
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!lib) return;  // kept open: the handler must outlive this call
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&SilentAlsa);
#endif
}

}  // namespace

AudioDevice::AudioDevice(Mode mode) : mode_(mode) {
    // Sized in every mode and before the worker starts, so Play works at once with simulated
    // voices.
    channels_.resize(kInitialChannels);
    if (mode_ != Mode::Device) return;
    if (g_deviceOpen) {
        LogWarn("audio: the sound device is already open elsewhere; this one stays silent");
        return;
    }
    if (const std::string& why = Sdl().error; !why.empty()) {
        LogWarn("audio: " + why + "; the game runs silent");
        return;
    }
    g_deviceOpen = true;  // held while the worker opens it, given back if it fails
    opener_ = Sdl().SDL_CreateThread(&AudioDevice::RunOpener, "audio-open", this);
    if (!opener_) {  // no thread to spare: open it here, as before the worker
        // opener_ is null here, so TakeOpenedDevice skips the thread wait and uses the result
        // directly.
        RunOpener(this);
        TakeOpenedDevice();
    }
}

int AudioDevice::RunOpener(void* device) {
    auto* self = static_cast<AudioDevice*>(device);
    self->openOk_ = OpenDevice(self->openMessage_);
    // Must come last: the release store pairs with the acquire load in Update, which makes
    // openOk_, openMessage_ and g_mix visible to the main thread.
    self->openDone_.store(true, std::memory_order_release);
    return 0;
}

bool AudioDevice::OpenDevice(std::string& message) {
    if (const MixApi& mix = Mixer(); mix.error.empty()) {
        g_mix = &mix;
    } else {
        message = "audio: " + mix.error + "; the game runs silent";
        return false;
    }
    SilenceAlsaDiagnostics();
    if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        message = std::string("audio: no sound device (") + Sdl().SDL_GetError() + "); the game runs silent";
        return false;
    }
    g_mix->Mix_Init(MIX_INIT_OGG);  // only OGG clips need it; a failure shows when one loads
    if (g_mix->Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The message is built before the clean-up below, so that it holds the error of the failed
        // open.
        message = std::string("audio: cannot open the sound device (") + Sdl().SDL_GetError() +
                  "); the game runs silent";
        g_mix->Mix_Quit();
        Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Uses the constant rather than channels_.size(), because the main thread may be growing
    // channels_ at this moment. TakeOpenedDevice sets the true count.
    g_mix->Mix_AllocateChannels(kInitialChannels);
    message = std::string("audio: sound device open on driver ") + Sdl().SDL_GetCurrentAudioDriver();
    return true;
}

void AudioDevice::TakeOpenedDevice() {
    // Joining also makes the worker's results visible when WaitUntilOpen gets here without having
    // looked at openDone_.
    if (opener_) Sdl().SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
    if (!openOk_) {
        LogWarn(openMessage_);
        g_deviceOpen = false;
        return;
    }
    LogInfo(openMessage_);
    audible_ = true;
    // Channels may have grown during the opening, say from 32 to 64; the mixer must have as many
    // before a voice plays on the higher ones.
    g_mix->Mix_AllocateChannels(static_cast<int>(channels_.size()));
    for (Clip& c : clips_) {
        // Clips loaded so far only had their headers checked. One that fails now keeps a null
        // chunk, and Play then simulates it for its known duration. The final 1 makes the mixer
        // close the file.
        c.chunk = g_mix->Mix_LoadWAV_RW(Sdl().SDL_RWFromFile(c.path.c_str(), "rb"), 1);
        if (!c.chunk)
            LogWarn("audio: sound file " + c.path + ": " + Sdl().SDL_GetError() + "; it stays silent");
    }
}

void AudioDevice::WaitUntilOpen() {
    if (opener_) TakeOpenedDevice();
}

AudioDevice::~AudioDevice() {
    // The worker writes into this object, so it must have ended before any member goes away.
    WaitUntilOpen();
    if (!audible_) return;
    // Playback halts before the chunks it reads are freed, and the chunks go before the mixer
    // closes.
    g_mix->Mix_HaltChannel(-1);
    for (Clip& c : clips_) g_mix->Mix_FreeChunk(c.chunk);
    g_mix->Mix_CloseAudio();
    g_mix->Mix_Quit();
    Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOpen = false;
}

ClipHandle AudioDevice::LoadClip(const std::string& path, std::string* error) {
    // Only successful loads are cached; a path that failed is tried again on the next call.
    if (auto it = clipsByPath_.find(path); it != clipsByPath_.end()) return ClipHandle{it->second};
    Clip clip;
    clip.path = path;
    clip.name = std::filesystem::path(path).stem().string();
    std::string why;
    if (audible_) {
        clip.chunk = g_mix->Mix_LoadWAV_RW(Sdl().SDL_RWFromFile(path.c_str(), "rb"), 1);
        if (clip.chunk == nullptr) {
            if (error) *error = "sound file " + path + ": " + Sdl().SDL_GetError();
            return {};
        }
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        g_mix->Mix_QuerySpec(&frequency, &format, &channels);
        // The mixer converts a clip to the output format on loading, so the length follows from
        // the output's rate and not the file's. At 44100 Hz, stereo, 16 bits this is 176400 bytes
        // a second, and a chunk of 88200 bytes lasts 0.5 s.
        const double bytesPerSecond = double(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
        clip.duration = bytesPerSecond > 0 ? clip.chunk->alen / bytesPerSecond : 0;
    } else {
        // Without a device the file is still checked, so a missing sound shows in tests too.
        ClipFileInfo info;
        if (!ReadClipFileInfo(path, info, why)) {
            if (error) *error = why;
            return {};
        }
        clip.duration = info.duration;
    }
    clips_.push_back(std::move(clip));
    // Taken after the push, so an id is the index plus one and 0 stays invalid. Clips are never
    // removed, which keeps ids valid for the device's life.
    const auto id = static_cast<uint32_t>(clips_.size());
    clipsByPath_.emplace(path, id);
    return ClipHandle{id};
}

const std::string& AudioDevice::ClipName(ClipHandle clip) const {
    return clip && clip.id <= clips_.size() ? clips_[clip.id - 1].name : kNoName;
}

double AudioDevice::ClipDuration(ClipHandle clip) const {
    return clip && clip.id <= clips_.size() ? clips_[clip.id - 1].duration : 0.0;
}

bool AudioDevice::Sounding(int channel, const Voice& v) const {
    if (v.id == 0) return false;
    if (v.mixed) return g_mix->Mix_Playing(channel) != 0;  // paused channels count as playing here
    // A simulated voice ends once elapsed reaches the clip's duration; a looping one lasts until
    // stopped.
    return v.loop || v.elapsed < clips_[v.clip - 1].duration;
}

int AudioDevice::FreeChannel() {
    const int count = static_cast<int>(channels_.size());
    for (int i = 0; i < count; ++i) {
        if (!Sounding(i, channels_[i])) return i;
    }
    if (count >= kMaxChannels) return -1;
    // Doubles from 32 to 64, 128 and 256, after which a full set gives -1. The old count is the
    // index of the first new channel.
    const int grown = std::min(count * 2, kMaxChannels);
    if (audible_) g_mix->Mix_AllocateChannels(grown);
    channels_.resize(grown);
    return count;
}

VoiceHandle AudioDevice::Play(ClipHandle clip, float volume, bool loop) {
    if (!clip || clip.id > clips_.size()) return {};
    // Must come before taking a reference into channels_, since growing the vector can move its
    // elements.
    const int ch = FreeChannel();
    if (ch < 0) {
        LogWarn("audio: all " + std::to_string(kMaxChannels) + " channels busy; " + ClipName(clip) +
                " not played");
        return {};
    }
    Voice& v = channels_[ch];
    // Clears the ended voice's id and flags, so the channel still counts as free if the mixer
    // refuses the clip below.
    v = Voice{};
    v.clip = clip.id;
    v.volume = Clamp01(volume);
    v.loop = loop;
    if (Mix_Chunk* chunk = clips_[clip.id - 1].chunk; audible_ && chunk) {
        // Set before the start, because a mixer channel keeps the volume of its previous voice.
        g_mix->Mix_Volume(ch, MixVolume(v.volume));
        if (g_mix->Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
            LogWarn("audio: cannot play " + ClipName(clip) + ": " + Sdl().SDL_GetError());
            return {};
        }
        v.mixed = true;
    }
    // Skips 0 when the counter wraps around.
    if (++serial_ == 0) ++serial_;  // 0 stays the empty handle
    v.id = serial_;
    if (recording_) played_.push_back(PlayRecord{ClipName(clip), v.volume, loop, time_});
    return VoiceHandle{v.id};
}

AudioDevice::Voice* AudioDevice::Find(VoiceHandle voice) {
    return const_cast<Voice*>(std::as_const(*this).Find(voice));
}

const AudioDevice::Voice* AudioDevice::Find(VoiceHandle voice) const {
    if (!voice) return nullptr;
    // Searching by serial number rather than channel is what makes an old handle find nothing once
    // its channel has a new voice.
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].id == voice.id)
            return Sounding(static_cast<int>(i), channels_[i]) ? &channels_[i] : nullptr;
    }
    return nullptr;
}

void AudioDevice::Stop(VoiceHandle voice) {
    if (Voice* v = Find(voice)) {
        // The pointer's offset in channels_ is the mixer's channel number.
        if (v->mixed) g_mix->Mix_HaltChannel(static_cast<int>(v - channels_.data()));
        *v = Voice{};
    }
}

void AudioDevice::Pause(VoiceHandle voice) {
    if (Voice* v = Find(voice); v && !v->paused) {
        if (v->mixed) g_mix->Mix_Pause(static_cast<int>(v - channels_.data()));
        // For a simulated voice the flag alone does the work: Update stops adding to its elapsed
        // time.
        v->paused = true;
    }
}

void AudioDevice::Resume(VoiceHandle voice) {
    if (Voice* v = Find(voice); v && v->paused) {
        if (v->mixed) g_mix->Mix_Resume(static_cast<int>(v - channels_.data()));
        v->paused = false;
    }
}

void AudioDevice::SetVolume(VoiceHandle voice, float volume) {
    if (Voice* v = Find(voice)) {
        v->volume = Clamp01(volume);
        if (v->mixed) g_mix->Mix_Volume(static_cast<int>(v - channels_.data()), MixVolume(v->volume));
    }
}

bool AudioDevice::IsPlaying(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v && !v->paused;
}

bool AudioDevice::IsPaused(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

void AudioDevice::StopAll() {
    if (audible_) g_mix->Mix_HaltChannel(-1);
    std::fill(channels_.begin(), channels_.end(), Voice{});
}

std::vector<VoiceState> AudioDevice::Voices() const {
    std::vector<VoiceState> r;
    for (size_t i = 0; i < channels_.size(); ++i) {
        const Voice& v = channels_[i];
        if (Sounding(static_cast<int>(i), v))
            r.push_back({ClipName(ClipHandle{v.clip}), v.volume, v.loop, v.paused});
    }
    return r;
}

void AudioDevice::Update(double dt) {
    // Polled without blocking, and before the dt check, so that even a step of zero length can
    // take the device into use.
    if (opener_ && openDone_.load(std::memory_order_acquire)) TakeOpenedDevice();
    if (dt <= 0) return;
    time_ += dt;
    for (Voice& v : channels_) {
        // Mixed voices are timed by the mixer. In steps of 0.2 s, a simulated 0.5 s clip reaches
        // 0.6 and ends at the third step.
        if (v.id != 0 && !v.mixed && !v.paused) v.elapsed += dt;
    }
}

}  // namespace engine
