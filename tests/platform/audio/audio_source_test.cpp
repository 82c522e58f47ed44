/*
 * Checks the audio source component on a headless device: voices advance as the world steps, and
 * the tests read the source's own state beside the device's voices and its record of plays.
 * Sources are made in code or come from small scene files, the latter to test loading, waking and
 * error messages. The audio device, the content folders and the log sink are shared state, so the
 * fixture sets them up anew for each test.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/backend/clip_file.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
constexpr double kDt = 0.1;

// A fresh headless world with a temp content folder and a generated-sounds folder.
class AudioSourceTest : public testing::Test {
  protected:
    void SetUp() override {
        // The world is reset before the modules go in, and the folders are set before a clip is
        // loaded, since names are resolved against them.
        World::Reset();
        SceneManager::Install();
        Audio::Install(true);
        SetLogSink([this](LogLevel, const std::string& m) { logs.push_back(m); });
        dir = fs::temp_directory_path() / ("tm_audiosrc_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "sounds");
        fs::create_directories(dir / "gen" / "sounds");
        Content::dir = dir.string();
        Content::generatedDir = (dir / "gen").string();
        Wav("gen/sounds/coindrop.wav", 0.5);
        Wav("gen/sounds/tap.wav", 0.2);
    }
    void TearDown() override {
        // Reset comes first, while the log sink and the files still exist; then the sink must go,
        // as it points into this fixture.
        World::Reset();
        SetLogSink({});
        fs::remove_all(dir);
    }
    void Wav(const std::string& rel, double seconds) {
        const std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050), 1000);
        std::ofstream(dir / rel, std::ios::binary) << EncodeWav16Mono(samples, 22050);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Step(kDt);
    }
    AudioSource* Source(const std::string& clipName, bool loop = false) {
        GameObject* go = GameObject::Create("speaker");
        auto* s = go->AddComponent<AudioSource>();
        // Cleared so that a sound starts when a test calls for it, not by waking.
        s->playOnAwake = false;
        s->clip = AudioClip::Load(clipName);
        s->loop = loop;
        return s;
    }
    // Gives the message of a failed load, or an empty string when the scene loads. Other
    // exceptions pass through and fail the test.
    std::string LoadError(const std::string& scene) {
        try {
            SceneManager::LoadNow(scene);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    // components is the JSON text between the brackets, so several can go in one string, separated
    // by commas.
    void Scene(const std::string& name, const std::string& components, bool active = true) {
        std::ofstream(dir / "scenes" / (name + ".json"))
            << R"({"objects": [{"name": "speaker", "active": )" << (active ? "true" : "false")
            << R"(, "components": [)" << components << "]}]}";
    }
    static AudioDevice& Dev() { return *Audio::device(); }
    std::vector<std::string> logs;
    fs::path dir;
};

TEST_F(AudioSourceTest, OneShotClipPlaysForItsLengthAndLoopUntilStopped) {
    AudioSource* once = Source("coindrop");
    AudioSource* looped = Source("coindrop", true);
    once->Play();
    looped->Play();
    EXPECT_TRUE(once->isPlaying());
    Frames(4);  // 0.4 s of the 0.5 s clip
    EXPECT_TRUE(once->isPlaying());
    Frames(2);
    EXPECT_FALSE(once->isPlaying());
    Frames(50);
    EXPECT_TRUE(looped->isPlaying());
    looped->Stop();
    EXPECT_FALSE(looped->isPlaying());
    // Ended and stopped voices leave this list, while the record below keeps both starts in order.
    EXPECT_TRUE(Dev().Voices().empty());
    ASSERT_EQ(Dev().played().size(), 2u);
    EXPECT_EQ(Dev().played()[0].clip, "coindrop");
    EXPECT_FALSE(Dev().played()[0].loop);
    EXPECT_TRUE(Dev().played()[1].loop);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStart) {
    AudioSource* s = Source("coindrop");
    s->Play();
    Frames(3);
    s->Play();
    Frames(4);  // 0.7 s after the first start, 0.4 s after the second
    EXPECT_TRUE(s->isPlaying());
    // The second Play ended the first voice; two more frames bring the new one to 0.6 s, past its
    // end.
    EXPECT_EQ(Dev().Voices().size(), 1u);
    Frames(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, VoicesRunInRealTimeWhileTheGameIsPaused) {
    AudioSource* s = Source("coindrop");
    // Scaled time stands still, yet six frames of 0.1 s pass the clip's 0.5 s.
    Time::timeScale = 0;
    s->Play();
    Frames(6);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndStopEndsEveryVoice) {
    AudioSource* s = Source("coindrop");
    s->Play();
    Frames(3);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // The 2 s of pause do not count: 0.3 s before it and 0.1 s after make 0.4 s, still playing,
    // and two more frames end it.
    Frames(20);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_TRUE(s->isPlaying());
    Frames(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsSoundBesidePlayAndCountAsPlaying) {
    AudioSource* s = Source("coindrop", true);
    s->SetVolume(0.5f);
    const AudioClip tap = AudioClip::Load("tap");
    s->PlayOneShot(tap, 0.5f);
    EXPECT_TRUE(s->isPlaying());
    s->Play();  // does not cut the one-shot
    EXPECT_EQ(Dev().Voices().size(), 2u);
    ASSERT_EQ(Dev().played().size(), 2u);
    // The source's volume times the one-shot's: 0.5 * 0.5 = 0.25. The one-shot does not loop
    // although its source does.
    EXPECT_FLOAT_EQ(Dev().played()[0].volume, 0.25f);
    EXPECT_FALSE(Dev().played()[0].loop);

    // Pause and Stop act on the Play voice and the one-shots together.
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    for (const VoiceState& v : Dev().Voices()) EXPECT_TRUE(v.paused);
    s->UnPause();
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Dev().Voices().empty());

    s->PlayOneShot(tap);
    Frames(3);  // the 0.2 s one-shot is over, nothing else plays
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteActOnWhatIsSounding) {
    AudioSource* s = Source("coindrop", true);
    s->Play();
    s->PlayOneShot(AudioClip::Load("tap"), 0.5f);
    // Both voices change at once, the one-shot keeping its own factor: 0.4 * 0.5 = 0.2.
    s->SetVolume(0.4f);
    ASSERT_EQ(Dev().Voices().size(), 2u);
    EXPECT_FLOAT_EQ(Dev().Voices()[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(Dev().Voices()[1].volume, 0.2f);
    s->SetMute(true);
    for (const VoiceState& v : Dev().Voices()) EXPECT_EQ(v.volume, 0.0f);
    s->SetMute(false);
    EXPECT_FLOAT_EQ(Dev().Voices()[0].volume, 0.4f);
    s->SetVolume(3);
    EXPECT_EQ(s->volume(), 1.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeFollowsActivationAndDestroyStops) {
    // playOnAwake is not named here, so its default starts the sound on load.
    Scene("room", R"({"type": "AudioSource", "clip": "coindrop", "loop": true, "volume": 0.3})");
    SceneManager::LoadNow("room");
    auto* s = GameObject::Find("speaker")->GetComponent<AudioSource>();
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(Dev().played().size(), 1u);
    EXPECT_FLOAT_EQ(Dev().played()[0].volume, 0.3f);

    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();  // an inactive source stays silent, with a warning
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(logs.empty());
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Enabling starts the sound again, as activation did; the check after Destroy relies on it.
    s->SetEnabled(true);

    Destroy(s->gameObject());
    EXPECT_TRUE(s->isPlaying());  // until the end of the frame
    Frames(1);
    EXPECT_TRUE(Dev().Voices().empty());
}

TEST_F(AudioSourceTest, ApplicationPauseLeavesSoundsAlone) {
    AudioSource* s = Source("coindrop", true);
    s->Play();
    World::Get().ApplicationPause(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, InactiveSceneObjectDoesNotPlayOnLoad) {
    Scene("room", R"({"type": "AudioSource", "clip": "coindrop"})", false);
    SceneManager::LoadNow("room");
    // The record would also show a sound that started and was cut off, which isPlaying would not.
    EXPECT_TRUE(Dev().played().empty());
}

TEST_F(AudioSourceTest, ClipNamesResolveToGeneratedOrContentFiles) {
    // A name without extension means a generated WAV file, one with an extension a file in the
    // content's sounds folder.
    Wav("sounds/ding.wav", 0.25);
    const AudioClip generated = AudioClip::Load("coindrop");
    EXPECT_EQ(generated.path, (dir / "gen/sounds/coindrop.wav").string());
    EXPECT_DOUBLE_EQ(generated.length, 0.5);
    const AudioClip file = AudioClip::Load("ding.wav");
    EXPECT_EQ(file.path, Content::dir + "/sounds/ding.wav");
    // 0.25 * 22050 = 5512.5 is cut to 5512 samples, a little under 0.25 s, hence the tolerance.
    EXPECT_NEAR(file.length, 0.25, 1e-3);
}

TEST_F(AudioSourceTest, BadClipsAreContentErrorsNamingTheSound) {
    std::ofstream(dir / "sounds" / "notes.wav") << "not a sound";
    // clip is raw JSON, so that a number can be tried too. The ../ path names a file that SetUp
    // really wrote, which shows that leaving the sounds folder is what is refused, not a missing
    // file.
    struct Case {
        const char* clip;
        const char* message;
    } cases[] = {
        {R"("Orderbel")", "sound 'Orderbel' not found"},
        {R"("missing.ogg")", "sound 'missing.ogg' not found"},
        {R"("../gen/sounds/tap.wav")", "sound '../gen/sounds/tap.wav': must name a file inside"},
        {R"("/etc/passwd.wav")", "sound '/etc/passwd.wav': must name a file inside"},
        {R"("notes.wav")", "neither WAV nor Ogg"},
        {"3", "expected a sound name"},
    };
    for (const Case& c : cases) {
        Scene("bad", std::string(R"({"type": "AudioSource", "clip": )") + c.clip + "}");
        const std::string error = LoadError("bad");
        EXPECT_NE(error.find("speaker: AudioSource: clip: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.clip << " -> " << error;
    }
    // null means no clip and is no error.
    Scene("none", R"({"type": "AudioSource", "clip": null})");
    EXPECT_EQ(LoadError("none"), "");
}

TEST_F(AudioSourceTest, GeneratedNamesNeedTheGeneratedFolder) {
    // The WAV file is still on disk, but without the folder setting its name does not resolve.
    Content::generatedDir.clear();
    std::string error;
    EXPECT_FALSE(AudioClip::Load("coindrop", &error));
    EXPECT_NE(error.find("sound 'coindrop'"), std::string::npos) << error;
}

TEST_F(AudioSourceTest, DescriptionServesScriptsAndBindings) {
    AudioSource* s = Source("coindrop", true);
    const TypeInfo& t = AudioSource::StaticType();
    const TypeInfo* owner = nullptr;
    // FindField also reports the type the field belongs to; its fromObject gives the pointer the
    // field is read through.
    const FieldInfo* playing = t.FindField("isPlaying", &owner);
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->text(owner->fromObject(s)), "false");
    EXPECT_TRUE(s->CallMethod("Play"));
    EXPECT_EQ(playing->text(owner->fromObject(s)), "true");
    EXPECT_TRUE(s->CallMethod("PlayOneShot", std::string("tap")));
    EXPECT_EQ(Dev().played().back().clip, "tap");
    EXPECT_TRUE(s->CallMethod("Stop"));
    EXPECT_EQ(t.FindField("clip")->text(s), "coindrop");

    // The field can be read by name, but a scene may not set it.
    Scene("ro", R"({"type": "AudioSource", "isPlaying": true})");
    EXPECT_NE(LoadError("ro").find("isPlaying: is read-only"), std::string::npos);
}

TEST_F(AudioSourceTest, InstallStartsFromSilenceWithAnEmptyRecord) {
    // Leaves a running loop and a record entry behind, which must both be gone after Reset and
    // Install.
    Source("coindrop", true)->Play();
    World::Reset();
    Audio::Install(true);
    EXPECT_TRUE(Dev().Voices().empty());
    EXPECT_TRUE(Dev().played().empty());
}

}  // namespace
}  // namespace engine
