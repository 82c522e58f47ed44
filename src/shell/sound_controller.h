/*
 * Declares the sound controller that callers such as the settings sliders reach through the static
 * _SoundController, which is filled in Awake. Its sources are fields registered by name, and one
 * left unwired is silent. Callers ask for a sound by operation, and for most effects the
 * controller decides from the stored setting whether it starts.
 */
#pragma once
// The one place the game plays sound through: a source per music track and effect, one operation each.
#include "data/game.h"
#include "platform/audio/audio_source.h"

class SoundController : public Behaviour {
    TM_OBJECT(SoundController, Behaviour)
    static inline Ref<SoundController> _SoundController;

    Ref<AudioSource> _bgMusic;
    // Neither volume setter touches this source, so it keeps its own level.
    Ref<AudioSource> _mainmenuMusic;
    Ref<AudioSource> _BtnButtonTap1;
    Ref<AudioSource> _BtnButtonTap2;
    Ref<AudioSource> _popupOpen;
    Ref<AudioSource> _cookingSound;
    Ref<AudioSource> _dustBinSound;
    Ref<AudioSource> _starsSound;
    Ref<AudioSource> _sizzling;
    Ref<AudioSource> _pourDrink;
    Ref<AudioSource> _tap;
    Ref<AudioSource> _coindrop;
    Ref<AudioSource> _pickOrder;
    Ref<AudioSource> _Orderbell;
    Ref<AudioSource> __bell;
    Ref<AudioSource> _upgrade;
    Ref<AudioSource> _ExperiencelevelUP;
    Ref<AudioSource> _LevelComplete;
    Ref<AudioSource> _GpMusic;
    Ref<AudioSource> _star;
    Ref<AudioSource> _grinder;
    Ref<AudioSource> _serving;
    Ref<AudioSource> _Counter;
    Ref<AudioSource> _WinSound;
    Ref<AudioSource> _LossSound;
    Ref<AudioSource> _coincollect;

    // Publishes the controller, so it has to run before anything uses _SoundController, as
    // setting::Start does.
    void Awake() override;

    // Music
    void PlayBgMusic();
    void PlayGpMusic();
    void StopBgMusic();
    void SoundSlow();

    // Effects
    void PlayButtonTap1Sound();
    void PlayButtonTap2Sound();
    void PlayPopupOpen();
    void playCookingSound();
    void PlaySizzlingSound(float unused);
    void StopSizzlingSound();
    void PlayPourDrinkSound(float unused);
    void StopPouringSound();
    void PlayGrinderSound();
    void StopGrinderSound();
    void PlayBellSound();
    void PlayTapSound();
    void PlayCoinDrop();
    void PlayCoinCollect();
    void PlayOrderPickSound();
    void PlayOrderBellSound();
    void PlayOnServing();
    void playdustbinSound();
    void playStarSound();
    void playStarsSound();
    void PlayUpgradeSound();
    void PlayXpLevelUP();
    void PlayLevelComplete();

    // Volumes
    float GetVolume();
    float GetMusicVolume();
    // A slider calls this at each step of a drag, so the setting is written many times in one
    // gesture.
    void setSoundsVolume(float amount);
    void setMusicvolume(float amount);

    // Fades `sound` out over `time` seconds, then destroys its object. The caller starts it.
    Routine SoundFadeOut(float time, Ref<AudioSource> sound);

    // Sources are registered from a table, but operations are listed by hand: a new one has to be
    // added there too.
    static void Describe(TypeBuilder<SoundController>& t);
};
