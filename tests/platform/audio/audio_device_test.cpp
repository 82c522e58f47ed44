/*
 * Checks the audio device in headless mode, where voices run on the time passed to Update, and in
 * device mode with SDL's dummy driver or a nonexistent one. The tests write small WAV files, load
 * them as clips, start voices and follow these by their handles while time advances. Starts are
 * also kept in a record of clip, volume, loop and time, which shows what was played. In device
 * mode the output opens on a worker, so a test that needs it waits first.
 */
#include "platform/audio/backend/audio_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/backend/clip_file.h"
#include "platform/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A scratch folder with WAV files of chosen lengths.
class AudioDeviceTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tm_audio_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Cleared first as well, so files left by a run that broke off cannot be taken for this
        // one's.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Wav(const std::string& name, double seconds) {
        // Half a second gives 11025 samples, exactly 0.5 s at 22050 a second, which lets the
        // length be compared without tolerance. The stream is a temporary, so the file is closed
        // and complete on return.
        const std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050), 1000);
        const std::string path = (dir_ / (name + ".wav")).string();
        std::ofstream(path, std::ios::binary) << EncodeWav16Mono(samples, 22050);
        return path;
    }

    fs::path dir_;
};

TEST_F(AudioDeviceTest, LoadsClipsOnceAndReadsTheirLength) {
    AudioDevice audio(AudioDevice::Mode::Headless);
    const std::string path = Wav("coindrop", 0.5);
    const ClipHandle clip = audio.LoadClip(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(audio.LoadClip(path), clip);
    EXPECT_NE(audio.LoadClip(Wav("tap", 0.1)), clip);
    EXPECT_EQ(audio.ClipName(clip), "coindrop");
    EXPECT_DOUBLE_EQ(audio.ClipDuration(clip), 0.5);
    EXPECT_FALSE(audio.audible());
}

TEST_F(AudioDeviceTest, BadFilesGiveAnInvalidClipAndAnErrorNamingTheFile) {
    AudioDevice audio(AudioDevice::Mode::Headless);
    const std::string missing = (dir_ / "nothing_here.wav").string();
    const std::string notSound = (dir_ / "notes.wav").string();
    std::ofstream(notSound) << "just some text, not a sound";
    for (const std::string& path : {missing, notSound}) {
        std::string error;
        EXPECT_FALSE(audio.LoadClip(path, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    // An empty handle and one that was never issued both fail to play and leave no record.
    EXPECT_FALSE(audio.Play(ClipHandle{}, 1, false));
    EXPECT_FALSE(audio.Play(ClipHandle{99}, 1, false));
    EXPECT_TRUE(audio.played().empty());
}

TEST_F(AudioDeviceTest, HeadlessVoiceLastsItsClipOfGameTime) {
    AudioDevice audio(AudioDevice::Mode::Headless);
    const ClipHandle clip = audio.LoadClip(Wav("bell", 0.5));
    const VoiceHandle once = audio.Play(clip, 1, false);
    const VoiceHandle looped = audio.Play(clip, 1, true);
    EXPECT_TRUE(audio.IsPlaying(once));
    // 0.3 s of the 0.5 s clip, then 0.55 s in all: the single voice has ended, while the loop runs
    // on until Stop.
    audio.Update(0.3);
    EXPECT_TRUE(audio.IsPlaying(once));
    audio.Update(0.25);
    EXPECT_FALSE(audio.IsPlaying(once));
    audio.Update(10);
    EXPECT_TRUE(audio.IsPlaying(looped));
    audio.Stop(looped);
    EXPECT_FALSE(audio.IsPlaying(looped));
    EXPECT_FALSE(audio.IsPlaying(VoiceHandle{}));
}

TEST_F(AudioDeviceTest, PausedVoiceHoldsItsPlaceInTheClip) {
    AudioDevice audio(AudioDevice::Mode::Headless);
    const VoiceHandle v = audio.Play(audio.LoadClip(Wav("sizzling", 0.5)), 1, false);
    audio.Update(0.3);
    audio.Pause(v);
    EXPECT_FALSE(audio.IsPlaying(v));
    EXPECT_TRUE(audio.IsPaused(v));
    // These 5 s do not count. After Resume the voice goes on from 0.3 s, reaches 0.45 s and still
    // plays, then passes its end at 0.55 s.
    audio.Update(5);
    audio.Resume(v);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.Update(0.15);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.Update(0.1);
    EXPECT_FALSE(audio.IsPlaying(v));
    EXPECT_FALSE(audio.IsPaused(v));
}

TEST_F(AudioDeviceTest, EndedVoiceHandleNeverReachesTheVoiceThatReusesItsChannel) {
    AudioDevice audio(AudioDevice::Mode::Headless);
    const ClipHandle shortClip = audio.LoadClip(Wav("tap", 0.1));
    const VoiceHandle old = audio.Play(shortClip, 1, false);
    audio.Update(0.2);
    // The first voice ended at 0.1 s, so its channel is free. The new handle must differ from the
    // old one, or the Stop and Pause below would hit the wrong voice.
    const VoiceHandle fresh = audio.Play(shortClip, 1, true);
    ASSERT_NE(old, fresh);
    audio.Stop(old);
    audio.Pause(old);
    EXPECT_TRUE(audio.IsPlaying(fresh));
    EXPECT_FALSE(audio.IsPlaying(old));
}

TEST_F(AudioDeviceTest, RecordsEveryPlayWithClampedVolumeAndTime) {
    AudioDevice audio(AudioDevice::Mode::Headless);
    const ClipHandle bell = audio.LoadClip(Wav("Orderbell", 0.5));
    const ClipHandle music = audio.LoadClip(Wav("GpMusic", 1));
    audio.Play(bell, 0.4f, false);
    audio.Update(1.5);
    // Volumes are held within 0 to 1: 3.0 is recorded as 1 and -1.0 as 0. The time is the sum of
    // the updates so far, here 1.5 s.
    const VoiceHandle m = audio.Play(music, 3.0f, true);
    audio.SetVolume(m, 0.2f);  // changes the voice, not the record of how it started
    audio.Play(bell, -1.0f, false);
    ASSERT_EQ(audio.played().size(), 3u);
    EXPECT_EQ(audio.played()[0].clip, "Orderbell");
    EXPECT_FLOAT_EQ(audio.played()[0].volume, 0.4f);
    EXPECT_FALSE(audio.played()[0].loop);
    EXPECT_DOUBLE_EQ(audio.played()[0].time, 0.0);
    EXPECT_EQ(audio.played()[1].clip, "GpMusic");
    EXPECT_FLOAT_EQ(audio.played()[1].volume, 1.0f);
    EXPECT_TRUE(audio.played()[1].loop);
    EXPECT_DOUBLE_EQ(audio.played()[1].time, 1.5);
    EXPECT_FLOAT_EQ(audio.played()[2].volume, 0.0f);
    audio.ClearRecord();
    EXPECT_TRUE(audio.played().empty());
    audio.set_recording(false);
    audio.Play(bell, 1, false);
    EXPECT_TRUE(audio.played().empty());
}

TEST_F(AudioDeviceTest, ManyVoicesAtOnceAllPlay) {
    AudioDevice audio(AudioDevice::Mode::Headless);
    const ClipHandle clip = audio.LoadClip(Wav("cookingSound", 0.2));
    std::vector<VoiceHandle> voices;
    // Twice the initial channels, looped so that none ends by itself: the device must make room
    // rather than drop or refuse a voice.
    for (int i = 0; i < 2 * AudioDevice::kInitialChannels; ++i) voices.push_back(audio.Play(clip, 1, true));
    for (const VoiceHandle& v : voices) EXPECT_TRUE(audio.IsPlaying(v));
    audio.StopAll();
    for (const VoiceHandle& v : voices) EXPECT_FALSE(audio.IsPlaying(v));
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied before setenv, which may change the storage getenv points to. had_ tells a
        // variable that was unset from one set to an empty text.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST_F(AudioDeviceTest, NoSoundDeviceMeansOneLogLineAndASilentGame) {
    // Declared before the device, so it is destroyed after it and the variable stays in force
    // while the device lives.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    std::vector<std::string> lines;
    const LogSink old = SetLogSink([&lines](LogLevel, const std::string& m) { lines.push_back(m); });
    {
        // The block ends the device before the old sink returns, so lines logged while it closes
        // are counted too.
        AudioDevice audio(AudioDevice::Mode::Device);
        EXPECT_FALSE(audio.audible());
        // Still device mode, though nothing sounds: voices run on Update time as in headless mode,
        // and plays are recorded.
        EXPECT_FALSE(audio.headless());
        const VoiceHandle v = audio.Play(audio.LoadClip(Wav("WinSound", 0.5)), 1, false);
        EXPECT_TRUE(audio.IsPlaying(v));
        audio.Update(1);
        EXPECT_FALSE(audio.IsPlaying(v));
        EXPECT_EQ(audio.played().size(), 1u);
    }
    SetLogSink(old);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("silent"), std::string::npos) << lines[0];
}

TEST_F(AudioDeviceTest, RealDevicePlaysPausesAndStops) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioDevice audio(AudioDevice::Mode::Device);
    // Without the wait the worker might still be opening the output, and the plays below would be
    // simulated.
    audio.WaitUntilOpen();
    ASSERT_TRUE(audio.audible()) << "the dummy SDL audio driver should always open";
    const ClipHandle clip = audio.LoadClip(Wav("grinder", 0.5));
    ASSERT_TRUE(clip);
    EXPECT_NEAR(audio.ClipDuration(clip), 0.5, 0.01);  // measured after conversion to the device rate
    std::string error;
    EXPECT_FALSE(audio.LoadClip((dir_ / "gone.wav").string(), &error));
    EXPECT_NE(error.find("gone.wav"), std::string::npos) << error;

    const VoiceHandle v = audio.Play(clip, 0.5f, true);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.Pause(v);
    EXPECT_TRUE(audio.IsPaused(v));
    EXPECT_FALSE(audio.IsPlaying(v));
    audio.Resume(v);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.Stop(v);
    EXPECT_FALSE(audio.IsPlaying(v));
    // Pause and Resume carry on the same play and add no record.
    EXPECT_EQ(audio.played().size(), 1u);

    // The program has one output: a second device while this one is open stays silent.
    AudioDevice second(AudioDevice::Mode::Device);
    EXPECT_FALSE(second.audible());
}

// The device opens on a worker: the first frames never wait for it, and what they started carries on.
TEST_F(AudioDeviceTest, FramesBeforeTheDeviceOpensRunSimulatedThenSound) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioDevice audio(AudioDevice::Mode::Device);
    EXPECT_FALSE(audio.audible());  // taken into use only by a later Update
    const ClipHandle clip = audio.LoadClip(Wav("grinder", 0.5));
    ASSERT_TRUE(clip);
    const VoiceHandle early = audio.Play(clip, 1, false);
    EXPECT_TRUE(audio.IsPlaying(early));

    audio.WaitUntilOpen();
    ASSERT_TRUE(audio.audible());
    const VoiceHandle late = audio.Play(clip, 1, true);  // the clip loaded before is now mixed
    EXPECT_TRUE(audio.IsPlaying(early));
    EXPECT_TRUE(audio.IsPlaying(late));
    // 0.6 s passes the 0.5 s length. The early voice keeps running on Update time even after the
    // device opened, so it ends here without real time going by.
    audio.Update(0.6);
    EXPECT_FALSE(audio.IsPlaying(early));  // simulated to its end
    EXPECT_TRUE(audio.IsPlaying(late));
    audio.Stop(late);
    EXPECT_FALSE(audio.IsPlaying(late));
    EXPECT_EQ(audio.played().size(), 2u);
}

}  // namespace
}  // namespace engine
