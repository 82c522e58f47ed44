/*
 * Plays one clip at a time on the object that carries the component. OnEnable enters it in the
 * live list and may start the default clip; after that each Step advances the player until the
 * clip ends. Starting, stopping and stepping share the current clip and a counter of starts.
 */
#include "platform/anim/animation.h"

#include "platform/anim/live_list.h"
#include "platform/base/log.h"

namespace engine {

TM_REGISTER(Animation)

Animation::Animation() {
    SetWantsUpdate(false);
}
Animation::~Animation() {
    LiveList<Animation>::Remove(this);
}

void Animation::Describe(TypeBuilder<Animation>& t) {
    t.property<ClipField>(
         "clip",
         [](const Animation& a) {
             return ClipField{a.clip, &a};
         },
         [](Animation& a, ClipField f) { a.clip = f.clip; })
        .property<ClipListField>(
            "clips",
            [](const Animation& a) {
                return ClipListField{a.clips, &a};
            },
            [](Animation& a, ClipListField f) { a.clips = f.clips; })
        .field("playAutomatically", &Animation::playAutomatically)
        .field("updateMode", &Animation::updateMode)
        // Reads whether a clip plays; writing true plays `clip`, false stops.
        .property<bool>(
            "isPlaying", [](const Animation& a) { return a.isPlaying(); },
            [](Animation& a, bool on) {
                if (on == a.isPlaying()) return;
                if (on)
                    a.Play();
                else
                    a.Stop();
            })
        .method("Play", static_cast<bool (Animation::*)()>(&Animation::Play))
        .method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

void Animation::OnEnable() {
    LiveList<Animation>::Add(this);
    if (playAutomatically && clip) Begin(clip);
}

// Stopping here means a component switched on again starts its default clip anew, if set to, and
// doesn't resume.
void Animation::OnDisable() {
    LiveList<Animation>::Remove(this);
    Stop();
}

// A listed clip wins over a default clip of the same name.
const AnimationClip* Animation::Find(const std::string& name) const {
    for (const AnimationClip* c : clips)
        if (c && c->name == name) return c;
    return clip && clip->name == name ? clip : nullptr;
}

// The counter rises on every start, even of the same clip, so Step can notice a restart.
void Animation::Begin(const AnimationClip* c) {
    playing_ = c;
    ++started_;
    player_.Start(c, gameObject());
}

bool Animation::Play() {
    if (!clip) {
        LogWarn(path() + ": Play() with no default clip");
        return false;
    }
    Begin(clip);
    return true;
}

bool Animation::Play(const std::string& clipName) {
    const AnimationClip* c = Find(clipName);
    if (!c) {
        LogWarn(path() + ": no clip '" + clipName + "' to play");
        return false;
    }
    Begin(c);
    return true;
}

void Animation::Stop() {
    playing_ = nullptr;
    player_.Clear();
}

void Animation::Stop(const std::string& clipName) {
    if (playing_ && playing_->name == clipName) Stop();
}

bool Animation::IsPlaying(const std::string& clipName) const {
    return playing_ && playing_->name == clipName;
}

void Animation::Step(float gameDt, float realDt) {
    if (!playing_) return;
    // The component may be destroyed, disabled or restarted while the player advances. The Ref is
    // tested first, before any member is read. After a restart started_ is, say, 5 against a start
    // of 4, so the new clip isn't cleared below.
    Ref<Animation> self(this);
    const std::uint64_t start = started_;
    auto valid = [&] { return self && isActiveAndEnabled() && started_ == start; };
    player_.Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? realDt : gameDt, valid);
    if (valid() && player_.ended()) playing_ = nullptr;
}

}  // namespace engine
