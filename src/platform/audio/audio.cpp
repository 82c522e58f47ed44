/*
 * Turns the sound names in scene data into checked files and owns the process's one audio device.
 * A name becomes a path by its form alone; loading then checks that file on disk and takes its
 * length from a cache or from the file itself. Installing creates or reuses the device and hooks
 * it to the frame, where it advances by elapsed real time. The device and the cache are
 * function-local statics, so both outlive a world reset.
 */
#include "platform/audio/audio.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "platform/audio/backend/clip_file.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct State {
    std::unique_ptr<AudioDevice> device;
    unsigned generation = 0;  // hooks of an older Install stay idle
    double lastRealtime = 0;
};
State& S() {
    static State s;
    return s;
}

// Lengths of files already read, so scenes that name the same sounds again do not reread them.
struct KnownFile {
    // Write time and size must both match the file on disk for the stored length to be reused.
    fs::file_time_type written;
    std::uintmax_t size = 0;
    double length = 0;
};
std::unordered_map<std::string, KnownFile>& Known() {
    static std::unordered_map<std::string, KnownFile> k;
    return k;
}

bool SafeRelative(const std::string& name) {
    const fs::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Compares whole path parts: "a/../b.ogg" is refused even though it stays inside, while
    // "a..b.ogg" passes.
    for (const fs::path& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::string AudioClip::PathFor(const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "sound '" + name + "': " + why;
        return std::string();
    };
    if (name.empty()) return fail("empty name");
    if (!SafeRelative(name)) return fail("must name a file inside the sound folders");
    // An extension picks the content folder; anything after a dot counts, so "bell.2" is looked up
    // there without ".wav" added.
    if (fs::path(name).has_extension()) return Content::dir + "/sounds/" + name;
    if (name.find('/') != std::string::npos) return fail("a generated sound is named without a folder");
    if (Content::generatedDir.empty()) return fail("no generated content folder is set");
    return Content::generatedDir + "/sounds/" + name + ".wav";
}

AudioClip AudioClip::Load(const std::string& name, std::string* error) {
    AudioClip clip;
    const std::string path = PathFor(name, error);
    if (path.empty()) return clip;
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    if (ec) {
        if (error) *error = "sound '" + name + "' not found (" + path + ")";
        return clip;
    }
    const auto size = fs::file_size(path, ec);
    auto& known = Known();
    auto it = known.find(path);
    if (it == known.end() || it->second.written != written || it->second.size != size) {
        ClipFileInfo info;
        std::string why;
        if (!ReadClipFileInfo(path, info, why)) {
            if (error) *error = "sound '" + name + "': " + why;
            return clip;
        }
        // Replaces a stale entry. A failed read returns before this, so the next load of that file
        // tries again.
        it = known.insert_or_assign(path, KnownFile{written, size, info.duration}).first;
    }
    // Filled in only after every check has passed, so each failure above returns a clip that tests
    // false.
    clip.name = name;
    clip.path = path;
    clip.length = it->second.length;
    return clip;
}

void FieldCodec<AudioClip>::Load(AudioClip& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v = AudioClip{};
        return;
    }
    if (!j.is_string())
        return c.Fail("expected a sound name (\"Orderbell\", or a file under sounds/) or null");
    std::string error;
    v = AudioClip::Load(j.get<std::string>(), &error);
    if (!v) c.Fail(error);
}

void Audio::Install(bool headless) {
    State& s = S();
    const auto mode = headless ? AudioDevice::Mode::Headless : AudioDevice::Mode::Device;
    // Drops the old device before its replacement is built, so the two never exist together.
    if (s.device && s.device->headless() != headless) s.device.reset();
    if (!s.device) s.device = std::make_unique<AudioDevice>(mode);
    s.device->StopAll();
    s.device->ClearRecord();
    s.lastRealtime = Time::realtimeD;
    // After a second Install the counter is 2, so a hook still holding 1 returns without touching
    // the clock or device.
    const unsigned gen = ++s.generation;
    // First in the frame: a voice started during a frame is one frame of real time old at the next.
    World::Get().AddHook(Phase::Input, [gen] {
        State& st = S();
        if (st.generation != gen || !st.device) return;
        const double dt = Time::realtimeD - st.lastRealtime;
        st.lastRealtime = Time::realtimeD;
        st.device->Update(dt);
    });
}

AudioDevice* Audio::device() {
    return S().device.get();
}

}  // namespace engine
