#pragma once
// Sound for scene components: the clip asset type scene data names, and the one process-wide device.
#include <string>

#include "platform/audio/backend/audio_device.h"
#include "platform/core/reflect.h"

namespace engine {

// A sound file as scene data names it:
//   "Orderbell"       a generated sound: Content::generatedDir + "/sounds/Orderbell.wav"
//   "extra/ding.ogg"  a file under content/sounds/ (any name with an extension)
// The file is checked when the clip loads, so a missing sound is a content error naming it.
struct AudioClip {
    std::string name;   // as written in the scene data; "" is no clip
    std::string path;   // the file that plays
    double length = 0;  // seconds

    explicit operator bool() const { return !path.empty(); }
    bool operator==(const AudioClip& o) const { return path == o.path; }

    // The clip, or an empty one with `error` set (naming the sound) when the name is bad or the file
    // missing or unreadable.
    static AudioClip Load(const std::string& name, std::string* error = nullptr);
    // The file a name stands for, or "" with `error` set for a name that could leave the sound folders.
    static std::string PathFor(const std::string& name, std::string* error = nullptr);
};

template <>
struct FieldCodec<AudioClip> {
    static void Load(AudioClip& v, const Json& j, LoadContext& c);  // a sound name or null
    static void Copy(AudioClip& d, const AudioClip& s, CloneContext&) { d = s; }
    static std::string Text(const AudioClip& v) { return v ? v.name : "null"; }
};

class Audio {
  public:
    // Call after World::Reset. Opens the process's device the first time (headless: silent and
    // recorded; a window with no sound device stays silent with one log line), or again when the
    // mode changes, and hooks it to the frame so it advances by real time. Every call starts from
    // silence with an empty play record: a reset world has no sources left.
    static void Install(bool headless);
    // The device, null before Install. Tests and the script runner read its play record.
    static AudioDevice* device();
};

}  // namespace engine
