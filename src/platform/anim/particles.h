#pragma once
// Particle systems: simple emitters of sprite particles, simulated in Phase::Animation and drawn as
// quads (see AnimationSystem for the drawing passes).
//
// - Emission: `rateOverTime` particles a second plus `bursts` (count at a time of the cycle), over a
//   cycle of `duration` seconds that repeats with `loop`. Particles emitted in a frame start at the
//   emitter with age 0; a burst at time 0 comes out in the frame Play is called.
// - Each particle: a lifetime, speed, size, rotation and colour drawn between their two values
//   (FloatRange: a number or [min, max]) at its birth; gravity pulls it down the screen; its colour is
//   multiplied by the colour over life (start to end) and its size by the size over life.
// - Shapes, in the system's local x-y plane, emitting along local +y: Cone (spawn on a line of
//   2 × shapeRadius across local x, directions spread up to shapeAngle degrees either side, tilting
//   outwards towards the ends) and Circle (spawn inside shapeRadius, flying outwards, over shapeArc degrees
//   from local +x).
// - Play() plays this system and the ones below it; on a playing system it does nothing. Stop() stops
//   emitting at once (isPlaying turns false) while live particles finish their lives; Clear() removes the
//   live particles. When a stopped or finished system has no particles left, its stopAction runs.
// - Switching the system off clears it; switching it on plays it again when playOnAwake.
// - Randomness comes from the system's own generator, seeded at each Play from the engine's Random
//   (useAutoRandomSeed) or from `randomSeed`: runs repeat exactly under a fixed seed.
// - Space: `simulationSpace` Local keeps particles with the emitter as it moves; World leaves them
//   where they were born. Under a canvas, "world" is the canvas's own space.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/colored.h"
#include "platform/core/renderer.h"
#include "platform/render/graphics.h"

namespace engine {

// A value drawn between two bounds ({v, v} for a constant).
struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}  // NOLINT: a number is a constant range
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
    constexpr bool operator==(const FloatRange&) const = default;
};

template <>
struct FieldCodec<FloatRange> {
    static void Load(FloatRange& v, const Json& j, LoadContext& c);  // 3 or [2, 4]
    static void Copy(FloatRange& d, const FloatRange& s, CloneContext&) { d = s; }
    static std::string Text(const FloatRange& v);
};

struct ParticleBurst {
    TM_RECORD(ParticleBurst)
    float time = 0;  // seconds into the cycle
    int count = 10;
    int cycles = 1;         // how many times it fires
    float interval = 0.1f;  // seconds between its cycles
    static void Describe(TypeBuilder<ParticleBurst>& t);
};

enum class ParticleShape { Cone = 0, Circle = 1 };
enum class ParticleSimulationSpace { Local = 0, World = 1 };
// Numbered as the original engine numbers them.
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

struct Particle {
    Vector2 position;    // in the simulation space (local or world)
    Vector2 velocity;    // units a second
    float rotation = 0;  // degrees
    float size = 1;      // at birth, before the size over life
    Color color;         // at birth, before the colour over life
    float age = 0;
    float lifetime = 1;
};

struct ParticleSpace;

class ParticleSystem : public Renderer {
    TM_OBJECT(ParticleSystem, Renderer)
    ParticleSystem();
    ~ParticleSystem() override;

    // Main
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0;
    FloatRange startLifetime = 5;
    FloatRange startSpeed = 5;
    FloatRange startSize = 1;
    FloatRange startRotation = 0;
    Color startColor = Color::white();
    float gravityModifier = 0;  // × 9.81 units a second², down the screen
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    ParticleStopAction stopAction = ParticleStopAction::None;
    bool useAutoRandomSeed = true;
    int randomSeed = 0;
    // Emission
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    // Shape
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1;
    float shapeAngle = 25;
    float shapeArc = 360;
    // Over life
    Color colorOverLifetimeStart = Color::white();
    Color colorOverLifetimeEnd = Color::white();
    float sizeOverLifetimeStart = 1;
    float sizeOverLifetimeEnd = 1;
    float speedModifier = 1;  // velocity over life: multiplies every particle's motion (-1 runs it back)
    // New particles take on the emitter's own velocity, times the multiplier.
    bool inheritVelocity = false;
    float inheritVelocityMultiplier = 1;
    // Drawing: the sprite, or plain quads of the particle colour when none.
    Sprite sprite;

    // Without an argument: with the systems below this one.
    void Play() { Play(true); }
    void Play(bool withChildren);
    void Stop() { Stop(true); }
    void Stop(bool withChildren, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear() { Clear(true); }
    void Clear(bool withChildren);
    void Pause() { Pause(true); }
    void Pause(bool withChildren);
    // Emits `count` particles now (also when not playing).
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isPaused() const { return paused_; }
    // Not playing and no particle left.
    bool isStopped() const { return !playing_ && particles_.empty(); }
    // Playing or still holding particles (with the systems below it, when withChildren).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return static_cast<float>(time_); }

    // Copies the live particles into `out` (resized to fit); returns their count.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles with the first `count` of `in` (all of them for -1).
    void SetParticles(const std::vector<Particle>& in, int count = -1);
    const std::vector<Particle>& particles() const { return particles_; }
    // Counts up each time a system is switched on: the draw order among equals.
    std::uint64_t enableOrder() const { return seq_; }

    // One simulation step (AnimationSystem calls it each frame).
    void Step(float gameDt, float realDt);

    static void Describe(TypeBuilder<ParticleSystem>& t);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void PlaySelf();
    void EmitOne(const ParticleSpace& space);
    int BurstCount(double from, double to, bool closedStart) const;
    void RunStopAction();
    float Random01();
    float Pick(const FloatRange& r) { return r.min + (r.max - r.min) * Random01(); }

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool fresh_ = false;        // the next step is the first of a play: time stays at 0
    bool stopPending_ = false;  // stopped or finished: the stop action runs once the last particle dies
    double time_ = 0;           // into the cycle
    double delayLeft_ = 0;
    double emitCarry_ = 0;  // fractional particles owed by the rate
    std::uint64_t rng_ = 1;
    Vector2 lastEmitterPos_;  // in the simulation's outer space, for inherited velocity
    bool haveLastPos_ = false;
    Vector2 emitterVelocity_;
    std::uint64_t seq_ = 0;  // enable order, for sorting draws
};

// The particles' drawing passes (AnimationSystem installs them). Systems not under a canvas draw in
// Graphics pass 1, after the world's sprites (pass 0) and before world-space canvases, sorted by sorting
// layer, then order, then the order they were switched on. A system under a canvas draws in that canvas's
// pass, over the canvas's own elements.
class ParticleDrawing {
  public:
    static void DrawWorldPass();
    static void DrawCanvasPass(int passOrder);
    // The drawing pass of the canvas the system sits under, or -1 for a world system.
    static int CanvasPassOf(const ParticleSystem& ps);
};

}  // namespace engine
