/*
 * Small behaviours for single scene objects: they switch things on or off at the start or after a
 * delay, cycle or fade pictures, and slow a particle system down. They act on the fields listed in
 * Describe or on components of their own object, and skip what is not there. Delays run through
 * Invoke and coroutines, so the state they test is that of the moment the delay ends.
 */
#include "shell/scene_bits.h"

#include "data/my_constants.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

TM_REGISTER(SetMeActive)
TM_REGISTER(CloseParentCollider)
TM_REGISTER(DropDownWorkAround)
TM_REGISTER(ActiveThisObject)
TM_REGISTER(_animtionController)
TM_REGISTER(characterSpriteChange)
TM_REGISTER(PartcileSubEmitterFollow)
TM_REGISTER(TapToMove)
TM_REGISTER(UnlockLevels)
TM_REGISTER(OpenPopUp)
TM_REGISTER(PEDestoryTimed)
TM_REGISTER(Pagenation)
TM_REGISTER(Image_Fill_Effect)
TM_REGISTER(test)

void SetMeActive::Describe(TypeBuilder<SetMeActive>& t) {
    t.field("ActiveMe", &SetMeActive::ActiveMe);
}
void SetMeActive::Start() {
    if (!ActiveMe) return;
    // Only the renderer is switched on, not the object; with ActiveMe false it stays as it was.
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) sr->SetEnabled(true);
}

void CloseParentCollider::Describe(TypeBuilder<CloseParentCollider>& t) {
    t.field("toclose", &CloseParentCollider::toclose).field("colObj", &CloseParentCollider::colObj);
}
void CloseParentCollider::Start() {
    // Works both ways: with toclose false the collider is switched on even if it was off.
    if (colObj) colObj->SetEnabled(!toclose);
}

void DropDownWorkAround::Describe(TypeBuilder<DropDownWorkAround>& t) {
    t.field("_SortingLayerName", &DropDownWorkAround::_SortingLayerName);
}
void DropDownWorkAround::Awake() {
    if (auto* c = GetComponent<engine::Canvas>()) c->sortingLayerName = _SortingLayerName;
}

void ActiveThisObject::Describe(TypeBuilder<ActiveThisObject>& t) {
    t.field("Checking_Object", &ActiveThisObject::Checking_Object)
        .field("open_Object", &ActiveThisObject::open_Object)
        .method("OpenCaps", &ActiveThisObject::OpenCaps);
}
void ActiveThisObject::Start() {
    Invoke("OpenCaps", 3);
}
// Looks once, 3 s after Start, and hides open_Object if Checking_Object is then active along with
// its parents. Later changes go unnoticed.
void ActiveThisObject::OpenCaps() {
    if (Checking_Object && Checking_Object->activeInHierarchy() && open_Object) open_Object->SetActive(false);
}

void _animtionController::Describe(TypeBuilder<_animtionController>& t) {
    t.field("_LevelUnlock", &_animtionController::_LevelUnlock)
        .field("_isUpgrade", &_animtionController::_isUpgrade)
        .field("_hasCloseObj", &_animtionController::_hasCloseObj)
        .field("_PlayAnimation", &_animtionController::_PlayAnimation)
        .field("_PlayParticles", &_animtionController::_PlayParticles)
        .field("ToCLose", &_animtionController::ToCLose)
        .field("_animator", &_animtionController::_animator)
        .field("_particles", &_animtionController::_particles)
        .field("RequiredLevelCount", &_animtionController::RequiredLevelCount)
        .method("Level_Item_Unlock", &_animtionController::Level_Item_Unlock);
}
void _animtionController::Start() {
    if (_LevelUnlock) Invoke("Level_Item_Unlock", 2);
}
void _animtionController::Level_Item_Unlock() {
    // Compared when the 2 s are over, and for equality: with a required count of 5 the effects
    // play at 5 but not at 6.
    if (RequiredLevelCount != MyConstants::currentWorldLEevelCount) return;
    if (_PlayAnimation && _animator) _animator->SetEnabled(true);
    if (_PlayParticles && _particles) _particles->Play();
    if (_hasCloseObj && ToCLose) ToCLose->SetActive(false);
}

// ---- characterSpriteChange ----

void characterSpriteChange::Describe(TypeBuilder<characterSpriteChange>& t) {
    t.field("imgs", &characterSpriteChange::imgs)
        .field("delay", &characterSpriteChange::delay)
        .field("midDelay", &characterSpriteChange::midDelay)
        .field("fadeAmount", &characterSpriteChange::fadeAmount)
        .field("reverseImgs", &characterSpriteChange::reverseImgs)
        .field("fadeANim", &characterSpriteChange::fadeANim)
        .field("IsSprite", &characterSpriteChange::IsSprite);
}

void characterSpriteChange::Start() {
    // The loop is chosen once, so changing fadeANim later has no effect.
    StartCoroutine(fadeANim ? FadeLoop() : FrameLoop());
}

void characterSpriteChange::Show(const engine::Sprite& s) {
    if (IsSprite) {
        if (auto* sr = GetComponent<engine::SpriteRenderer>()) sr->sprite = s;
    } else if (auto* image = GetComponent<engine::Image>()) {
        image->sprite = s;
    }
}

// With pictures A, B, C, a midDelay of 0.1 and a delay of 1, each shows for 0.1 s and C holds for
// 1 s more. With reverseImgs C, B, A follow at 0.1 s each, which makes a round of 1.6 s. An empty
// list only waits.
Routine characterSpriteChange::FrameLoop() {
    for (;;) {
        for (size_t i = 0; i < imgs.size(); ++i) {
            Show(imgs[i]);
            co_await WaitForSeconds(midDelay);
        }
        // A loop that never waits would hold the frame for good.
        co_await WaitForSeconds(delay);
        if (delay <= 0 && midDelay <= 0) co_await NextFrame();
        // The index is unsigned, so it is tested before it is lowered: for three pictures the body
        // sees 2, 1, 0 and never a wrapped value.
        if (reverseImgs)
            for (size_t i = imgs.size(); i-- > 0;) {
                Show(imgs[i]);
                co_await WaitForSeconds(midDelay);
            }
    }
}

Routine characterSpriteChange::FadeLoop() {
    using engine::TweenArgs;
    using engine::Tweens;
    for (;;) {
        // Each fade takes 1 s but the loop waits midDelay, so a midDelay under 1 starts the next
        // fade before this one is done.
        if (IsSprite) {
            Tweens::FadeTo(gameObject(), 0, TweenArgs::Over(1));
            co_await WaitForSeconds(midDelay);
            Tweens::FadeTo(gameObject(), 1, TweenArgs::Over(1));
            co_await WaitForSeconds(midDelay);
        } else {
            // The fade lasts `delay` in real time while the waits count game time. Children are
            // left out and keep their own alpha.
            TweenArgs a = TweenArgs::Over(delay).RealTime();
            a.includeChildren = false;
            Tweens::FadeTo(gameObject(), 1, a);
            co_await WaitForSeconds(midDelay);
            Tweens::FadeTo(gameObject(), fadeAmount, a);
            co_await WaitForSeconds(midDelay);
        }
        if (midDelay <= 0) co_await NextFrame();
    }
}

// ---- PartcileSubEmitterFollow ----

void PartcileSubEmitterFollow::Describe(TypeBuilder<PartcileSubEmitterFollow>& t) {
    t.method("ParticleStopCallbackCustom", &PartcileSubEmitterFollow::ParticleStopCallbackCustom);
}

void PartcileSubEmitterFollow::Awake() {
    ps = GetComponent<engine::ParticleSystem>();
    // A negative maximum cast to size_t would become a huge number, so it is held at 0 first.
    if (ps) particles.reserve(static_cast<size_t>(std::max(0, ps->maxParticles)));
}

void PartcileSubEmitterFollow::Start() {
    if (ps) StartCoroutine("ParticleStopCallbackCustom");
}

// Works in two phases, each starting after one duration: first the target speed is -1 and Update
// eases towards it, then the target becomes 0. The system is tested again after the first wait
// because it may be gone by then.
Routine PartcileSubEmitterFollow::ParticleStopCallbackCustom() {
    co_await WaitForSeconds(ps ? ps->duration : 0);
    if (!ps) co_return;
    const int live = ps->GetParticles(particles);
    LogInfo(path() + ": " + std::to_string(live) + " of " + std::to_string(ps->maxParticles) + " particles");
    newSimSpeed = -1;
    ps->gravityModifier = 0;
    ps->startSpeed = 0;
    ps->inheritVelocity = true;
    startLerping = true;
    co_await WaitForSeconds(ps ? ps->duration : 0);
    newSimSpeed = 0;
}

void PartcileSubEmitterFollow::Update() {
    if (!ps) return;
    if (startLerping) {
        // At 0.02 s a frame k is 0.06, so one pass from 1 towards -1 gives 0.88. The cap of 1
        // keeps a long frame from overshooting. The pass repeats per live particle on one shared
        // value, so a fuller system gets there sooner.
        const float k = std::min(1.0f, 3 * Time::deltaTime);
        for (int i = 0; i < ps->particleCount(); ++i)
            ps->speedModifier += (newSimSpeed - ps->speedModifier) * k;
    }
    // The system can stay stopped for many frames; the flag keeps the log to one line.
    if (ps->isStopped() && !stoppedLogged_) {
        stoppedLogged_ = true;
        LogInfo("ps stopped " + std::to_string(ps->particleCount()));
    }
}

void TapToMove::Describe(TypeBuilder<TapToMove>& t) {
    t.method("Click", &TapToMove::Click);
}
// Makes this object a child of the pressed button, so it then moves and hides with it. A null
// button changes nothing.
void TapToMove::Click(GameObject* button) {
    if (!button) return;
    transform()->SetParent(button->transform());
    transform()->SetPosition(Vector3::zero());
}

void UnlockLevels::Describe(TypeBuilder<UnlockLevels>& t) {
    t.field("LevelsUnlocked", &UnlockLevels::LevelsUnlocked).method("Unlock", &UnlockLevels::Unlock);
}
