#pragma once
// The anim module's frame work: in Phase::Animation every enabled Animator, then every Animation, then
// every ParticleSystem steps, each kind in the order its components were switched on. It also adds the
// particles' drawing passes (see ParticleDrawing).
namespace engine {

class AnimationSystem {
  public:
    // Call after World::Reset, after Graphics::Install (which drops earlier passes) and after
    // UiSystem::Install (so that a canvas's own pass is registered before the particles drawn over it).
    static void Install();
    // One frame's step, as the hook runs it (tests may call it between frames).
    static void Step();
};

}  // namespace engine
