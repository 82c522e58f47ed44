/*
 * Gives each test a fresh world in which sounds can be checked without hearing them. SetUp resets
 * the engine's shared state, fills a folder for the test, points Content at it and loads the first
 * scene, which supplies ctl. Frames then moves game time on, Played searches the device's play
 * records, and Src turns a field name into the AudioSource that the field refers to.
 */
#pragma once
// A headless engine with the real SoundController prefab, over half-second stand-ins for every
// generated sound, in a temp content folder with two scenes that both hold a controller.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/settings_keys.h"
#include "platform/audio/backend/clip_file.h"
#include "shell/sound_controller.h"

namespace soundtest {

namespace fs = std::filesystem;
using engine::Audio;
using engine::AudioDevice;
using engine::Content;
using engine::World;

class SoundControllerTest : public testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        SceneManager::Install();
        Audio::Install(true);
        Settings::DeleteAll();
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        // The process id and test name keep tests that run side by side out of each other's files.
        dir = fs::temp_directory_path() / ("tm_soundctl_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        fs::create_directories(dir / "gen" / "sounds");
        const fs::path source = TM_SOURCE_CONTENT;
        fs::copy_file(source / "prefabs" / "SoundController.json", dir / "prefabs" / "SoundController.json");
        const std::vector<int16_t> samples(22050 / 2, 1000);
        const std::string wav = engine::EncodeWav16Mono(samples, 22050);
        for (const auto& e : fs::directory_iterator(source / "sounds"))
            std::ofstream(dir / "gen" / "sounds" / (e.path().stem().string() + ".wav"), std::ios::binary)
                << wav;
        Content::dir = dir.string();
        Content::generatedDir = (dir / "gen").string();
        // Each stream is a temporary that closes at the end of its statement, so the scenes are
        // complete on disk before LoadNow.
        std::ofstream(dir / "scenes" / "first.json") << R"({"objects": [{"prefab": "SoundController"}]})";
        std::ofstream(dir / "scenes" / "second.json")
            << R"({"objects": [{"name": "menu"}, {"prefab": "SoundController"}]})";
        SceneManager::LoadNow("first");
        Frames(1);
        ctl = SoundController::_SoundController;
        ASSERT_NE(ctl, nullptr);
    }
    void TearDown() override {
        World::Reset();
        Settings::DeleteAll();
        // The sink captured this, so it must be replaced before the fixture is gone.
        engine::SetLogSink({});
        fs::remove_all(dir);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Step(0.1);
    }
    static AudioDevice& Dev() { return *Audio::device(); }
    static bool Played(const std::string& clip) {
        const auto& p = Dev().played();
        return std::any_of(p.begin(), p.end(), [&](const engine::PlayRecord& r) { return r.clip == clip; });
    }
    // Cuts the field's text at the colon, so "SoundController/tap:AudioSource" gives the path
    // "SoundController/tap"; text without a colon is kept whole. An unknown field or path fails
    // the test and returns null.
    AudioSource* Src(const std::string& field) const {
        const engine::FieldInfo* f = SoundController::StaticType().FindField(field);
        EXPECT_NE(f, nullptr) << field;
        const std::string text = f ? f->text(ctl.get()) : "";
        const std::string path = text.substr(0, text.find(':'));  // "SoundController/tap:AudioSource"
        GameObject* go = GameObject::Find(path);
        EXPECT_NE(go, nullptr) << field << " -> " << path;
        return go ? go->GetComponent<AudioSource>() : nullptr;
    }
    Ref<SoundController> ctl;
    std::vector<std::string> logs;
    fs::path dir;
};

}  // namespace soundtest
