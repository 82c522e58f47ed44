/*
 * Turns a component's play, pause and volume requests into voices on the process's audio device.
 * The source keeps one handle for its main clip and a list of handles for one-shots, each with its
 * own scale, so that later volume, pause and stop calls can reach them. Starting a sound needs a
 * device, a clip and an active, enabled source.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"

namespace engine {

TM_REGISTER(AudioSource)

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    // Volume and mute load through their setters, so scene data is clamped as in code. The setter
    // of isPlaying is empty because its codec already fails the load.
    t.field("clip", &AudioSource::clip)
        .property<float>(
            "volume", [](const AudioSource& s) { return s.volume(); },
            [](AudioSource& s, float v) { s.SetVolume(v); })
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .property<bool>(
            "mute", [](const AudioSource& s) { return s.mute(); },
            [](AudioSource& s, bool m) { s.SetMute(m); })
        .property<ReadOnly<bool>>(
            "isPlaying", [](const AudioSource& s) { return ReadOnly<bool>{s.isPlaying()}; },
            [](AudioSource&, ReadOnly<bool>) {})
        .method("Play", &AudioSource::Play)
        .method("PlayOneShot", &AudioSource::PlayOneShotNamed)
        .method("Pause", &AudioSource::Pause)
        .method("UnPause", &AudioSource::UnPause)
        .method("Stop", &AudioSource::Stop);
}

AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::SetVolume(float v) {
    // NaN is tested first because clamp would return it unchanged.
    volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    AudioDevice* dev = Audio::device();
    if (!dev) return;
    dev->SetVolume(voice_, Loudness(1));
    // Each one-shot's scale is applied anew to the current volume: at volume 0.5, a scale of 1.5
    // gives 0.75. Handles of ended voices may still be listed; the device ignores them.
    for (const OneShot& s : oneShots_) dev->SetVolume(s.voice, Loudness(s.scale));
}

bool AudioSource::isPlaying() const {
    const AudioDevice* dev = Audio::device();
    if (!dev) return false;
    if (dev->IsPlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [dev](const OneShot& s) { return dev->IsPlaying(s.voice); });
}

void AudioSource::Forget() {
    const AudioDevice* dev = Audio::device();
    // Paused one-shots stay listed so that UnPause and Stop can still reach them.
    std::erase_if(oneShots_, [dev](const OneShot& s) {
        return !dev || !(dev->IsPlaying(s.voice) || dev->IsPaused(s.voice));
    });
}

void AudioSource::Play() {
    AudioDevice* dev = Audio::device();
    if (!dev) return;
    // The old voice stops before the checks below, so Play with no clip or on a disabled source
    // still cuts it.
    dev->Stop(voice_);
    voice_ = {};
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        LogWarn(path() + ": cannot play " + clip.name + " on an inactive or disabled audio source");
        return;
    }
    std::string error;
    const ClipHandle h = dev->LoadClip(clip.path, &error);
    if (!h) {
        LogWarn(path() + ": " + error);
        return;
    }
    voice_ = dev->Play(h, Loudness(1), loop);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    AudioDevice* dev = Audio::device();
    if (!dev || !oneShot) return;
    if (!isActiveAndEnabled()) {
        LogWarn(path() + ": cannot play " + oneShot.name + " on an inactive or disabled audio source");
        return;
    }
    std::string error;
    const ClipHandle h = dev->LoadClip(oneShot.path, &error);
    if (!h) {
        LogWarn(path() + ": " + error);
        return;
    }
    // Pruning at each new one-shot keeps the list from growing with every sound played.
    Forget();
    // Scales above 1 are kept because they can lift a quiet source: volume 0.4 with scale 2 gives
    // 0.8. The device clamps the product.
    const float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
    if (VoiceHandle v = dev->Play(h, Loudness(scale), false)) oneShots_.push_back({v, scale});
}

void AudioSource::PlayOneShotNamed(const std::string& soundName) {
    std::string error;
    const AudioClip c = AudioClip::Load(soundName, &error);
    if (!c) {
        LogWarn(path() + ": PlayOneShot: " + error);
        return;
    }
    PlayOneShot(c);
}

void AudioSource::Pause() {
    AudioDevice* dev = Audio::device();
    if (!dev) return;
    dev->Pause(voice_);
    for (const OneShot& s : oneShots_) dev->Pause(s.voice);
}

void AudioSource::UnPause() {
    AudioDevice* dev = Audio::device();
    if (!dev) return;
    dev->Resume(voice_);
    for (const OneShot& s : oneShots_) dev->Resume(s.voice);
}

void AudioSource::Stop() {
    if (AudioDevice* dev = Audio::device()) {
        dev->Stop(voice_);
        for (const OneShot& s : oneShots_) dev->Stop(s.voice);
    }
    voice_ = {};
    oneShots_.clear();
}

// A load that fails here is not logged: failures are not cached, so Play tries again and reports
// the reason.
void AudioSource::Awake() {
    // Read the file now, not in the middle of the frame that first plays it.
    if (AudioDevice* dev = Audio::device(); dev && clip) dev->LoadClip(clip.path);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
