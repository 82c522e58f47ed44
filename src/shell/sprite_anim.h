#pragma once
// Frame-by-frame sprite animation over sets of frames.
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/render/sprite_target.h"

// One set of frames.
struct AnimDetail {
    TM_RECORD(AnimDetail)
    std::vector<engine::Sprite> imgs;  // the frames in order
    float delay = 0;                   // seconds the last frame holds after a forward pass
    float midDelay = 0;                // seconds each frame shows
    bool reverseImgs = false;          // after the hold, play the frames backwards
    std::string Path;

    static void Describe(TypeBuilder<AnimDetail>& t);
};

// Loops animations[SelectedAnim] on the sprite (or image) of its own object for as long as the object
// lives.
class SpriteAnim : public Behaviour {
    TM_OBJECT(SpriteAnim, Behaviour)
    SpriteAnim() { SetWantsUpdate(false); }

    std::vector<AnimDetail> animations;
    int selectedanim = 0;

    int SelectedAnim() const { return selectedanim; }
    // Restarts the loop from the first frame of the chosen set.
    void SetSelectedAnim(int index);

    void Start() override;
    void OnEnable() override;

    static void Describe(TypeBuilder<SpriteAnim>& t);

  private:
    void Restart();
    void Show(const engine::Sprite& s);
    Routine FrameLoop();
    engine::Coroutine loop_;
    bool looping_ = false;  // Start has run: a re-activation resumes the loop
};
