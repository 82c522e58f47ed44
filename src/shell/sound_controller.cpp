/*
 * Plays, stops and sets the volume of the game's audio sources, which are registered by name for
 * scene data to wire. One controller publishes itself in Awake, and callers reach it through
 * _SoundController. Most effects ask SoundOn first, which reads the stored sound volume; music and
 * the stop operations have no such check. The volume setters change the sources and store the
 * amount, so later checks and the settings sliders work from the same number. SoundFadeOut stands
 * apart and works on a source its caller passes in.
 */
#include "shell/sound_controller.h"

#include <iterator>

#include "data/settings_keys.h"
#include "platform/core/published.h"
#include "shell/ui_controller.h"

TM_REGISTER(SoundController)

namespace {

using Source = Ref<AudioSource> SoundController::*;

// Pairs a field's name with a pointer to the member, so that one table serves both Describe and
// Awake. A source left out of the table is neither registered nor checked for wiring.
struct Named {
    const char* name;
    Source source;
};

// Every source, in the order the scene data lists them.
constexpr Named kSources[] = {
    {"_bgMusic", &SoundController::_bgMusic},
    {"_mainmenuMusic", &SoundController::_mainmenuMusic},
    {"_BtnButtonTap1", &SoundController::_BtnButtonTap1},
    {"_BtnButtonTap2", &SoundController::_BtnButtonTap2},
    {"_popupOpen", &SoundController::_popupOpen},
    {"_cookingSound", &SoundController::_cookingSound},
    {"_dustBinSound", &SoundController::_dustBinSound},
    {"_starsSound", &SoundController::_starsSound},
    {"_sizzling", &SoundController::_sizzling},
    {"_pourDrink", &SoundController::_pourDrink},
    {"_tap", &SoundController::_tap},
    {"_coindrop", &SoundController::_coindrop},
    {"_pickOrder", &SoundController::_pickOrder},
    {"_Orderbell", &SoundController::_Orderbell},
    {"__bell", &SoundController::__bell},
    {"_upgrade", &SoundController::_upgrade},
    {"_ExperiencelevelUP", &SoundController::_ExperiencelevelUP},
    {"_LevelComplete", &SoundController::_LevelComplete},
    {"_GpMusic", &SoundController::_GpMusic},
    {"_star", &SoundController::_star},
    {"_grinder", &SoundController::_grinder},
    {"_serving", &SoundController::_serving},
    {"_Counter", &SoundController::_Counter},
    {"_WinSound", &SoundController::_WinSound},
    {"_LossSound", &SoundController::_LossSound},
    {"_coincollect", &SoundController::_coincollect},
};

// The sources that take the effects volume, in the order it is applied. The other effects keep the
// volume their scene gives them.
constexpr Source kEffectsGroup[] = {
    &SoundController::_cookingSound,  &SoundController::_pourDrink, &SoundController::_BtnButtonTap1,
    &SoundController::_BtnButtonTap2, &SoundController::_popupOpen, &SoundController::_dustBinSound,
    &SoundController::_sizzling,      &SoundController::_tap,       &SoundController::_coindrop,
    &SoundController::_pickOrder,     &SoundController::_Orderbell, &SoundController::__bell,
};

// Read at every call: the settings panel may have changed it since.
bool SoundOn() {
    // Any value above 0 counts as on: at 0.01 an effect still starts.
    return Settings::GetFloat(Keys::Sound) > 0;
}

// An unwired source stays silent (Awake names it once in the log).
void Play(const Ref<AudioSource>& s) {
    if (s) s->Play();
}
void Stop(const Ref<AudioSource>& s) {
    if (s) s->Stop();
}
void SetVolume(const Ref<AudioSource>& s, float v) {
    if (s) s->SetVolume(v);
}

}  // namespace

void SoundController::Describe(TypeBuilder<SoundController>& t) {
    for (const Named& n : kSources) t.field(n.name, n.source);
    t.method("PlayBgMusic", &SoundController::PlayBgMusic)
        .method("PlayGpMusic", &SoundController::PlayGpMusic)
        .method("StopBgMusic", &SoundController::StopBgMusic)
        .method("SoundSlow", &SoundController::SoundSlow)
        .method("PlayButtonTap1Sound", &SoundController::PlayButtonTap1Sound)
        .method("PlayButtonTap2Sound", &SoundController::PlayButtonTap2Sound)
        .method("PlayPopupOpen", &SoundController::PlayPopupOpen)
        .method("playCookingSound", &SoundController::playCookingSound)
        .method("PlaySizzlingSound", &SoundController::PlaySizzlingSound)
        .method("StopSizzlingSound", &SoundController::StopSizzlingSound)
        .method("PlayPourDrinkSound", &SoundController::PlayPourDrinkSound)
        .method("StopPouringSound", &SoundController::StopPouringSound)
        .method("PlayGrinderSound", &SoundController::PlayGrinderSound)
        .method("StopGrinderSound", &SoundController::StopGrinderSound)
        .method("PlayBellSound", &SoundController::PlayBellSound)
        .method("PlayTapSound", &SoundController::PlayTapSound)
        .method("PlayCoinDrop", &SoundController::PlayCoinDrop)
        .method("PlayCoinCollect", &SoundController::PlayCoinCollect)
        .method("PlayOrderPickSound", &SoundController::PlayOrderPickSound)
        .method("PlayOrderBellSound", &SoundController::PlayOrderBellSound)
        .method("PlayOnServing", &SoundController::PlayOnServing)
        .method("playdustbinSound", &SoundController::playdustbinSound)
        .method("playStarSound", &SoundController::playStarSound)
        .method("playStarsSound", &SoundController::playStarsSound)
        .method("PlayUpgradeSound", &SoundController::PlayUpgradeSound)
        .method("PlayXpLevelUP", &SoundController::PlayXpLevelUP)
        .method("PlayLevelComplete", &SoundController::PlayLevelComplete)
        .method("GetVolume", &SoundController::GetVolume)
        .method("GetMusicVolume", &SoundController::GetMusicVolume)
        .method("setSoundsVolume", &SoundController::setSoundsVolume)
        .method("setMusicvolume", &SoundController::setMusicvolume);
}

void SoundController::Awake() {
    // One controller, and whatever music it plays, lasts the whole run; published at once so that callers
    // in the first scene find it.
    if (!engine::PublishFirst(_SoundController, this, engine::Lifetime::Run)) return;
    // Reached only by a controller that PublishFirst accepted. Names gather in table order with
    // commas between them: with `_tap` and `_star` unwired the text is "_tap, _star".
    std::string unwired;
    for (const Named& n : kSources)
        if (!(this->*n.source)) unwired += std::string(unwired.empty() ? "" : ", ") + n.name;
    if (!unwired.empty()) engine::LogWarn(path() + ": no audio source in " + unwired + "; they stay silent");
}

// Swaps the two tracks by starting one and stopping the other. The music setting is not checked,
// so at volume 0 the track still starts, and raising the volume later makes it audible.
void SoundController::PlayBgMusic() {
    Play(_bgMusic);
    Stop(_GpMusic);
}

void SoundController::PlayGpMusic() {
    Play(_GpMusic);
    Stop(_bgMusic);
}

void SoundController::StopBgMusic() {
    Stop(_bgMusic);
    Stop(_GpMusic);
}

// Each call takes 0.3 off while the volume is above 0.5: from 1.0 it goes to 0.7, then 0.4, and
// further calls do nothing. The stored music setting stays as it was, so passing that amount to
// setMusicvolume brings the level back.
void SoundController::SoundSlow() {
    if (_GpMusic && _GpMusic->volume() > 0.5f) _GpMusic->SetVolume(_GpMusic->volume() - 0.3f);
}

void SoundController::PlayButtonTap1Sound() {
    if (SoundOn()) Play(_BtnButtonTap1);
}
void SoundController::PlayButtonTap2Sound() {
    if (SoundOn()) Play(_BtnButtonTap2);
}
void SoundController::PlayPopupOpen() {
    if (SoundOn()) Play(_popupOpen);
}
void SoundController::playCookingSound() {
    if (SoundOn()) Play(_cookingSound);
}
// The argument is ignored; StopSizzlingSound is what cuts the sound short.
void SoundController::PlaySizzlingSound(float) {
    if (SoundOn()) Play(_sizzling);
}
// Stopping has no gate: a sound started before the setting went to 0 must still be stoppable.
void SoundController::StopSizzlingSound() {
    Stop(_sizzling);
}
void SoundController::PlayPourDrinkSound(float) {
    if (SoundOn()) Play(_pourDrink);
}
void SoundController::StopPouringSound() {
    Stop(_pourDrink);
}
// This source is outside kEffectsGroup, so the setting decides only whether it starts, not how
// loud it is.
void SoundController::PlayGrinderSound() {
    if (SoundOn()) Play(_grinder);
}
void SoundController::StopGrinderSound() {
    Stop(_grinder);
}
void SoundController::PlayBellSound() {
    if (SoundOn()) Play(__bell);
}
void SoundController::PlayTapSound() {
    if (SoundOn()) Play(_tap);
}
void SoundController::PlayCoinDrop() {
    if (SoundOn()) Play(_coindrop);
}
void SoundController::PlayCoinCollect() {
    if (SoundOn()) Play(_coincollect);
}
// These two have no gate: they sound at whatever the effects volume last set on them.
void SoundController::PlayOrderPickSound() {
    Play(_pickOrder);
}
void SoundController::PlayOrderBellSound() {
    Play(_Orderbell);
}
void SoundController::PlayOnServing() {
    if (SoundOn()) Play(_serving);
}
void SoundController::playdustbinSound() {
    if (SoundOn()) Play(_dustBinSound);
}
void SoundController::playStarSound() {
    if (SoundOn()) Play(_star);
}
void SoundController::playStarsSound() {
    // Needs a stored value of exactly 1, unlike SoundOn: at 0.99 playStarSound still plays its
    // source and this does not.
    if (Settings::GetFloat(Keys::Sound) == 1.0f) Play(_starsSound);
}
void SoundController::PlayUpgradeSound() {
    if (SoundOn()) Play(_upgrade);
}
void SoundController::PlayXpLevelUP() {
    if (SoundOn()) Play(_ExperiencelevelUP);
}
void SoundController::PlayLevelComplete() {
    if (SoundOn()) Play(_LevelComplete);
}

float SoundController::GetVolume() {
    return Settings::GetFloat(Keys::Sound);
}
float SoundController::GetMusicVolume() {
    return Settings::GetFloat(Keys::Music);
}

// Also reaches sources that are already playing, so a slider drag is heard during the sound.
// Sources outside kEffectsGroup keep their level, but an amount of 0 stored here still keeps the
// gated ones from starting.
void SoundController::setSoundsVolume(float amount) {
    for (Source s : kEffectsGroup) SetVolume(this->*s, amount);
    Settings::SetFloat(Keys::Sound, amount);
}

void SoundController::setMusicvolume(float amount) {
    SetVolume(_bgMusic, amount);
    SetVolume(_GpMusic, amount);
    Settings::SetFloat(Keys::Music, amount);
}

// Runs one step per frame. Volume falls by 1 / time each second whatever the starting level: with
// time 2, a source at 1.0 takes about 2 seconds and one at 0.5 about 1. The parameters are taken
// by value, so the coroutine keeps its own copies across frames.
Routine SoundController::SoundFadeOut(float time, Ref<AudioSource> sound) {
    for (;;) {
        bool done = false;
        try {
            // Without an interface controller in the scene this step fails, and so the fade ends.
            if (UIcontroller::_uiController->GamePause) {
                // The fade waits with the game: the volume is not lowered while paused, and it
                // goes on from the same level afterwards.
                sound->Pause();
            } else {
                sound->UnPause();
                // Tested before the volume is lowered, so the source is stopped and its object
                // destroyed on a later frame than the one that brings it to 0.
                if (sound->volume() <= 0) {
                    sound->Stop();
                    engine::Destroy(sound->gameObject());
                    done = true;
                } else {
                    sound->SetVolume(sound->volume() - Time::deltaTime / time);
                }
            }
        } catch (...) {
            done = true;  // a failed step ends the fade quietly
        }
        // The flag carries the outcome out of the try block. A coroutine may not co_await inside a
        // catch handler, so the wait for the next frame sits below both.
        if (done) co_return;
        co_await NextFrame();
    }
}
