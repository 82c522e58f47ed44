#pragma once
// The legacy animation component: plays one clip of its list at a time on its object, with the same clips
// as the animator. Runs in Phase::Animation (see AnimationSystem).
//
// - Play() plays `clip`, Play(name) the clip of that name from `clips` (or `clip`); playing restarts the
//   clip from 0 and stops the one playing before. The pose at time 0 shows in the frame Play is called.
// - A clip that does not loop stops at its end, holding its last pose: isPlaying turns false in that frame.
//   A looping clip plays until Stop().
// - Stop() stops where it is (the pose stays). Switching the object off stops it too.
// - With playAutomatically, `clip` plays each time the component is switched on.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/clip.h"

namespace engine {

class Animation : public Behaviour {
    TM_OBJECT(Animation, Behaviour)
    Animation();
    ~Animation() override;

    const AnimationClip* clip = nullptr;  // the default clip
    std::vector<const AnimationClip*> clips;
    bool playAutomatically = true;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    bool Play();
    // False (logged) when no clip of that name is on the component.
    bool Play(const std::string& clipName);
    void Stop();
    // Stops `clipName` if it is the one playing.
    void Stop(const std::string& clipName);
    bool isPlaying() const { return playing_ != nullptr; }
    bool IsPlaying(const std::string& clipName) const;
    // The clip playing, or null.
    const AnimationClip* playingClip() const { return playing_; }
    double time() const { return player_.time(); }

    // One step (AnimationSystem calls it each frame).
    void Step(float gameDt, float realDt);

    static void Describe(TypeBuilder<Animation>& t);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    const AnimationClip* Find(const std::string& name) const;
    void Begin(const AnimationClip* c);

    const AnimationClip* playing_ = nullptr;
    std::uint64_t started_ = 0;  // counts plays, so an event can tell a new one began
    ClipPlayer player_;
};

}  // namespace engine
