/*
 * Simulates 2D particle systems and draws their particles as textured quads. Step ages and moves
 * the live particles, adds new ones from bursts and the rate, and runs the stop action once a
 * finished or stopped system is empty. SpaceOf links stepping to drawing by mapping the system
 * into the world or its root canvas. Enabled systems sit in a LiveList, from which the world pass
 * and each canvas pass pick and sort their own. All drawing shares one scratch buffer, so one pass
 * has to finish before the next begins.
 */
#include "platform/anim/particles.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/anim/live_list.h"
#include "platform/base/random.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/render/world_renderer.h"
#include "platform/ui/canvas.h"

namespace engine {

TM_REGISTER(ParticleBurst)
TM_REGISTER(ParticleSystem)

void ParticleBurst::Describe(TypeBuilder<ParticleBurst>& t) {
    t.field("time", &ParticleBurst::time)
        .field("count", &ParticleBurst::count)
        .field("cycles", &ParticleBurst::cycles)
        .field("interval", &ParticleBurst::interval);
}

// Accepts the two forms that Text writes; on failure the range keeps its earlier value.
void FieldCodec<FloatRange>::Load(FloatRange& v, const Json& j, LoadContext& c) {
    if (j.is_number()) {
        v = FloatRange(j.get<float>());
        return;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        v = FloatRange(j[0].get<float>(), j[1].get<float>());
        return;
    }
    c.Fail("expected a number or [min, max]");
}

std::string FieldCodec<FloatRange>::Text(const FloatRange& v) {
    if (v.min == v.max) return detail::FloatText(v.min);
    return "[" + detail::FloatText(v.min) + ", " + detail::FloatText(v.max) + "]";
}

// Where a system's particles live and how they reach the screen. "Outer" space is the world, or for a
// system under a canvas, the root canvas's own space.
struct ParticleSpace {
    bool canvas = false;
    // World-space particles go through this once, at birth, and then no longer follow the system.
    // Local ones go through it at every draw, so they move along with it.
    Affine2 localToOuter;
    Affine2 outerToScreen;  // canvas only: to engine screen pixels
    float z = 0;            // world only: the system's depth
    float scale = 1;        // how much larger a local unit is in outer space
};

namespace {

constexpr float kGravity = 9.81f;
// Times closer than this count as equal, so that steps which should land on a time (ten steps of 0.1 s on
// 1 s) do, whatever the rounding of the float frame times.
constexpr double kTimeEpsilon = 1e-6;

// The result applies b first and then a. The offset of b passes through a's linear part: if a
// doubles and b moves by (1, 0), the total offset is (2, 0) plus a's own.
Affine2 Compose(const Affine2& a, const Affine2& b) {
    return {a.a * b.a + a.c * b.b, a.b * b.a + a.d * b.b,          a.a * b.c + a.c * b.d,
            a.b * b.c + a.d * b.d, a.a * b.tx + a.c * b.ty + a.tx, a.b * b.tx + a.d * b.ty + a.ty};
}
// For directions and velocities, which must not pick up the translation.
Vector2 ApplyLinear(const Affine2& m, Vector2 v) {
    return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y};
}
Vector2 ApplyInverseLinear(const Affine2& m, Vector2 v) {
    const float det = m.det();
    // A system scaled to nothing has no inverse; the vector comes back unchanged, which avoids
    // dividing by zero.
    if (std::fabs(det) < 1e-12f) return v;
    return {(m.d * v.x - m.c * v.y) / det, (-m.b * v.x + m.a * v.y) / det};
}

// Starts at t itself and passes over canvases that are disabled or not a sorting root. Null means
// that the system belongs to the world pass.
Canvas* SortingCanvasOf(const Transform* t) {
    for (; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled() && c->isSortingRoot())
            return c;
    return nullptr;
}

// Returns false when a system under a canvas has no usable mapping to the screen; callers then
// skip the emission, step or draw.
bool SpaceOf(const ParticleSystem& ps, ParticleSpace& out) {
    const Transform* self = ps.transform();
    if (!SortingCanvasOf(self)) {
        out.canvas = false;
        const Affine m = self->localToWorld();
        out.localToOuter = Affine2::FromAffine(m);
        out.z = m.t.z;
    } else {
        // Element space through the nearest interface element, then down the plain transforms below it.
        const Transform* t = self;
        Affine below;
        while (t && !dynamic_cast<const RectTransform*>(t)) {
            // Each parent's matrix goes on the left, so the product leads from the system's space
            // up to the interface element where the walk stops.
            below = t->localMatrix() * below;
            t = t->parent();
        }
        // The walk may end at null, and the cast then gives null, which leads to the false return
        // below.
        const auto* rect = dynamic_cast<const RectTransform*>(t);
        Canvas* root = rect ? rect->canvas() : nullptr;
        const auto* rootRect = root ? dynamic_cast<const RectTransform*>(root->transform()) : nullptr;
        Affine2 toScreen, rootToScreen, screenToRoot;
        if (!rootRect || !UiSystem::ElementToScreen(rect, toScreen) ||
            !UiSystem::ElementToScreen(rootRect, rootToScreen) || !rootToScreen.Invert(screenToRoot))
            return false;
        out.canvas = true;
        out.outerToScreen = rootToScreen;
        // Read from right to left: system to interface element, element to screen, screen back to
        // the root canvas.
        out.localToOuter = Compose(screenToRoot, Compose(toScreen, Affine2::FromAffine(below)));
    }
    // The root of the area factor stands for one scale even when the axes differ: a stretch by 2
    // and 8 has determinant 16 and gives 4.
    out.scale = std::sqrt(std::fabs(out.localToOuter.det()));
    return true;
}

// The SplitMix64 generator: s advances by a fixed step and the result is a scrambled copy, so the
// same starting state repeats the same sequence.
std::uint64_t SplitMix(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// ---- ParticleSystem ----

ParticleSystem::ParticleSystem() {
    SetWantsUpdate(false);
}
ParticleSystem::~ParticleSystem() {
    // The list holds raw pointers, so this one must go even if OnDisable has not run. Removing it
    // twice does nothing.
    LiveList<ParticleSystem>::Remove(this);
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    using P = ParticleSystem;
    t.field("duration", &P::duration)
        .field("loop", &P::loop)
        .field("playOnAwake", &P::playOnAwake)
        .field("startDelay", &P::startDelay)
        .field("startLifetime", &P::startLifetime)
        .field("startSpeed", &P::startSpeed)
        .field("startSize", &P::startSize)
        .field("startRotation", &P::startRotation)
        .field("startColor", &P::startColor)
        .field("gravityModifier", &P::gravityModifier)
        .field("simulationSpace", &P::simulationSpace)
        .field("simulationSpeed", &P::simulationSpeed)
        .field("useUnscaledTime", &P::useUnscaledTime)
        .field("maxParticles", &P::maxParticles)
        .field("stopAction", &P::stopAction)
        .field("useAutoRandomSeed", &P::useAutoRandomSeed)
        .field("randomSeed", &P::randomSeed)
        .field("rateOverTime", &P::rateOverTime)
        .field("bursts", &P::bursts)
        .field("shape", &P::shape)
        .field("shapeRadius", &P::shapeRadius)
        .field("shapeAngle", &P::shapeAngle)
        .field("shapeArc", &P::shapeArc)
        .field("colorOverLifetimeStart", &P::colorOverLifetimeStart)
        .field("colorOverLifetimeEnd", &P::colorOverLifetimeEnd)
        .field("sizeOverLifetimeStart", &P::sizeOverLifetimeStart)
        .field("sizeOverLifetimeEnd", &P::sizeOverLifetimeEnd)
        .field("speedModifier", &P::speedModifier)
        .field("inheritVelocity", &P::inheritVelocity)
        .field("inheritVelocityMultiplier", &P::inheritVelocityMultiplier)
        .field("sprite", &P::sprite)
        // Reads whether the system plays; writing true plays it, false stops it.
        .property<bool>(
            "isPlaying", [](const P& p) { return p.isPlaying(); },
            [](P& p, bool on) {
                // Writing the present state changes nothing, and the calls below leave child
                // systems alone.
                if (on == p.isPlaying()) return;
                if (on)
                    p.Play(false);
                else
                    p.Stop(false);
            })
        .method("Play", static_cast<void (P::*)()>(&P::Play))
        .method("Stop", static_cast<void (P::*)()>(&P::Stop))
        .method("Clear", static_cast<void (P::*)()>(&P::Clear))
        .method("Pause", static_cast<void (P::*)()>(&P::Pause))
        .method("Emit", &P::Emit);
}

void ParticleSystem::OnEnable() {
    static std::uint64_t nextSeq = 1;
    // A new number at every enabling, so a system switched off and on again counts as the newest.
    seq_ = nextSeq++;
    LiveList<ParticleSystem>::Add(this);
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    LiveList<ParticleSystem>::Remove(this);
    particles_.clear();
    // stopPending_ is cleared as well, so disabling drops the particles without a stop action.
    playing_ = emitting_ = paused_ = stopPending_ = false;
}

template <class F>
static void ForSystems(ParticleSystem& self, bool withChildren, F&& f) {
    if (!withChildren) return f(self);
    for (ParticleSystem* p : self.gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::PlaySelf() {
    // Comes before the early return, so playing a paused system resumes it with its time and
    // particles kept.
    paused_ = false;
    if (playing_) return;
    playing_ = emitting_ = true;
    // Makes the first Step emit over zero time with a closed start, which is what fires bursts set
    // at time 0.
    fresh_ = true;
    stopPending_ = false;
    time_ = 0;
    delayLeft_ = std::max(0.f, startDelay);
    emitCarry_ = 0;
    // Forgets the old position, or a system moved between two plays would begin with a huge
    // emitter velocity.
    haveLastPos_ = false;
    // A fixed seed repeats the same sequence on every play. Going through 32 unsigned bits avoids
    // sign extension, so -1 becomes 4294967295.
    const std::uint64_t seed = useAutoRandomSeed
                                   ? static_cast<std::uint64_t>(Random::Range(0, INT_MAX))
                                   : static_cast<std::uint64_t>(static_cast<std::uint32_t>(randomSeed));
    rng_ = seed * 0x2545F4914F6CDD1Dull + 1;
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSystems(*this, withChildren, [behavior](ParticleSystem& p) {
        // Comes before the test for playing, so a system that has already stopped can still have
        // its leftover particles cleared.
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) p.particles_.clear();
        if (!p.playing_) return;
        p.playing_ = p.emitting_ = false;
        // The stop action does not run here; Step runs it once the remaining particles are gone.
        p.stopPending_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Pause(bool withChildren) {
    // Step returns at once while this is set, so the particles freeze but are still drawn. Play
    // and disabling clear it.
    ForSystems(*this, withChildren, [](ParticleSystem& p) { p.paused_ = true; });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    // A stopped system stays alive until its last particle has expired.
    if (!withChildren) return playing_ || !particles_.empty();
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (p->playing_ || !p->particles_.empty()) return true;
    return false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
    // A negative count takes the whole list, and one beyond its size is cut down to it.
    const size_t n = count < 0 ? in.size() : std::min(in.size(), static_cast<size_t>(count));
    particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

float ParticleSystem::Random01() {
    // Keeps the top 24 bits, which a float holds exactly. Dividing by 2^24 - 1 makes both 0 and 1
    // possible results.
    return static_cast<float>(SplitMix(rng_) >> 40) / static_cast<float>((1u << 24) - 1);
}

void ParticleSystem::Emit(int count) {
    ParticleSpace space;
    // Works on a system that is not playing too: Step keeps moving particles as long as there are
    // some.
    if (!gameObject() || !SpaceOf(*this, space)) return;
    for (int i = 0; i < count; ++i) EmitOne(space);
}

void ParticleSystem::EmitOne(const ParticleSpace& space) {
    // At the limit the particle is dropped, not put off until there is room.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    Vector2 pos, dir;
    if (shape == ParticleShape::Circle) {
        // The angle is drawn before the radius; swapping them would change what a fixed randomSeed
        // produces.
        const float a = Random01() * shapeArc * Mathf::Deg2Rad;
        // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
        // radius, and that inner circle holds a quarter of the area.
        const float r = shapeRadius * std::sqrt(Random01());
        dir = {std::cos(a), std::sin(a)};
        pos = dir * r;
    } else {
        // Across the cone's mouth; the spread tilts outwards towards its ends.
        const float u = Random01() * 2 - 1;
        // Measured from straight up. With shapeAngle 30, u = 0.5 starts halfway to the right end
        // and leans 15 degrees to the right. A mouth of no width has no ends, so the tilt gets its
        // own draw.
        const float tilt = (shapeRadius > 0 ? u : Random01() * 2 - 1) * shapeAngle * Mathf::Deg2Rad;
        pos = {u * shapeRadius, 0};
        dir = {std::sin(tilt), std::cos(tilt)};
    }
    const float speed = Pick(startSpeed);
    // Never 0, because drawing divides the age by the lifetime.
    p.lifetime = std::max(1e-4f, Pick(startLifetime));
    p.size = Pick(startSize);
    p.rotation = Pick(startRotation);
    p.color = startColor;
    p.position = pos;
    p.velocity = dir * speed;
    if (simulationSpace == ParticleSimulationSpace::World) {
        p.position = space.localToOuter.Apply(pos);
        p.velocity = ApplyLinear(space.localToOuter, p.velocity);
        p.size *= space.scale;
        if (inheritVelocity) p.velocity += emitterVelocity_ * inheritVelocityMultiplier;
    } else if (inheritVelocity) {
        // The emitter's velocity is measured in outer space, so a local particle needs it turned
        // back into the system's own axes.
        p.velocity += ApplyInverseLinear(space.localToOuter, emitterVelocity_ * inheritVelocityMultiplier);
    }
    particles_.push_back(p);
}

// Counts the particles of bursts due within one cycle; from and to are times inside that cycle.
// With time 0.2, three cycles, interval 0.5 and duration 1, the bursts fall at 0.2 and 0.7, and
// the third, at 1.2, is cut off.
int ParticleSystem::BurstCount(double from, double to, bool closedStart) const {
    int n = 0;
    for (const ParticleBurst& b : bursts)
        for (int k = 0; k < std::max(1, b.cycles); ++k) {
            const double at = b.time + static_cast<double>(k) * b.interval;
            if (at >= duration - kTimeEpsilon) break;
            // The tolerance is the same at both ends: a burst counted at the end of one step is
            // left out at the start of the next, so it fires once.
            if ((closedStart ? at >= from - kTimeEpsilon : at > from + kTimeEpsilon) &&
                at <= to + kTimeEpsilon)
                n += b.count;
        }
    return n;
}

void ParticleSystem::RunStopAction() {
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            engine::Destroy(gameObject());
            break;
        case ParticleStopAction::Callback: {
            // Collected as Refs before the first call, since a callback may add or remove
            // components or destroy a later target.
            std::vector<Ref<Behaviour>> targets;
            for (const auto& c : gameObject()->components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get());
                    b && b->type().FindMethod("OnParticleSystemStopped"))
                    targets.emplace_back(b);
            for (const Ref<Behaviour>& r : targets)
                if (Behaviour* b = r.get())
                    World::Guard(b, "OnParticleSystemStopped",
                                 [b] { b->CallMethod("OnParticleSystemStopped"); });
            break;
        }
    }
}

void ParticleSystem::Step(float gameDt, float realDt) {
    if (paused_) return;
    if (!playing_ && particles_.empty()) {
        if (stopPending_) {
            // Cleared before the action runs, so the action happens once and may itself play the
            // system again.
            stopPending_ = false;
            RunStopAction();
        }
        return;
    }
    // A negative speed counts as 0, so time never runs backwards.
    const double dt = static_cast<double>(useUnscaledTime ? realDt : gameDt) * std::max(0.f, simulationSpeed);
    ParticleSpace space;
    if (!SpaceOf(*this, space)) return;  // under a canvas that does not draw: nothing moves

    const Vector2 emitterPos{space.localToOuter.tx, space.localToOuter.ty};
    // Needs an earlier position and some elapsed time; otherwise the last known velocity stays.
    if (haveLastPos_ && dt > 0) emitterVelocity_ = (emitterPos - lastEmitterPos_) / static_cast<float>(dt);
    lastEmitterPos_ = emitterPos;
    haveLastPos_ = true;

    // Live particles age and move first; the ones born this step start still.
    const float fdt = static_cast<float>(dt);
    // Scaled like the particles' sizes, so an enlarged system falls in proportion.
    const Vector2 down{0, -kGravity * gravityModifier * space.scale};
    // For local particles the pull is turned into the system's axes, so they still fall down in
    // outer space when the system is rotated.
    const Vector2 gravity = simulationSpace == ParticleSimulationSpace::World
                                ? down
                                : ApplyInverseLinear(space.localToOuter, down);
    auto dead = std::remove_if(particles_.begin(), particles_.end(), [&](Particle& p) {
        p.age += fdt;
        if (p.age + 1e-5f >= p.lifetime) return true;  // float frame times summed may fall just short
        p.velocity += gravity * fdt;
        // Uses the velocity just updated. speedModifier stretches the distance covered but leaves
        // the stored velocity alone.
        p.position += p.velocity * (speedModifier * fdt);
        return false;
    });
    particles_.erase(dead, particles_.end());

    if (playing_ && emitting_) {
        bool closed = fresh_;
        double step = fresh_ ? 0 : dt;
        fresh_ = false;
        bool emitNow = true;
        if (delayLeft_ > 0) {
            if (step + kTimeEpsilon < delayLeft_) {
                delayLeft_ -= step;
                emitNow = false;
            } else {
                // Only the time left after the delay emits. With 0.05 s of delay remaining and a
                // 0.1 s step, 0.05 s counts, and the closed start lets bursts at 0 fire.
                step = std::max(0.0, step - delayLeft_);
                delayLeft_ = 0;
                closed = true;
            }
        }
        if (emitNow) {
            int count = 0;
            double from = time_, to = time_ + step;
            // A floor for very short durations, so that a looping system moves on with each turn
            // below.
            const double cycle = std::max(1e-4, static_cast<double>(duration));
            double emitting = step;
            // One turn for each cycle end reached, at most 64. With duration 1, a step from 0.9 to
            // 1.2 counts bursts up to 1 here, wraps to 0 to 0.2, and that rest is counted after
            // the loop.
            for (int guard = 0; to >= cycle - kTimeEpsilon && guard < 64; ++guard) {
                count += BurstCount(from, cycle, closed);
                if (!loop) {
                    // The rate stops at the end of the cycle: a 0.3 s step that overshoots by 0.2
                    // s emits for 0.1 s.
                    emitting -= to - cycle;
                    to = cycle;
                    emitting_ = false;
                    break;
                }
                from = 0;
                to = std::max(0.0, to - cycle);
                closed = true;
            }
            // A system that has just finished skips this, since the loop already counted its
            // bursts up to the end.
            if (emitting_) count += BurstCount(from, to, closed);
            time_ = std::min(to, cycle);
            // Carries the fraction from step to step: a rate of 5 with 0.1 s steps adds 0.5 each
            // time, so every second step emits one particle.
            emitCarry_ += static_cast<double>(rateOverTime) * std::max(0.0, emitting);
            const int fromRate = static_cast<int>(std::floor(emitCarry_ + kTimeEpsilon));
            emitCarry_ -= fromRate;
            count += fromRate;
            for (int i = 0; i < count; ++i) EmitOne(space);
        }
    }
    // A system that ran out by itself ends here once its last particle is gone; one ended by Stop
    // takes the branch below. The flags change before the action, which may play, disable or
    // destroy the system, so nothing may follow it.
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
        RunStopAction();
    } else if (!playing_ && stopPending_ && particles_.empty()) {
        stopPending_ = false;
        RunStopAction();
    }
}

// ---- drawing ----

namespace {

// Kept between draws so the buffers reuse their memory. A pass walks systems while DrawSystem
// refills the other two, so DrawSystem must leave systems alone.
struct DrawScratch {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<ParticleSystem*> systems;
};
DrawScratch& Scratch() {
    static auto& s = *new DrawScratch;
    return s;
}

// Layer first, then order within the layer, then age: what was enabled later is drawn on top.
bool DrawsBefore(const ParticleSystem* a, const ParticleSystem* b) {
    if (a->sortingLayerIndex() != b->sortingLayerIndex())
        return a->sortingLayerIndex() < b->sortingLayerIndex();
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->enableOrder() < b->enableOrder();
}

// One system's particles as one triangle list; `toScreen` maps outer space to backend pixels.
template <class ToScreen>
void DrawSystem(const ParticleSystem& ps, const ParticleSpace& space, ToScreen&& toScreen) {
    DrawScratch& s = Scratch();
    s.vertices.clear();
    s.indices.clear();
    const bool local = ps.simulationSpace == ParticleSimulationSpace::Local;
    float aspect = 1;
    // A particle's size is its width, and the height follows the sprite: 100 by 50 pixels gives
    // 0.5. Without a sprite it is square.
    if (ps.sprite && ps.sprite.pixelSize().width > 0)
        aspect = static_cast<float>(ps.sprite.pixelSize().height) /
                 static_cast<float>(ps.sprite.pixelSize().width);
    for (const Particle& p : ps.particles()) {
        const float u = Mathf::Clamp01(p.age / p.lifetime);
        const Color c = Mul(p.color, Lerp(ps.colorOverLifetimeStart, ps.colorOverLifetimeEnd, u));
        const Color32 c32 = ToColor32(c);
        // Particles faded out completely add no geometry.
        if (c32.a == 0) continue;
        const float size = p.size * Mathf::LerpUnclamped(ps.sizeOverLifetimeStart, ps.sizeOverLifetimeEnd, u);
        const float hx = size * 0.5f, hy = hx * aspect;
        const float r = p.rotation * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
        // Top-left, top-right, bottom-right, bottom-left (y up), turned by the particle's rotation.
        const Vector2 offsets[4] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
        static constexpr Vector2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const auto base = static_cast<std::uint32_t>(s.vertices.size());
        for (int i = 0; i < 4; ++i) {
            const Vector2 o = offsets[i];
            Vector2 q = p.position + Vector2{o.x * cs - o.y * sn, o.x * sn + o.y * cs};
            // Mapping the finished corner also turns and scales the quad with the system. World
            // particles are already in outer space and got their scale at birth.
            if (local) q = space.localToOuter.Apply(q);
            s.vertices.push_back({toScreen(q), c32, kUv[i]});
        }
        // Two triangles sharing the diagonal from top-left to bottom-right. base shifts the
        // indices to this particle's four corners.
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) s.indices.push_back(base + k);
    }
    if (s.vertices.empty()) return;
    const TextureId tex = ps.sprite ? ps.sprite.texture->texture : TextureId{};
    Graphics::backend().DrawGeometry(tex, s.vertices, s.indices);
}

}  // namespace

int ParticleDrawing::CanvasPassOf(const ParticleSystem& ps) {
    Canvas* c = SortingCanvasOf(ps.transform());
    // -1 stands for a system outside every sorting canvas, which DrawWorldPass draws.
    return c ? c->passOrder() : -1;
}

void ParticleDrawing::DrawWorldPass() {
    Camera* cam = Camera::main();
    if (!cam) return;
    DrawScratch& s = Scratch();
    s.systems.clear();
    for (ParticleSystem* ps : LiveList<ParticleSystem>::All())
        if (ps->enabled() && ps->particleCount() > 0 && !SortingCanvasOf(ps->transform()))
            s.systems.push_back(ps);
    if (s.systems.empty()) return;
    std::stable_sort(s.systems.begin(), s.systems.end(), DrawsBefore);
    const WorldView view(*cam, Graphics::backend().ScreenSize());
    for (ParticleSystem* ps : s.systems) {
        ParticleSpace space;
        if (!SpaceOf(*ps, space)) continue;
        // Particles are flat, so the system's own depth is put back before projecting.
        DrawSystem(*ps, space, [&](Vector2 q) { return view.ToScreen({q.x, q.y, space.z}); });
    }
}

void ParticleDrawing::DrawCanvasPass(int passOrder) {
    DrawScratch& s = Scratch();
    s.systems.clear();
    for (ParticleSystem* ps : LiveList<ParticleSystem>::All())
        if (ps->enabled() && ps->particleCount() > 0 && CanvasPassOf(*ps) == passOrder)
            s.systems.push_back(ps);
    std::stable_sort(s.systems.begin(), s.systems.end(), DrawsBefore);
    for (ParticleSystem* ps : s.systems) {
        ParticleSpace space;
        if (!SpaceOf(*ps, space) || !space.canvas) continue;
        // Root canvas to engine screen pixels first, then on to the backend's pixels, the form
        // DrawSystem expects.
        DrawSystem(*ps, space, [&](Vector2 q) { return Graphics::ToBackend(space.outerToScreen.Apply(q)); });
    }
}

}  // namespace engine
