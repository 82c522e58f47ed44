/*
 * Pins down which sounds the sound controller starts, at what volume, and how they end. The tables
 * list the sources and the play operations with the condition each depends on, and the tests walk
 * them by name against the audio device's record of started clips. That record keeps a clip even
 * when its volume is 0, so starting and being heard are checked separately. Later tests cover
 * volume groups, the single controller that lasts across scene loads, and the fade-out coroutine.
 * A frame here lasts 0.1 s, which the frame counts rely on.
 */
#include "shell/ui_controller.h"
#include "sound_fixture.h"

namespace {

using engine::Audio;
using engine::AudioDevice;
using engine::World;
using soundtest::SoundControllerTest;

struct SourceCase {
    const char* field;
    const char* clip;
    bool loop;
};
// Expected wiring, one row per source. _bgMusic and _mainmenuMusic are separate sources that share
// the clip bgMusic, so a clip name alone does not tell which of them played. A new source needs a
// row here and a new total in the scene test, which counts 26.
const SourceCase kSources[] = {
    {"_bgMusic", "bgMusic", true},
    {"_mainmenuMusic", "bgMusic", true},
    {"_BtnButtonTap1", "BtnButtonTap1", false},
    {"_BtnButtonTap2", "BtnButtonTap2", false},
    {"_popupOpen", "popupOpen", false},
    {"_cookingSound", "cookingSound", true},
    {"_dustBinSound", "dustBinSound", false},
    {"_starsSound", "starsSound", false},
    {"_sizzling", "sizzling", true},
    {"_pourDrink", "pourDrink", true},
    {"_tap", "tap", false},
    {"_coindrop", "coindrop", false},
    {"_pickOrder", "pickOrder", false},
    {"_Orderbell", "Orderbell", false},
    {"__bell", "bell", false},
    {"_upgrade", "upgrade", false},
    {"_ExperiencelevelUP", "ExperiencelevelUP", false},
    {"_LevelComplete", "LevelComplete", false},
    {"_GpMusic", "GpMusic", true},
    {"_star", "star", false},
    {"_grinder", "grinder", true},
    {"_serving", "serving", false},
    {"_Counter", "Counter", true},
    {"_WinSound", "WinSound", false},
    {"_LossSound", "LossSound", false},
    {"_coincollect", "coincollect", false},
};

// The sources that setSoundsVolume changes. The rest keep their volume, including effects such as
// _coincollect, _grinder and _serving, even though their play operations do look at the stored
// sound.
const char* const kEffectsGroup[] = {"_cookingSound", "_pourDrink",    "_BtnButtonTap1", "_BtnButtonTap2",
                                     "_popupOpen",    "_dustBinSound", "_sizzling",      "_tap",
                                     "_coindrop",     "_pickOrder",    "_Orderbell",     "__bell"};
bool InEffectsGroup(const std::string& field) {
    return std::find(std::begin(kEffectsGroup), std::end(kEffectsGroup), field) != std::end(kEffectsGroup);
}

TEST_F(SoundControllerTest, PrefabWiresEverySourceSilentUntilAsked) {
    for (const SourceCase& c : kSources) {
        AudioSource* s = Src(c.field);
        ASSERT_NE(s, nullptr) << c.field;
        EXPECT_EQ(s->clip.name, c.clip) << c.field;
        EXPECT_EQ(s->loop, c.loop) << c.field;
        EXPECT_FALSE(s->playOnAwake) << c.field;
    }
    EXPECT_TRUE(Dev().played().empty());
    EXPECT_TRUE(logs.empty()) << logs.front();
}

// What an operation requires of the stored sound value before it plays: more than zero, nothing at
// all, or exactly 1.
enum class Gate { SoundAboveZero, None, SoundExactlyOne };
struct GateCase {
    const char* op;
    const char* clip;
    Gate gate;
};
// Operations are called by these names, so renaming a method means changing its row too.
// playStarsSound is the only one that needs exactly 1: at 0.99 it stays silent while playStarSound
// plays.
const GateCase kGates[] = {
    {"PlayBgMusic", "bgMusic", Gate::None},
    {"PlayGpMusic", "GpMusic", Gate::None},
    {"PlayButtonTap1Sound", "BtnButtonTap1", Gate::SoundAboveZero},
    {"PlayButtonTap2Sound", "BtnButtonTap2", Gate::SoundAboveZero},
    {"PlayPopupOpen", "popupOpen", Gate::SoundAboveZero},
    {"playCookingSound", "cookingSound", Gate::SoundAboveZero},
    {"PlaySizzlingSound", "sizzling", Gate::SoundAboveZero},
    {"PlayPourDrinkSound", "pourDrink", Gate::SoundAboveZero},
    {"PlayGrinderSound", "grinder", Gate::SoundAboveZero},
    {"PlayBellSound", "bell", Gate::SoundAboveZero},
    {"PlayTapSound", "tap", Gate::SoundAboveZero},
    {"PlayCoinDrop", "coindrop", Gate::SoundAboveZero},
    {"PlayCoinCollect", "coincollect", Gate::SoundAboveZero},
    {"PlayOrderPickSound", "pickOrder", Gate::None},
    {"PlayOrderBellSound", "Orderbell", Gate::None},
    {"PlayOnServing", "serving", Gate::SoundAboveZero},
    {"playdustbinSound", "dustBinSound", Gate::SoundAboveZero},
    {"playStarSound", "star", Gate::SoundAboveZero},
    {"playStarsSound", "starsSound", Gate::SoundExactlyOne},
    {"PlayUpgradeSound", "upgrade", Gate::SoundAboveZero},
    {"PlayXpLevelUP", "ExperiencelevelUP", Gate::SoundAboveZero},
    {"PlayLevelComplete", "LevelComplete", Gate::SoundAboveZero},
};

TEST_F(SoundControllerTest, EachPlayOperationFollowsItsGateOnTheStoredSound) {
    for (const float sound : {-1.0f, 0.0f, 0.99f, 1.0f}) {  // -1: no "Sound" key at all
        for (const GateCase& c : kGates) {
            // Settings and the record are cleared for each operation, so no earlier row can
            // satisfy a later one. With the key missing, the operations gated above zero must stay
            // silent, just as they do at 0.
            Settings::DeleteAll();
            if (sound >= 0) Settings::SetFloat(Keys::Sound, sound);
            Dev().ClearRecord();
            ASSERT_TRUE(ctl->CallMethod(c.op, 0.5f)) << c.op;
            const bool expected = c.gate == Gate::None || (c.gate == Gate::SoundAboveZero && sound > 0) ||
                                  (c.gate == Gate::SoundExactlyOne && sound == 1.0f);
            EXPECT_EQ(Played(c.clip), expected) << c.op << " at Sound " << sound;
            // Whatever the gate, one call may start at most one clip.
            EXPECT_LE(Dev().played().size(), 1u) << c.op;
        }
    }
}

TEST_F(SoundControllerTest, PlayingAPlayingSourceRestartsIt) {
    Settings::SetFloat(Keys::Sound, 1);
    ctl->PlayTapSound();
    Frames(3);
    ctl->PlayTapSound();
    Frames(3);  // 0.6 s after the first start of the 0.5 s clip
    // The second start came at 0.3 s, so the clip now has 0.2 s left. Had the second call been
    // ignored, it would have ended at 0.5 s.
    EXPECT_TRUE(ctl->_tap->isPlaying());
    EXPECT_EQ(Dev().played().size(), 2u);
}

TEST_F(SoundControllerTest, MusicOperationsSwitchBetweenTheTwoTracks) {
    ctl->PlayBgMusic();
    EXPECT_TRUE(ctl->_bgMusic->isPlaying());
    ctl->PlayGpMusic();
    EXPECT_TRUE(ctl->_GpMusic->isPlaying());
    EXPECT_FALSE(ctl->_bgMusic->isPlaying());
    ctl->PlayBgMusic();
    EXPECT_FALSE(ctl->_GpMusic->isPlaying());
    ctl->PlayGpMusic();
    // Despite its name, this stops the gameplay track, which is the one playing at this point.
    ctl->StopBgMusic();
    EXPECT_FALSE(ctl->_bgMusic->isPlaying());
    EXPECT_FALSE(ctl->_GpMusic->isPlaying());
}

TEST_F(SoundControllerTest, StopOperationsEndTheirLoops) {
    Settings::SetFloat(Keys::Sound, 1);
    struct Case {
        void (SoundController::*stop)();
        Ref<AudioSource> SoundController::*source;
    } cases[] = {
        {&SoundController::StopSizzlingSound, &SoundController::_sizzling},
        {&SoundController::StopPouringSound, &SoundController::_pourDrink},
        {&SoundController::StopGrinderSound, &SoundController::_grinder},
    };
    // Sources are started directly, which bypasses the gates, so only the stop operation is under
    // test. Still playing after ten frames shows that the sound would not have ended in that time
    // by itself.
    for (const Case& c : cases) {
        (ctl.get()->*c.source)->Play();
        Frames(10);
        EXPECT_TRUE((ctl.get()->*c.source)->isPlaying());
        (ctl.get()->*c.stop)();
        EXPECT_FALSE((ctl.get()->*c.source)->isPlaying());
    }
}

TEST_F(SoundControllerTest, EffectsVolumeSetsExactlyTheTwelveAndIsStored) {
    ctl->setSoundsVolume(0.4f);
    // Checks the untouched sources as well: they must still be at 1, so a source wrongly added to
    // the group fails here.
    for (const SourceCase& c : kSources)
        EXPECT_FLOAT_EQ(Src(c.field)->volume(), InEffectsGroup(c.field) ? 0.4f : 1.0f) << c.field;
    EXPECT_FLOAT_EQ(Settings::GetFloat(Keys::Sound), 0.4f);
    EXPECT_FLOAT_EQ(ctl->GetVolume(), 0.4f);
}

TEST_F(SoundControllerTest, MusicVolumeSetsBothTracksEvenWhilePlaying) {
    ctl->PlayGpMusic();
    ctl->setMusicvolume(0.3f);
    for (const SourceCase& c : kSources) {
        const std::string f = c.field;
        // _mainmenuMusic is not part of the music volume and stays at 1, although it shares its
        // clip with _bgMusic.
        EXPECT_FLOAT_EQ(Src(f)->volume(), f == "_bgMusic" || f == "_GpMusic" ? 0.3f : 1.0f) << f;
    }
    // The one live voice belongs to the gameplay track. It must take the new volume at once,
    // without a restart.
    ASSERT_EQ(Dev().Voices().size(), 1u);
    EXPECT_FLOAT_EQ(Dev().Voices()[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(Settings::GetFloat(Keys::Music), 0.3f);
    EXPECT_FLOAT_EQ(ctl->GetMusicVolume(), 0.3f);
}

TEST_F(SoundControllerTest, WithSoundOffOnlyTheUngatedAndDirectSourcesSound) {
    ctl->setSoundsVolume(0);
    ctl->PlayOrderBellSound();
    ctl->PlayOrderPickSound();
    ctl->_WinSound->Play();  // the level end plays these itself
    ctl->_LossSound->Play();
    ctl->_Counter->Play();
    // The record keeps the order of the calls. The two order sounds have no gate, so they start
    // even now, but they are in the effects group and play at volume 0. The last three are outside
    // the group and keep full volume.
    ASSERT_EQ(Dev().played().size(), 5u);
    EXPECT_EQ(Dev().played()[0].volume, 0.0f);
    EXPECT_EQ(Dev().played()[1].volume, 0.0f);
    for (size_t i = 2; i < 5; ++i) EXPECT_EQ(Dev().played()[i].volume, 1.0f) << Dev().played()[i].clip;
}

TEST_F(SoundControllerTest, SoundSlowLowersLoudGameplayMusicOnly) {
    struct Case {
        float before, after;
    } cases[] = {{0.6f, 0.3f}, {1.0f, 0.7f}, {0.5f, 0.5f}, {0.2f, 0.2f}};
    // Above 0.5 the volume drops by 0.3, so 0.6 becomes 0.3 and 1.0 becomes 0.7. At exactly 0.5 or
    // below it is left alone. The live voice has to follow the source in each case.
    ctl->PlayGpMusic();
    for (const Case& c : cases) {
        ctl->_GpMusic->SetVolume(c.before);
        ctl->SoundSlow();
        EXPECT_NEAR(ctl->_GpMusic->volume(), c.after, 1e-6) << c.before;
        EXPECT_NEAR(Dev().Voices()[0].volume, c.after, 1e-6) << c.before;
    }
}

TEST_F(SoundControllerTest, OneControllerAndItsMusicLastAcrossScenes) {
    ctl->setSoundsVolume(0.5f);
    ctl->PlayBgMusic();
    const auto firstId = ctl->instanceId();
    // Taken before the scene change, so any clip started by the load or by a second controller
    // shows up as a higher count.
    const size_t records = Dev().played().size();
    Frames(2);

    SceneManager::LoadScene("second");
    Frames(2);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "second");
    ASSERT_TRUE(SoundController::_SoundController);
    // Comparing ids proves that the first controller survived, and not that an equal one replaced
    // it.
    EXPECT_EQ(SoundController::_SoundController->instanceId(), firstId);
    EXPECT_EQ(engine::FindObjectsOfType<SoundController>().size(), 1u);
    // One controller's worth of sources: a duplicate must take its own sources away with it, while
    // the rest of the new scene, such as the menu object, stays.
    EXPECT_EQ(engine::FindObjectsOfType<AudioSource>().size(), 26u);
    EXPECT_TRUE(ctl->_bgMusic->isPlaying());
    EXPECT_FLOAT_EQ(ctl->_tap->volume(), 0.5f);
    EXPECT_EQ(Dev().played().size(), records);  // the newcomer left no sound behind
    ASSERT_NE(GameObject::Find("menu"), nullptr);

    SceneManager::LoadScene("first");  // and again
    Frames(2);
    EXPECT_EQ(engine::FindObjectsOfType<SoundController>().size(), 1u);
    EXPECT_EQ(SoundController::_SoundController->instanceId(), firstId);
}

// The fade reads the pause flag of the scene's interface controller.
class FadeOutTest : public SoundControllerTest {
  protected:
    // The fade needs a live interface controller to read the pause flag from. Clearing the log
    // after its first frame lets a test demand an empty log for the fade alone.
    void SetUp() override {
        SoundControllerTest::SetUp();
        ui = GameObject::Create("Canvas")->AddComponent<UIcontroller>();
        Frames(1);
        logs.clear();
    }
    Ref<UIcontroller> ui;
};

TEST_F(FadeOutTest, LowersTheVolumeByFrameTimeThenRemovesTheSource) {
    ctl->PlayBgMusic();
    AudioSource* music = ctl->_bgMusic;
    ctl->StartCoroutine(ctl->SoundFadeOut(1.0f, music));
    Frames(5);
    ASSERT_TRUE(ctl->_bgMusic);
    // A fade of 1 s loses about 0.1 per frame, so five frames leave about 0.5. The tolerance
    // allows for one frame more or less.
    EXPECT_NEAR(music->volume(), 0.5f, 0.11f);
    EXPECT_TRUE(music->isPlaying());
    Frames(8);
    // After 13 frames the fade is over and the raw pointer music is no longer valid, so the check
    // goes through the controller's own reference, which turns false once the object is destroyed.
    EXPECT_FALSE(ctl->_bgMusic);  // its object is gone
    EXPECT_TRUE(Dev().Voices().empty());
    EXPECT_EQ(World::Get().scheduler().routineCount(), 0u);
}

TEST_F(FadeOutTest, HoldsThePausedSourceWhileTheGameIsPaused) {
    ctl->PlayGpMusic();
    ctl->StartCoroutine(ctl->SoundFadeOut(1.0f, ctl->_GpMusic.get()));
    Frames(2);
    const float before = ctl->_GpMusic->volume();
    ui->GamePause = true;
    // Twenty frames are 2 s, twice the length of the fade, so paused time must not count towards
    // it. The source stops, its volume holds, and one frame after the pause ends it plays and
    // fades again.
    Frames(20);
    EXPECT_FALSE(ctl->_GpMusic->isPlaying());
    EXPECT_FLOAT_EQ(ctl->_GpMusic->volume(), before);
    ui->GamePause = false;
    Frames(1);
    EXPECT_TRUE(ctl->_GpMusic->isPlaying());
    EXPECT_LT(ctl->_GpMusic->volume(), before);
}

TEST_F(FadeOutTest, EndsQuietlyWhenAStepFails) {
    ctl->PlayGpMusic();
    ctl->StartCoroutine(ctl->SoundFadeOut(1.0f, ctl->_GpMusic.get()));
    Frames(2);
    // The first failure is losing the source in mid-fade. The interface controller is still needed
    // for the second fade, so it is destroyed only later.
    engine::Destroy(ctl->_GpMusic->gameObject());
    Frames(3);
    ctl->PlayBgMusic();
    ctl->StartCoroutine(ctl->SoundFadeOut(1.0f, ctl->_bgMusic.get()));
    engine::Destroy(ui->gameObject());  // no pause flag to read
    Frames(3);
    // Without a pause flag the fade gives up and leaves the source playing. In both cases the
    // coroutine must be gone from the scheduler, with nothing logged.
    EXPECT_TRUE(ctl->_bgMusic->isPlaying());
    EXPECT_TRUE(logs.empty()) << logs.front();
    EXPECT_EQ(World::Get().scheduler().routineCount(), 0u);
}

}  // namespace
