/*
 * Turns clip JSON into checked AnimationClip objects and plays them on an object and its children.
 * Reading gathers problems in the loader's error list and throws them together; a clip without
 * errors then gets its events sorted, its default length worked out and, through Load, a place in
 * the cache. Start resolves each track to an object and component once, in a binding list parallel
 * to the tracks. Advance moves the time, writes the sampled pose and then fires the events passed,
 * so event methods see the new pose. The field codecs load clips by name and check them against
 * the owner's object.
 */
#include "platform/anim/clip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/anim/asset_loader.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace engine {

namespace {

// One property spelling that a clip file may use. The axes are bits, 1 for x, 2 for y and 4 for z,
// so "localScale.y" becomes LocalScale with 2 and the plain "localScale" gets 7.
struct PropertyName {
    const char* name;
    ClipProperty property;
    unsigned axes;  // 0: a scalar or non-vector property
};
constexpr PropertyName kProperties[] = {
    {"localPosition", ClipProperty::LocalPosition, 7},
    {"localPosition.x", ClipProperty::LocalPosition, 1},
    {"localPosition.y", ClipProperty::LocalPosition, 2},
    {"localPosition.z", ClipProperty::LocalPosition, 4},
    {"localScale", ClipProperty::LocalScale, 7},
    {"localScale.x", ClipProperty::LocalScale, 1},
    {"localScale.y", ClipProperty::LocalScale, 2},
    {"localScale.z", ClipProperty::LocalScale, 4},
    {"localEulerAngles", ClipProperty::LocalEulerAngles, 7},
    {"localEulerAngles.x", ClipProperty::LocalEulerAngles, 1},
    {"localEulerAngles.y", ClipProperty::LocalEulerAngles, 2},
    {"localEulerAngles.z", ClipProperty::LocalEulerAngles, 4},
    {"alpha", ClipProperty::Alpha, 0},
    {"color", ClipProperty::Color, 0},
    {"active", ClipProperty::Active, 0},
    {"sprite", ClipProperty::Sprite, 0},
};

bool IsVector(ClipProperty p) {
    return p == ClipProperty::LocalPosition || p == ClipProperty::LocalScale ||
           p == ClipProperty::LocalEulerAngles;
}
// Properties with nothing between two values. LoadTrack makes them step by default and rejects any
// other interpolation.
bool IsStep(ClipProperty p) {
    return p == ClipProperty::Active || p == ClipProperty::Sprite;
}
// Properties written through an IColored component instead of the object itself. CheckAgainst and
// Start both ask here, so the check and the binding agree.
bool NeedsColored(ClipProperty p) {
    return p == ClipProperty::Alpha || p == ClipProperty::Color;
}

// Expects a single bit: 1, 2 and 4 give 0, 1 and 2. Everything else also gives 2, so the caller
// has to rule out 7 first.
int AxisIndex(unsigned axes) {
    return axes == 1 ? 0 : axes == 2 ? 1 : 2;
}

// The value of one key: `axes` says what a vector property takes (7 for a whole vector, whose keys
// may give [x, y] to leave z alone).
void LoadKeyValue(ClipTrack& t, ClipKey& k, const Json& j, AssetLoader& c, unsigned& keyAxes) {
    switch (t.property) {
        case ClipProperty::LocalPosition:
        case ClipProperty::LocalScale:
        case ClipProperty::LocalEulerAngles:
            // A single-axis track keeps its number in that axis's own slot, so Apply reads y from
            // v[1] whether the key gave a number or a vector.
            if (t.axes != 7) {
                if (!j.is_number()) return c.Fail("expected a number");
                k.v[AxisIndex(t.axes)] = j.get<float>();
                keyAxes = t.axes;
                return;
            }
            if (!j.is_array() || (j.size() != 2 && j.size() != 3) ||
                !std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); }))
                return c.Fail("expected [x, y] or [x, y, z]");
            // For [x, y] the z slot stays 0, and the mask 3 is what keeps Apply from writing that
            // 0 to the object.
            for (size_t i = 0; i < j.size(); ++i) k.v[i] = j[i].get<float>();
            keyAxes = j.size() == 2 ? 3u : 7u;
            return;
        case ClipProperty::Alpha:
            if (!j.is_number()) return c.Fail("expected a number (alpha 0 to 1)");
            k.v[0] = j.get<float>();
            return;
        case ClipProperty::Color: {
            Color col;
            // The colour codec reports failure only through the error list, so a grown list means
            // col must not be used.
            size_t before = c.errors.size();
            FieldCodec<Color>::Load(col, j, c);
            if (c.errors.size() != before) return;
            k.v[0] = col.r, k.v[1] = col.g, k.v[2] = col.b, k.v[3] = col.a;
            return;
        }
        case ClipProperty::Active:
            if (!j.is_boolean()) return c.Fail("expected true or false");
            k.v[0] = j.get<bool>() ? 1.f : 0.f;
            return;
        case ClipProperty::Sprite:
            FieldCodec<Sprite>::Load(k.sprite, j, c);
            return;
    }
}

void LoadTrack(ClipTrack& t, const Json& j, AssetLoader& c) {
    // Most problems are recorded and reading goes on, so one load reports many of them. Each Push
    // needs its Pop on every way out, or later messages would name the wrong field.
    if (!j.is_object()) return c.Fail("expected {\"path\", \"property\", \"keys\"}");
    c.CheckKeys(j, {"path", "property", "interpolation", "keys"});
    if (j.contains("path")) {
        c.Push("path");
        if (j["path"].is_string())
            t.path = j["path"].get<std::string>();
        else
            c.Fail("expected a child path (\"\" is the object itself)");
        c.Pop();
    }
    c.Push("property");
    // The shape of a key's value depends on the property, so values are read only once the name is
    // known; times are checked either way.
    bool known = false;
    if (!j.contains("property") || !j["property"].is_string()) {
        c.Fail("expected a property name");
    } else {
        std::string p = j["property"].get<std::string>();
        for (const PropertyName& n : kProperties)
            if (p == n.name) {
                t.property = n.property;
                // Non-vector properties get 7 as well, but their mask is not looked at when keys
                // are read or applied.
                t.axes = n.axes ? n.axes : 7;
                known = true;
            }
        if (!known) c.Fail("unknown property '" + p + "'");
    }
    c.Pop();
    // Depends on the property, so it has to follow the lookup above. An explicit interpolation
    // replaces it below.
    t.interpolation = IsStep(t.property) ? ClipInterpolation::Step : ClipInterpolation::Linear;
    if (j.contains("interpolation")) {
        c.Push("interpolation");
        std::string s = j["interpolation"].is_string() ? j["interpolation"].get<std::string>() : "";
        if (s == "linear")
            t.interpolation = ClipInterpolation::Linear;
        else if (s == "step")
            t.interpolation = ClipInterpolation::Step;
        else if (s == "smooth")
            t.interpolation = ClipInterpolation::Smooth;
        else
            c.Fail("expected \"linear\", \"step\" or \"smooth\"");
        if (known && IsStep(t.property) && t.interpolation != ClipInterpolation::Step)
            c.Fail("active and sprite tracks always step");
        c.Pop();
    }
    c.Push("keys");
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
        c.Fail("expected a list of at least one {\"time\", \"value\"}");
        c.Pop();
        return;
    }
    const Json& keys = j["keys"];
    // Components given by the keys so far; 0 means that no vector key has been read yet.
    unsigned trackAxes = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        c.Push("[" + std::to_string(i) + "]");
        const Json& kj = keys[i];
        ClipKey k;
        if (!kj.is_object() || !kj.contains("time") || !kj["time"].is_number() || !kj.contains("value")) {
            c.Fail("expected {\"time\": seconds, \"value\": ...}");
        } else {
            c.CheckKeys(kj, {"time", "value"});
            k.time = kj["time"].get<float>();
            c.Push("time");
            if (k.time < 0) c.Fail("must not be negative");
            // Equal times are allowed and make a jump: with two keys at 0.5, Apply blends towards
            // the first and from 0.5 on starts at the second.
            if (!t.keys.empty() && k.time < t.keys.back().time) c.Fail("keys must be in time order");
            c.Pop();
            if (known) {
                c.Push("value");
                unsigned keyAxes = t.axes;
                LoadKeyValue(t, k, kj["value"], c, keyAxes);
                if (IsVector(t.property)) {
                    if (trackAxes && keyAxes != trackAxes)
                        c.Fail("every key of a track gives the same components");
                    trackAxes = keyAxes;
                }
                c.Pop();
            }
        }
        // A faulty key is stored too, which keeps the order check going for the next one. It never
        // reaches a player, because the recorded error makes FromJson throw.
        t.keys.push_back(k);
        c.Pop();
    }
    // Narrows 7 to 3 when the keys give [x, y]. This waits until all keys are read, since
    // LoadKeyValue expects arrays only while the mask is 7; with 3 it would ask for a number.
    if (IsVector(t.property) && trackAxes) t.axes = trackAxes;
    c.Pop();
}

void LoadEvent(ClipEvent& e, const Json& j, AssetLoader& c) {
    // The time and method are read without further type checks below, so a wrong shape ends the
    // reading of this event here.
    if (!j.is_object() || !j.contains("time") || !j["time"].is_number() || !j.contains("method") ||
        !j["method"].is_string())
        return c.Fail("expected {\"time\": seconds, \"method\": name, \"arg\": value?}");
    c.CheckKeys(j, {"time", "method", "arg"});
    e.time = j["time"].get<float>();
    e.method = j["method"].get<std::string>();
    if (e.time < 0) {
        c.Push("time");
        c.Fail("must not be negative");
        c.Pop();
    }
    if (e.method.empty()) {
        c.Push("method");
        c.Fail("expected a method name");
        c.Pop();
    }
    if (j.contains("arg")) {
        c.Push("arg");
        const Json& a = j["arg"];
        // The integer test must come before the general number test, which integers pass too. So 3
        // arrives as an int and 3.5 as a float.
        if (a.is_boolean())
            e.arg = a.get<bool>();
        else if (a.is_number_integer())
            e.arg = a.get<int>();
        else if (a.is_number())
            e.arg = a.get<float>();
        else if (a.is_string())
            e.arg = a.get<std::string>();
        else
            c.Fail("an event argument is a number, true/false or a text");
        c.Pop();
    }
}

// Finds the first component offering interface T, in component order. The component itself is
// handed back as well, because Start needs it for a Ref; owner stays untouched when nothing
// matches.
template <class T>
T* FirstOf(const GameObject& g, Component** owner) {
    for (const auto& c : g.components())
        if (auto* p = dynamic_cast<T*>(c.get())) {
            *owner = c.get();
            return p;
        }
    return nullptr;
}

float Smooth(float u) {
    return u * u * (3 - 2 * u);
}

}  // namespace

std::string CheckAssetName(const std::string& name) {
    if (name.empty()) return "an empty name";
    // Backslashes and colons are refused on every platform, which rules out drive letters and
    // other separators before the name is split at '/'.
    if (name.front() == '/' || name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
        return "'" + name + "' is not a name under the content folder";
    std::stringstream ss(name);
    std::string part;
    // Compares whole parts, so "ui/../x" and "ui//x" are refused while "a..b" passes.
    while (std::getline(ss, part, '/'))
        if (part.empty() || part == "." || part == "..")
            return "'" + name + "' is not a name under the content folder";
    // getline yields no empty last part for "ui/", so the loop alone would let a trailing slash
    // through.
    if (name.back() == '/') return "'" + name + "' is not a name under the content folder";
    return "";
}

std::unique_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& name,
                                                       const std::string& file) {
    auto clip = std::make_unique<AnimationClip>();
    clip->name = name;
    clip->file = file;
    AssetLoader c(file);
    // Nothing below can be read from a non-object, so this throws at once, while later problems
    // are collected first.
    if (!j.is_object()) {
        c.Fail("expected an object with \"tracks\" and \"events\"");
        throw ContentError(c.errors);
    }
    c.CheckKeys(j, {"length", "loop", "tracks", "events"});
    // Tells an explicit length of 0 from a missing one; only a missing length is worked out from
    // the keys and events.
    bool lengthGiven = false;
    if (j.contains("length")) {
        c.Push("length");
        if (!j["length"].is_number() || j["length"].get<float>() < 0)
            c.Fail("expected a length in seconds, 0 or more");
        else
            clip->length = j["length"].get<float>(), lengthGiven = true;
        c.Pop();
    }
    if (j.contains("loop")) {
        c.Push("loop");
        FieldCodec<bool>::Load(clip->loop, j["loop"], c);
        c.Pop();
    }
    if (j.contains("tracks")) {
        c.Push("tracks");
        if (!j["tracks"].is_array()) {
            c.Fail("expected a list");
        } else {
            // Sized up front, so tracks[i] here is tracks[i] in the file, and CheckAgainst can
            // name the same index later.
            clip->tracks.resize(j["tracks"].size());
            for (size_t i = 0; i < clip->tracks.size(); ++i) {
                c.Push("[" + std::to_string(i) + "]");
                LoadTrack(clip->tracks[i], j["tracks"][i], c);
                c.Pop();
            }
        }
        c.Pop();
    }
    if (j.contains("events")) {
        c.Push("events");
        if (!j["events"].is_array()) {
            c.Fail("expected a list");
        } else {
            clip->events.resize(j["events"].size());
            for (size_t i = 0; i < clip->events.size(); ++i) {
                c.Push("[" + std::to_string(i) + "]");
                LoadEvent(clip->events[i], j["events"][i], c);
                c.Pop();
            }
        }
        c.Pop();
    }
    // Has to come before the default length: a track that failed may have no keys, and back()
    // needs at least one.
    if (!c.errors.empty()) throw ContentError(c.errors);
    // Stable, so events at the same time fire in the order the file lists them.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    if (!lengthGiven) {
        // Keys are in time order, so back() is each track's last. A last key at 0.3 and an event
        // at 1 give a length of 1.
        for (const ClipTrack& t : clip->tracks) clip->length = std::max(clip->length, t.keys.back().time);
        for (const ClipEvent& e : clip->events) clip->length = std::max(clip->length, e.time);
    }
    return clip;
}

const AnimationClip& AnimationClip::Load(const std::string& name) {
    // Keyed by the full path, so tests with their own content folders never share a clip.
    static auto& cache = *new std::map<std::string, std::unique_ptr<AnimationClip>>;
    if (std::string bad = CheckAssetName(name); !bad.empty())
        throw ContentError({"clip " + bad + ": expected a file name under " + Content::dir + "/anims"});
    const std::string file = Content::dir + "/anims/" + name + ".json";
    // Entries are never removed and each clip sits behind its own pointer, so the returned
    // reference stays valid and players and fields can keep plain pointers to it.
    if (auto it = cache.find(file); it != cache.end()) return *it->second;
    Json j = AssetLoader::ReadJson(file, "clip '" + name + "'");
    // A failure throws before the insertion below, so a bad clip is not cached and the next call
    // reads the file again.
    auto clip = FromJson(j, name, file);
    return *cache.emplace(file, std::move(clip)).first->second;
}

std::vector<std::string> AnimationClip::CheckAgainst(const GameObject& root) const {
    std::vector<std::string> r;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const ClipTrack& t = tracks[i];
        const std::string where = file + ": tracks[" + std::to_string(i) + "]";
        // The same lookup as in Start, so a path reported here is one that Start would leave
        // unbound at that moment.
        Transform* tr = t.path.empty() ? root.transform() : root.transform()->Find(t.path);
        if (!tr) {
            r.push_back(where + ".path: no child '" + t.path + "' under '" + root.path() + "'");
            continue;
        }
        // FirstOf needs somewhere to put the owner; here only whether it finds something counts.
        Component* owner = nullptr;
        if (NeedsColored(t.property) && !FirstOf<IColored>(*tr->gameObject(), &owner))
            r.push_back(where + ".property: '" + tr->gameObject()->path() +
                        "' has no component with a colour");
        if (t.property == ClipProperty::Sprite && !FirstOf<ISpriteTarget>(*tr->gameObject(), &owner))
            r.push_back(where + ".property: '" + tr->gameObject()->path() +
                        "' has no component that shows a sprite");
    }
    for (size_t i = 0; i < events.size(); ++i) {
        bool wrongArg = false;
        // Events are looked up on the root alone, not on the children that the tracks animate.
        if (!EventReceiver(root, events[i], &wrongArg))
            r.push_back(
                file + ": events[" + std::to_string(i) + "].method: " +
                (wrongArg
                     ? "method '" + events[i].method + "' on '" + root.path() + "' takes a different argument"
                     : "no behaviour on '" + root.path() + "' has method '" + events[i].method + "'"));
    }
    return r;
}

Behaviour* EventReceiver(const GameObject& go, const ClipEvent& e, bool* wrongArgument) {
    for (const auto& c : go.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        const MethodInfo* m = b->type().FindMethod(e.method);
        if (!m) continue;
        if (ArgFits(m->arg, e.arg)) return b;
        // The search goes on, as a later behaviour may take the argument. The flag can therefore
        // be set even when a receiver is returned, and it is never reset: callers start it at
        // false and read it only after a null result.
        if (wrongArgument) *wrongArgument = true;
    }
    return nullptr;
}

// ---- ClipPlayer ----

void ClipPlayer::Start(const AnimationClip* clip, GameObject* root) {
    // Without a root there is no clip either, so the other methods need to test only clip_.
    clip_ = root ? clip : nullptr;
    root_ = root;
    time_ = 0;
    fresh_ = true;
    bindings_.clear();
    if (!clip_) return;
    // One binding per track at the same index, even for a missing child, because Apply pairs the
    // two lists by index.
    bindings_.resize(clip_->tracks.size());
    for (size_t i = 0; i < clip_->tracks.size(); ++i) {
        const ClipTrack& t = clip_->tracks[i];
        Transform* tr = t.path.empty() ? root->transform() : root->transform()->Find(t.path);
        if (!tr) continue;  // reported when the clip was checked; a child made later may fill the gap
        Binding& b = bindings_[i];
        b.go = tr->gameObject();
        Component* owner = nullptr;
        if (NeedsColored(t.property)) b.colored = FirstOf<IColored>(*tr->gameObject(), &owner);
        if (t.property == ClipProperty::Sprite) b.sprite = FirstOf<ISpriteTarget>(*tr->gameObject(), &owner);
        // Apply tests this Ref before using the raw colour or sprite pointer, which cannot tell by
        // itself that its component is gone.
        b.component = owner;
    }
}

double ClipPlayer::normalizedTime() const {
    // With no clip this reads 1 too, and the length test keeps 0 out of the division.
    if (!clip_ || clip_->length <= 0) return 1;
    return time_ / clip_->length;
}

bool ClipPlayer::ended() const {
    return clip_ && !clip_->loop && time_ >= clip_->length - kClipTimeEpsilon;
}

void ClipPlayer::Advance(double dt, const std::function<bool()>& stillValid) {
    if (!clip_) return;
    const double from = time_;
    // The first step ignores dt, so the pose at 0 is written and events at 0 fire however long the
    // frame was.
    const bool first = fresh_;
    fresh_ = false;
    if (!first && dt > 0) time_ += dt;
    const double len = clip_->length;
    // A looping clip of length 0 is handled as one that does not loop, which keeps 0 out of fmod
    // and of the divisions in FireRange.
    const bool loops = clip_->loop && len > 0;
    // Snaps to the exact end, so the last pose is the last one sampled and time() does not run
    // past the length.
    if (!loops && time_ >= len - kClipTimeEpsilon) time_ = len;
    // Only the sampled time wraps; time_ counts on. With length 1, a time of 2.5 samples 0.5.
    Apply(loops ? std::fmod(time_, len) : time_);
    // Comes last because an event method may restart, clear or destroy what is being played; no
    // member is used after it.
    if (!clip_->events.empty()) FireRange(from, time_, first, stillValid);
}

void ClipPlayer::Apply(double t) {
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        GameObject* go = b.go.get();
        if (!go) continue;
        const ClipTrack& tr = clip_->tracks[i];
        const auto& keys = tr.keys;
        // The key at or before t and the one after it.
        auto next =
            std::upper_bound(keys.begin(), keys.end(), t + kClipTimeEpsilon,
                             [](double x, const ClipKey& k) { return x < static_cast<double>(k.time); });
        // Outside the keys both ends are the same key, so its value is held. With keys at 0.2 and
        // 0.5, time 0.1 gives the first twice and 0.7 the last twice.
        const ClipKey& a = next == keys.begin() ? keys.front() : *(next - 1);
        const ClipKey& bk = next == keys.end() ? a : *next;
        float u = 0;
        // Step tracks keep u at 0 and so hold the earlier key until the next is reached. The time
        // comparison keeps 0 out of the division.
        if (&a != &bk && tr.interpolation != ClipInterpolation::Step && bk.time > a.time) {
            // Keys at 0.2 and 0.5 with t at 0.35 give 0.5. The clamp matters because the epsilon
            // can pick a key slightly after t, which would make u negative.
            u = static_cast<float>((t - a.time) / (bk.time - a.time));
            u = std::clamp(u, 0.f, 1.f);
            if (tr.interpolation == ClipInterpolation::Smooth) u = Smooth(u);
        }
        float v[4];
        for (int k = 0; k < 4; ++k) v[k] = a.v[k] + (bk.v[k] - a.v[k]) * u;
        switch (tr.property) {
            case ClipProperty::LocalPosition:
            case ClipProperty::LocalScale:
            case ClipProperty::LocalEulerAngles: {
                Transform* x = go->transform();
                Vector3& p = tr.property == ClipProperty::LocalPosition ? x->localPosition
                             : tr.property == ClipProperty::LocalScale  ? x->localScale
                                                                        : x->localEulerAngles;
                // Only masked components are written, so separate tracks can drive x and y of one
                // object and z keeps what other code gave it.
                if (tr.axes & 1) p.x = v[0];
                if (tr.axes & 2) p.y = v[1];
                if (tr.axes & 4) p.z = v[2];
                break;
            }
            case ClipProperty::Alpha:
                if (b.component && b.colored) {
                    // Reads the colour back first, so an alpha track leaves red, green and blue as
                    // they are.
                    Color c = b.colored->GetColor();
                    c.a = v[0];
                    b.colored->SetColor(c);
                }
                break;
            case ClipProperty::Color:
                if (b.component && b.colored) b.colored->SetColor({v[0], v[1], v[2], v[3]});
                break;
            case ClipProperty::Active: {
                const bool on = v[0] > 0.5f;
                // A held key is sampled again every step, so the object is switched only when its
                // state differs.
                if (go->activeSelf() != on) go->SetActive(on);
                break;
            }
            case ClipProperty::Sprite:
                // Sprites are not blended: the earlier key's sprite is set, and only when the
                // target shows another.
                if (b.component && b.sprite && !(b.sprite->GetSprite() == a.sprite))
                    b.sprite->SetSprite(a.sprite);
                break;
        }
    }
}

bool ClipPlayer::FireRange(double from, double to, bool closedStart,
                           const std::function<bool()>& stillValid) {
    // Kept to notice an event method that starts another clip on this player, after which the rest
    // of these events must not fire.
    const AnimationClip* clip = clip_;
    const double len = clip->length;
    const bool loops = clip->loop && len > 0;
    // A loop passes each event once per pass; a very short loop in a long step fires a bounded number.
    long firstPass = 0, lastPass = 0;
    if (loops) {
        // With length 1 and a step from 0.9 to 2.1, passes 0 to 2 are scanned: an event at 0.5
        // fires once, at 1.5, and one at 0 fires at 1 and at 2.
        firstPass = static_cast<long>(std::floor(from / len));
        lastPass = std::min(static_cast<long>(std::floor((to + kClipTimeEpsilon) / len)), firstPass + 64);
    }
    for (long pass = firstPass; pass <= lastPass; ++pass) {
        const double base = static_cast<double>(pass) * len;
        for (const ClipEvent& e : clip->events) {
            // Event time counted through the loops, comparable with from and to, which do not wrap
            // either.
            const double at = base + e.time;
            const bool inRange =
                (closedStart ? at >= from - kClipTimeEpsilon : at > from + kClipTimeEpsilon) &&
                at <= to + kClipTimeEpsilon;
            if (!inRange) continue;
            // Fetched anew for each event, because the method called before may have destroyed the
            // object.
            GameObject* root = root_.get();
            if (!root) return false;
            bool wrongArg = false;
            if (Behaviour* b = EventReceiver(*root, e, &wrongArg)) {
                World::Guard(b, e.method.c_str(), [&] { b->CallMethod(e.method, e.arg); });
            } else {
                // Logged without stopping: the components may have changed since the clip was
                // checked, and the other events can still find their methods.
                LogError(
                    root->path() + ": animation event '" + e.method + "' of " + clip->file + ": " +
                    (wrongArg ? "the method takes a different argument" : "no behaviour has the method"));
            }
            // stillValid has to be asked first: when it says false the player itself may be gone,
            // and the short circuit then keeps clip_ from being read.
            if (!stillValid() || clip_ != clip) return false;
        }
    }
    return true;
}

// ---- fields ----

void FailAll(LoadContext& c, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) c.Fail(l);
}

void FieldCodec<const AnimationClip*>::Load(const AnimationClip*& v, const Json& j, LoadContext& c) {
    // Cleared first, so every failure below leaves null and not an earlier clip.
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) return c.Fail("expected a clip name (content/anims/NAME.json) or null");
    try {
        v = &AnimationClip::Load(j.get<std::string>());
    } catch (const ContentError& e) {
        FailAll(c, e.lines);
    }
}

void FieldCodec<ClipField>::Load(ClipField& v, const Json& j, LoadContext& c) {
    FieldCodec<const AnimationClip*>::Load(v.clip, j, c);
    // Without an owner on an object there is nothing to check against, and the clip is taken as it
    // is. Problems found are reported, but the clip stays set.
    if (v.clip && v.owner && v.owner->gameObject()) FailAll(c, v.clip->CheckAgainst(*v.owner->gameObject()));
}

void FieldCodec<ClipListField>::Load(ClipListField& v, const Json& j, LoadContext& c) {
    FieldCodec<std::vector<const AnimationClip*>>::Load(v.clips, j, c);
    // The list may hold null entries, which are skipped.
    for (const AnimationClip* clip : v.clips)
        if (clip && v.owner && v.owner->gameObject()) FailAll(c, clip->CheckAgainst(*v.owner->gameObject()));
}

std::string FieldCodec<ClipListField>::Text(const ClipListField& v) {
    return FieldCodec<std::vector<const AnimationClip*>>::Text(v.clips);
}

}  // namespace engine
