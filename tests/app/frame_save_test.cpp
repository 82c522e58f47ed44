// A save made during a frame reaches the disk at that frame's end: whatever kills the program during the
// next frame, the next start finds the save of the frame before, whole, in every file it wrote.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/platform_setup.h"
#include "platform/core/world.h"
#include "platform/store/savedoc.h"
#include "platform/store/savefolder.h"
#include "platform/store/settings.h"

using namespace engine;

namespace {

enum class KillAt { Never, Update, LateUpdate, EndOfFrame };

// Each frame saves its number in a save file and in the settings, as the game's controllers save.
class FrameSaver : public Behaviour {
    TM_OBJECT(FrameSaver, Behaviour)
    int frame = 0;
    KillAt kill = KillAt::Never;
    void Update() override {
        ++frame;
        pugi::xml_document doc = NewSaveDocument();
        doc.document_element().append_child("Frame").text().set(frame);
        SaveSaveDocument(SaveFolder::PathFor("Currency.dat"), doc);
        Settings::Store().SetInt("Frame", frame);
        if (kill == KillAt::Update) ::raise(SIGKILL);
    }
    void LateUpdate() override {
        if (kill == KillAt::LateUpdate) ::raise(SIGKILL);
    }
};
TM_REGISTER(FrameSaver)

class FrameSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tm_frame_save_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        World::Reset();
        std::filesystem::remove_all(dir);
    }

    // A fresh start of the program over the save folder: interrupted commits are finished or rolled back.
    void Start() {
        ASSERT_TRUE(SaveFolder::Resolve(dir.string()));
        Settings::Open(dir.string());
        app::InstallPlatform(true);
    }

    // What a start finds: the frame number in Currency.dat and in the settings (-1 when missing).
    std::pair<int, int> Found() {
        Start();
        std::optional<pugi::xml_document> doc = LoadSaveDocument(SaveFolder::PathFor("Currency.dat"));
        const int inFile = doc ? doc->document_element().child("Frame").text().as_int(-1) : -1;
        return {inFile, Settings::Store().GetInt("Frame", -1)};
    }

    std::filesystem::path dir;
};

TEST_F(FrameSaveTest, ASaveSurvivesAKillInTheNextFrame) {
    for (KillAt moment : {KillAt::Update, KillAt::LateUpdate, KillAt::EndOfFrame}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(30);  // never outlive a parent that went away
            Start();
            auto* saver = GameObject::Create("Saver")->AddComponent<FrameSaver>();
            World::Get().Step(1.0 / 60);  // frame 1 (Start, then Update) saved and committed at its end
            saver->kill = moment;
            if (moment == KillAt::EndOfFrame)  // after the frame's destruction, before its commit
                World::Get().AddHook(Phase::EndOfFrame, [] { ::raise(SIGKILL); });
            World::Get().Step(1.0 / 60);  // frame 2 saves, and is killed before its end
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the frame was not killed";
        EXPECT_EQ(Found(), std::make_pair(1, 1)) << "killed at moment " << static_cast<int>(moment);
        World::Reset();
    }
}

TEST_F(FrameSaveTest, AFrameThatEndsIsOnDiskWithoutAnyShutdown) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(30);
        Start();
        GameObject::Create("Saver")->AddComponent<FrameSaver>();
        for (int i = 0; i < 3; ++i) World::Get().Step(1.0 / 60);  // frames 1 to 3
        ::raise(SIGKILL);                                         // no quit, no flush
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Found(), std::make_pair(3, 3));
}

}  // namespace
