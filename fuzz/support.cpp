/*
 * Gives fuzz targets a headless engine with a private save folder. Init has to come first, since
 * the save helpers build their paths from the folder it creates. A target then typically plants
 * its input with WriteSave, runs game code over it, and lets CheckStable confirm that loading and
 * saving again reproduces the same file.
 */
#include "support.h"

#include <stdlib.h>

#include <filesystem>

#include "app/platform_setup.h"
#include "data/my_constants.h"
#include "platform/base/datetime.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/store/save_commit.h"
#include "platform/store/savefolder.h"
#include "platform/store/settings.h"

namespace fuzz {
namespace fs = std::filesystem;

namespace {
std::string g_folder;
}

// The static flag makes repeated calls cheap, so a target can call this for each input.
void Init() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::SetLogSink([](engine::LogLevel, const std::string&) {});
    std::string tmpl = (fs::temp_directory_path() / "tm-fuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string holds the real folder name
    // afterwards.
    if (!mkdtemp(tmpl.data())) std::abort();
    g_folder = tmpl;
    std::atexit([] { fs::remove_all(g_folder); });
    // With a fixed clock, an input does not behave differently because of the time of day.
    engine::WallClock::SetFixed(engine::DateTime(2026, 12, 27, 9, 0, 0));
    app::SetUpHeadlessPlatform(TM_SOURCE_CONTENT);
    engine::Content::generatedDir = TM_GENERATED_DIR;
    engine::SaveFolder::Set(g_folder);
    engine::Settings::Open(g_folder);
    MyConstants::ResetStatics();
    MyConstants::CurrentWorld = "City1";
}

std::string SavePath(const std::string& name) {
    return engine::JoinPath(g_folder, name);
}

void ClearSaves() {
    // Pending saves are dropped first, so a later commit cannot write them into the emptied
    // folder.
    engine::SaveCommit::Discard();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_folder, ec)) fs::remove_all(e.path(), ec);
    engine::Settings::Open(g_folder);
}

void WriteSave(const std::string& name, const uint8_t* data, size_t size) {
    ClearSaves();
    if (!engine::WriteFileAtomic(SavePath(name), std::string_view(reinterpret_cast<const char*>(data), size)))
        std::abort();
}

engine::GameObject* Spawn(const std::string& name) {
    return engine::Instantiate(engine::Templates::Get(name));
}

void EndFrame() {
    engine::World::Get().Step(1.0 / 60);
    engine::SaveCommit::Commit();
}

std::string ReadSave(const std::string& name) {
    // A missing file reads as empty, so CheckStable accepts a save that is absent both times.
    return engine::ReadFile(SavePath(name)).value_or("");
}

void CheckStable(const std::string& name, const std::function<void()>& loadAndSave) {
    EndFrame();
    const std::string first = ReadSave(name);
    loadAndSave();
    EndFrame();
    FUZZ_CHECK(ReadSave(name) == first);
}

}  // namespace fuzz
