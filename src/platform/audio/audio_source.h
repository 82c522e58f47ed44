#pragma once
// A scene component that plays a clip through the process's audio device.
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/gameobject.h"

namespace engine {

// A value scene data may read (the script runner's `expect`) but never set: loading it is an error.
template <class T>
struct ReadOnly {
    T value{};
};
template <class T>
struct FieldCodec<ReadOnly<T>> {
    static void Load(ReadOnly<T>&, const Json&, LoadContext& c) { c.Fail("is read-only"); }
    static void Copy(ReadOnly<T>&, const ReadOnly<T>&, CloneContext&) {}
    static std::string Text(const ReadOnly<T>& v) { return FieldCodec<T>::Text(v.value); }
};

// Rules:
// - Play() restarts the clip from its start (also when paused); PlayOneShot adds an independent,
//   non-looping voice that Play does not cut, but Stop, Pause and UnPause act on it too.
// - isPlaying is true while any of its voices sounds and is not paused: a one-shot counts.
// - A source plays only while it is active and enabled; disabling it or its object stops it, and
//   enabling it again plays its clip when playOnAwake is set. Destroying it stops it.
// - Volume and mute act at once on whatever is sounding; `loop` takes effect at the next Play.
// - Application pause does nothing here: the game decides what to pause.
// - Without a device (before Audio::Install, the content checker) every call is silent.
class AudioSource : public Behaviour {
    TM_OBJECT(AudioSource, Behaviour)
    AudioSource() { SetWantsUpdate(false); }
    ~AudioSource() override;

    AudioClip clip;
    bool loop = false;
    bool playOnAwake = true;

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    bool mute() const { return mute_; }
    void SetMute(bool m);
    bool isPlaying() const;

    void Play();
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    // By sound name, for bindings in scene data; a bad name logs one line and plays nothing.
    void PlayOneShotNamed(const std::string& soundName);
    void Pause();
    void UnPause();
    void Stop();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<AudioSource>& t);

  private:
    struct OneShot {
        VoiceHandle voice;
        float scale = 1;
    };
    float Loudness(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
    void ApplyVolume();
    void Forget();  // drops handles of voices that have ended

    float volume_ = 1;
    bool mute_ = false;
    VoiceHandle voice_;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
