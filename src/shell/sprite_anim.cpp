#include "shell/sprite_anim.h"

void AnimDetail::Describe(TypeBuilder<AnimDetail>& t) {
    t.field("imgs", &AnimDetail::imgs)
        .field("delay", &AnimDetail::delay)
        .field("midDelay", &AnimDetail::midDelay)
        .field("reverseImgs", &AnimDetail::reverseImgs)
        .field("Path", &AnimDetail::Path);
}

TM_REGISTER(AnimDetail)

void SpriteAnim::Start() {
    looping_ = true;
    SetSelectedAnim(0);
}

// Deactivation ends the loop with the object's other routines; coming back picks it up again.
void SpriteAnim::OnEnable() {
    if (looping_) Restart();
}

void SpriteAnim::SetSelectedAnim(int index) {
    selectedanim = index;
    // Scene data and clones set the index before the object wakes; Start begins the loop then.
    if (isActiveAndEnabled()) Restart();
}

void SpriteAnim::Restart() {
    if (loop_) StopCoroutine(loop_);
    loop_ = StartCoroutine(FrameLoop());
}

void SpriteAnim::Show(const engine::Sprite& s) {
    if (auto* target = GetComponent<engine::ISpriteTarget>()) target->SetSprite(s);
}

Routine SpriteAnim::FrameLoop() {
    for (;;) {
        if (selectedanim < 0 || selectedanim >= static_cast<int>(animations.size())) {
            engine::LogWarn(path() + ": no animation " + std::to_string(selectedanim) + " (there are " +
                            std::to_string(animations.size()) + ")");
            co_return;
        }
        // A copy: the list may change while a pass runs.
        const AnimDetail a = animations[static_cast<size_t>(selectedanim)];
        for (const engine::Sprite& s : a.imgs) {
            Show(s);
            co_await WaitForSeconds(a.midDelay);
        }
        co_await WaitForSeconds(a.delay);
        if (a.reverseImgs) {
            for (auto it = a.imgs.rbegin(); it != a.imgs.rend(); ++it) {
                Show(*it);
                co_await WaitForSeconds(a.midDelay);
            }
        }
    }
}

void SpriteAnim::Describe(TypeBuilder<SpriteAnim>& t) {
    t.field("animations", &SpriteAnim::animations)
        .field("selectedanim", &SpriteAnim::selectedanim)
        .property<int>(
            "SelectedAnim", [](const SpriteAnim& s) { return s.SelectedAnim(); },
            [](SpriteAnim& s, int i) { s.SetSelectedAnim(i); });
}

TM_REGISTER(SpriteAnim)
