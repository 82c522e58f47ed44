/*
 * Steps the animation components each frame and registers the passes that draw particles. Install
 * hooks Step into the world; Step runs the three component kinds in turn, then adds a pass for
 * each canvas order that newly has particles.
 */
#include "platform/anim/anim_system.h"

#include <set>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/live_list.h"
#include "platform/anim/particles.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace engine {

namespace {
std::set<int>& CanvasPasses() {
    static auto& s = *new std::set<int>;
    return s;
}

template <class T>
void StepAll(float gameDt, float realDt) {
    // Looping over a snapshot lets a step switch components on or off; each is checked again
    // before its turn.
    for (const Ref<T>& r : LiveList<T>::Snapshot())
        if (T* c = r.get(); c && c->isActiveAndEnabled())
            World::Guard(c, "animation", [&] { c->Step(gameDt, realDt); });
}
}  // namespace

void AnimationSystem::Install() {
    CanvasPasses().clear();
    World::Get().AddHook(Phase::Animation, [] { Step(); });
    Graphics::AddPass(1, [] { ParticleDrawing::DrawWorldPass(); });
}

void AnimationSystem::Step() {
    const float gameDt = Time::deltaTime, realDt = Time::unscaledDeltaTime;
    StepAll<Animator>(gameDt, realDt);
    StepAll<Animation>(gameDt, realDt);
    StepAll<ParticleSystem>(gameDt, realDt);
    // Particles under a canvas draw in that canvas's pass, added after the canvas's own.
    for (ParticleSystem* ps : LiveList<ParticleSystem>::All()) {
        if (ps->particleCount() == 0) continue;
        const int order = ParticleDrawing::CanvasPassOf(*ps);
        // The insert succeeds once per order, so several systems under one canvas share a pass.
        if (order >= 0 && CanvasPasses().insert(order).second)
            Graphics::AddPass(order, [order] { ParticleDrawing::DrawCanvasPass(order); });
    }
}

}  // namespace engine
