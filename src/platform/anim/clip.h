#pragma once
// Animation clips: keyframed tracks on an object and its children, and events that call methods by name.
// A clip is content/anims/NAME.json, loaded once and shared by every animator and animation that plays it.
//
// {
//   "length": 1.0,            // seconds; default: the last key or event time
//   "loop": false,
//   "tracks": [
//     {"path": "", "property": "localScale", "keys": [{"time": 0, "value": [0, 0, 1]}, {"time": 0.3, "value":
//     [1, 1, 1]}]},
//     {"path": "Glow", "property": "alpha", "interpolation": "smooth", "keys": [{"time": 0, "value": 0},
//     ...]},
//     {"path": "Icon", "property": "sprite", "keys": [{"time": 0, "value": "ui/a.svg"}, {"time": 0.1,
//     "value": "ui/b.svg"}]}
//   ],
//   "events": [{"time": 0.5, "method": "AppearObj"}, {"time": 1, "method": "SetLevel", "arg": 3}]
// }
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/colored.h"
#include "platform/core/gameobject.h"
#include "platform/render/graphics.h"
#include "platform/render/sprite_target.h"

namespace engine {

enum class ClipProperty { LocalPosition, LocalScale, LocalEulerAngles, Alpha, Color, Active, Sprite };
enum class ClipInterpolation { Linear, Step, Smooth };

struct ClipKey {
    float time = 0;
    float v[4] = {0, 0, 0, 0};  // vector x, y, z; colour r, g, b, a; alpha, or active as 0 / 1, in v[0]
    Sprite sprite;
};

struct ClipTrack {
    std::string path;  // child path below the animated object ("A/B"); "" is the object itself
    ClipProperty property = ClipProperty::LocalPosition;
    unsigned axes = 7;  // vector properties: the components written (1 x, 2 y, 4 z)
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    std::vector<ClipKey> keys;  // at least one, in time order
};

struct ClipEvent {
    float time = 0;
    std::string method;
    MethodArg arg;  // none, int, float, bool or string
};

class AnimationClip {
  public:
    std::string name;  // as loaded ("popup_open")
    std::string file;  // the file it came from, for messages
    float length = 0;
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // in time order

    // content/anims/NAME.json, read once per content folder. Throws ContentError naming the file and the
    // field for a missing file, a bad name or bad content.
    static const AnimationClip& Load(const std::string& name);
    // From JSON already read (tests, tools); throws ContentError with every problem found.
    static std::unique_ptr<AnimationClip> FromJson(const Json& j, const std::string& name,
                                                   const std::string& file);

    // What stops the clip from playing fully on `root`: a missing child, no colour or sprite component
    // for a track, an event method no behaviour of `root` has (or takes another argument). Each line names
    // the file and the field.
    std::vector<std::string> CheckAgainst(const GameObject& root) const;
};

// Clip times closer than this count as equal, so that steps meant to land on a key or an event (thirty
// steps of 1/60 s on 0.5 s) do, whatever the rounding of the float frame times.
inline constexpr double kClipTimeEpsilon = 1e-6;

// Names of clips and controllers are paths under their content folder: no "..", no absolute paths.
// Returns "" when the name is fine, else why not.
std::string CheckAssetName(const std::string& name);

// The behaviour of `go` that an event calls: the first one with the method taking the event's argument.
Behaviour* EventReceiver(const GameObject& go, const ClipEvent& e, bool* wrongArgument = nullptr);

// Plays one clip on an object: keeps the clip's time, writes the sampled values every step and fires the
// events that the step passes.
class ClipPlayer {
  public:
    // Binds the tracks to `root` and its children and rewinds to 0. Null `clip` plays nothing.
    void Start(const AnimationClip* clip, GameObject* root);
    void Clear() { Start(nullptr, nullptr); }
    const AnimationClip* clip() const { return clip_; }
    // Seconds since the start, counting on through loops.
    double time() const { return time_; }
    // time / length: 2.5 is halfway through the third pass of a loop. A clip of length 0 reads 1.
    double normalizedTime() const;
    // A clip that does not loop has reached its end.
    bool ended() const;

    // Moves on by `dt` seconds of clip time (the first step after Start stays at 0), writes the pose and
    // fires the events passed, [0, t] on the first step and (previous t, t] after. `stillValid` is asked
    // after each event: false stops at once (the owner was switched off, destroyed or changed clip).
    void Advance(double dt, const std::function<bool()>& stillValid);

  private:
    struct Binding {
        Ref<GameObject> go;
        Ref<Component> component;  // the colour or sprite component, when the track needs one
        IColored* colored = nullptr;
        ISpriteTarget* sprite = nullptr;
    };
    void Apply(double t);
    bool FireRange(double from, double to, bool closedStart, const std::function<bool()>& stillValid);

    const AnimationClip* clip_ = nullptr;
    Ref<GameObject> root_;
    std::vector<Binding> bindings_;
    double time_ = 0;
    bool fresh_ = true;
};

// A clip field of an anim component. It carries its component so that loading can check the clip
// against the object it animates (see AnimationClip::CheckAgainst).
struct ClipField {
    const AnimationClip* clip = nullptr;
    const Component* owner = nullptr;
};
struct ClipListField {
    std::vector<const AnimationClip*> clips;
    const Component* owner = nullptr;
};

// A clip by name ("popup_open") or null.
template <>
struct FieldCodec<const AnimationClip*> {
    static void Load(const AnimationClip*& v, const Json& j, LoadContext& c);
    static void Copy(const AnimationClip*& d, const AnimationClip* const& s, CloneContext&) { d = s; }
    static std::string Text(const AnimationClip* const& v) { return v ? v->name : "null"; }
};
template <>
struct FieldCodec<ClipField> {
    static void Load(ClipField& v, const Json& j, LoadContext& c);
    static void Copy(ClipField& d, const ClipField& s, CloneContext&) { d.clip = s.clip; }
    static std::string Text(const ClipField& v) { return v.clip ? v.clip->name : "null"; }
};
template <>
struct FieldCodec<ClipListField> {
    static void Load(ClipListField& v, const Json& j, LoadContext& c);
    static void Copy(ClipListField& d, const ClipListField& s, CloneContext&) { d.clips = s.clips; }
    static std::string Text(const ClipListField& v);
};

// For owner-checked asset fields: every problem line becomes a load failure of the field.
void FailAll(LoadContext& c, const std::vector<std::string>& lines);

}  // namespace engine
