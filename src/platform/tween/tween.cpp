/*
 * Animates transforms, colour alphas and plain values over time. Each request becomes an Entry in
 * one shared list, and Tick, hooked into the world's tween phase by Install, advances the entries
 * each time it runs. Advance counts down the delay, lets Begin take the start values, has Place
 * write the property for the current progress and calls Complete at the end. Stopping or finishing
 * only marks an entry dead; Compact erases it once no tick is running, because callbacks may add
 * or stop tweens in the middle of one. Install has to run before tweens can move.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/core/colored.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace engine {

namespace {

// How the goal is worked out and applied. TweenKind is the separate label by which tweens replace
// one another and are stopped.
enum class Method { To, By, Add, Path, Shake, Punch, Fade, Value };
// None is for fades and value tweens, which do not touch the Transform.
enum class Prop { Position, Rotation, Scale, None };

// One coloured component with its own alpha range. The pointer may be used only while life->alive
// holds.
struct FadeTarget {
    std::shared_ptr<LifeToken> life;
    IColored* colored;
    float from, to;
};

// One requested tween: first the request as it was asked, then the running state that Begin,
// Advance and Place maintain. The go pointer may be used only while life->alive holds.
struct Entry {
    TweenId id = 0;
    TweenKind kind = TweenKind::Move;
    Method method = Method::To;
    Prop prop = Prop::None;
    bool world = false;  // the property is read and written in world space
    GameObject* go = nullptr;
    std::shared_ptr<LifeToken> life;
    TweenArgs args;
    Vector3 value;                // target, amount or offset as asked
    std::vector<Vector3> points;  // path as asked
    // Time of this frame is not counted, so a new tween does not jump ahead by a frame that began
    // before it.
    int requestFrame = 0;
    // Noted when asked, so that a given target which later reads as null is not replaced by the
    // owner.
    bool completeTargetGiven = false;

    // Value tweens: up to four channels (float, vector, colour).
    int channels = 0;
    float fromV[4] = {}, toV[4] = {};
    std::string onUpdate;
    bool updateTargetGiven = false;
    // Set by Begin after logging once; Place then skips the send instead of repeating the error at
    // every step.
    bool updateReceiverMissing = false;
    std::function<void(float)> onFloat;
    std::function<void(Vector3)> onVector;
    std::function<void(Color)> onColor;

    // Running state.
    bool dead = false;
    bool begun = false;    // start values taken (after the first delay)
    bool waiting = true;   // in a delay (before the first pass or between passes of a loop)
    bool reverse = false;  // a ping-pong on its way back
    // Time spent in the current delay, time spent in the current pass, and the length of one pass,
    // which Begin works out.
    double waited = 0, elapsed = 0, duration = 0;
    Vector3 from, to, end;           // to-tweens: eased from `from` towards `to`, landing exactly on `end`
    Affine frame;                    // punch position: the object's own axes
    std::vector<Vector3> path;       // the points passed, or the curve's control points
    Vector3 pathStart;               // the first point passed
    std::vector<float> pathLengths;  // straight paths: distance from the first point to each point
    std::vector<FadeTarget> fades;
    bool fadesTaken = false;  // FadeFrom takes its targets when asked
};

struct State {
    // Entries are held by pointer, so references to them survive when a callback adds a tween and
    // the vector grows.
    std::vector<std::unique_ptr<Entry>> list;
    // Starts at 1 because 0 is what the request functions return when no tween was made.
    TweenId nextId = 1;
    // Raised by each Install; hooks carrying an older number do nothing.
    unsigned generation = 0;
    // While set, dead entries stay in the list and Tick clears them away at its end.
    bool ticking = false;
};

State& S() {
    static State s;
    return s;
}

bool IsShakeOrPunch(TweenKind k) {
    return k == TweenKind::ShakePosition || k == TweenKind::ShakeRotation || k == TweenKind::ShakeScale ||
           k == TweenKind::PunchPosition || k == TweenKind::PunchRotation || k == TweenKind::PunchScale;
}

// Scale is read in local space whatever the world flag says. The owner must be alive, here and in
// Write.
Vector3 Read(const Entry& e) {
    Transform* t = e.go->transform();
    switch (e.prop) {
        case Prop::Position:
            return e.world ? t->position() : t->localPosition;
        case Prop::Rotation:
            return e.world ? t->eulerAngles() : t->localEulerAngles;
        case Prop::Scale:
            return t->localScale;
        case Prop::None:
            break;
    }
    return {};
}

void Write(const Entry& e, Vector3 v) {
    Transform* t = e.go->transform();
    switch (e.prop) {
        case Prop::Position:
            if (e.world)
                t->SetPosition(v);
            else
                t->localPosition = v;
            break;
        case Prop::Rotation:
            if (e.world)
                t->SetEulerAngles(v);
            else
                t->localEulerAngles = v;
            break;
        case Prop::Scale:
            t->localScale = v;
            break;
        case Prop::None:
            break;
    }
}

// Takes the chosen axes from wanted and the rest from current: with only X chosen, (5, 6, 7) over
// (1, 2, 3) gives (5, 2, 3).
Vector3 Masked(Vector3 wanted, Vector3 current, unsigned axes) {
    return {axes & Axes::X ? wanted.x : current.x, axes & Axes::Y ? wanted.y : current.y,
            axes & Axes::Z ? wanted.z : current.z};
}

// The shorter way from one angle to another, in degrees.
float AngleDelta(float from, float to) {
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 it
    // gives -340, which becomes 20.
    float d = std::fmod(to - from, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// k is not clamped, so eases that overshoot carry the value past either end.
Vector3 Lerp(Vector3 a, Vector3 b, float k) {
    return a + (b - a) * k;
}

// Behaviours of `g` that have `method`, with their life tokens (a call may destroy the others).
std::vector<std::pair<std::shared_ptr<LifeToken>, Behaviour*>> Receivers(GameObject* g,
                                                                         const std::string& method) {
    // The list is built before any call is made, so a method that changes the object's components
    // does not disturb the loop in Send.
    std::vector<std::pair<std::shared_ptr<LifeToken>, Behaviour*>> r;
    for (auto& c : g->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            if (b->type().FindMethod(method)) r.emplace_back(b->life(), b);
    return r;
}

// Calls the method on the receivers in component order, checking each token just before its call
// because an earlier receiver may have destroyed the next one.
void Send(GameObject* g, const std::string& method, const MethodArg& arg) {
    for (auto& [life, b] : Receivers(g, method))
        if (life->alive) World::Guard(b, method.c_str(), [&, b = b] { b->CallMethod(method, arg); });
}

// ---- paths ----

// Control points for the curve through `pts`: the ends are extended, a closed path wraps round.
std::vector<Vector3> CurveControls(const std::vector<Vector3>& pts) {
    // Needs at least two points; Begin turns a one-point path into a plain move before it gets
    // here. Points at 0 and 10 on a line become -10, 0, 10, 20.
    std::vector<Vector3> c;
    c.reserve(pts.size() + 2);
    c.push_back(pts[0] + (pts[0] - pts[1]));
    c.insert(c.end(), pts.begin(), pts.end());
    c.push_back(pts.back() + (pts.back() - pts[pts.size() - 2]));
    // For a closed path the neighbours across the seam serve as outer controls, so the curve
    // passes the joint without a kink.
    if (pts.front() == pts.back() && pts.size() > 2) {
        c.front() = pts[pts.size() - 2];
        c.back() = pts[1];
    }
    return c;
}

// A point on the curve, t in [0, 1] spread evenly over the legs.
Vector3 CurvePoint(const std::vector<Vector3>& c, float t) {
    // Each leg needs four controls: five controls make two legs, and t = 0.75 falls in the second
    // with u = 0.5.
    int sections = static_cast<int>(c.size()) - 3;
    // At t = 1 the floor would name a leg past the last, so it is held back and u becomes 1. A t
    // below 0 stays on the first leg with a negative u.
    int i = std::min(static_cast<int>(std::floor(t * static_cast<float>(sections))), sections - 1);
    i = std::max(i, 0);
    float u = t * static_cast<float>(sections) - static_cast<float>(i);
    const Vector3 &a = c[static_cast<size_t>(i)], &b = c[static_cast<size_t>(i) + 1],
                  &cc = c[static_cast<size_t>(i) + 2], &d = c[static_cast<size_t>(i) + 3];
    // A Catmull-Rom segment: it gives b at u = 0 and cc at u = 1, while a and d shape the
    // direction at the ends.
    return ((-a + b * 3 - cc * 3 + d) * (u * u * u) + (a * 2 - b * 5 + cc * 4 - d) * (u * u) + (-a + cc) * u +
            b * 2) *
           .5f;
}

float CurveLength(const std::vector<Vector3>& c) {
    // Adds up short straight chords, twenty samples per control point, so the result is a close
    // estimate. It serves only to turn a speed into a duration.
    const int samples = static_cast<int>(c.size()) * 20;
    float len = 0;
    Vector3 prev = CurvePoint(c, 0);
    for (int i = 1; i <= samples; ++i) {
        Vector3 p = CurvePoint(c, static_cast<float>(i) / static_cast<float>(samples));
        len += Vector3::Distance(prev, p);
        prev = p;
    }
    return len;
}

Vector3 LinePoint(const Entry& e, float t) {
    const std::vector<Vector3>& p = e.path;
    float total = e.pathLengths.back();
    // All points coincide, so there is no distance to divide along.
    if (total <= 0) return p.back();
    float at = t * total;
    size_t i = 1;
    while (i + 1 < p.size() && e.pathLengths[i] < at) ++i;
    // With distances 0, 3, 7 and t = 0.5, the point lies at 3.5: the loop stops at i = 2, the leg
    // is 4 long and the fraction is 0.125. A leg of zero length, from a repeated point, gives the
    // point itself instead of dividing by zero.
    float leg = e.pathLengths[i] - e.pathLengths[i - 1];
    return leg > 0 ? Lerp(p[i - 1], p[i], (at - e.pathLengths[i - 1]) / leg) : p[i];
}

// ---- one tween ----

// Sets the tweened property at curve position q in [0, 1] (already turned round for a ping-pong).
void Place(Entry& e, float q) {
    // Shake and punch have their own decay and take the plain progress; the ease type does not
    // affect them.
    const float k =
        (e.method == Method::Shake || e.method == Method::Punch) ? q : Ease(e.args.easeType, 0, 1, q);
    switch (e.method) {
        case Method::To:
        case Method::By:
        case Method::Add:
            // The ends are written from stored values, not through the curve, because some eases
            // do not quite reach 0 or 1 and because a rotation's `end` may differ from its `to` by
            // full turns.
            Write(e, q <= 0 ? e.from : q >= 1 ? e.end : Lerp(e.from, e.to, k));
            break;
        case Method::Path:
            // The stored first point is needed here: for a curve, path.front() is an outer control
            // point and not on the path.
            if (q <= 0)
                Write(e, e.pathStart);
            else if (q >= 1)
                Write(e, e.end);
            else
                Write(e, e.args.pathMode == PathMode::Linear ? LinePoint(e, k) : CurvePoint(e.path, k));
            break;
        case Method::Shake: {
            // A shake finishes exactly where it began, which EndEarly relies on.
            if (q >= 1) {
                Write(e, e.from);
                break;
            }
            // The range shrinks evenly to nothing: an amount of 2 allows offsets up to 1.5 at q =
            // 0.25.
            const Vector3 a = e.value * (1 - q);
            Write(e, e.from + Vector3{Random::Range(-a.x, a.x), Random::Range(-a.y, a.y),
                                      Random::Range(-a.z, a.z)});
            break;
        }
        case Method::Punch: {
            auto axis = [q](float a) { return a < 0 ? -PunchCurve(-a, q) : PunchCurve(a, q); };
            const Vector3 off{axis(e.value.x), axis(e.value.y), axis(e.value.z)};
            // The offset is turned by the axes taken in Begin, so the swing keeps its direction
            // even if the object rotates meanwhile.
            if (e.kind == TweenKind::PunchPosition)
                e.go->transform()->SetPosition(e.from + e.frame.MultiplyVector(off));
            else
                Write(e, e.from + off);
            break;
        }
        case Method::Fade:
            for (FadeTarget& f : e.fades) {
                if (!f.life->alive) continue;
                // The colour is read afresh at each step and only alpha is replaced, so changes
                // made to red, green and blue elsewhere are kept.
                Color c = f.colored->GetColor();
                c.a = q >= 1 ? f.to : f.from + (f.to - f.from) * k;
                f.colored->SetColor(c);
            }
            break;
        case Method::Value: {
            // Channels the tween does not use stay 0.
            float v[4] = {};
            for (int i = 0; i < e.channels; ++i)
                v[i] = q >= 1 ? e.toV[i] : e.fromV[i] + (e.toV[i] - e.fromV[i]) * k;
            // A callback may destroy the owner: look again before each use.
            auto where = [&e]() -> GameObject* { return e.life->alive ? e.go : nullptr; };
            if (e.onFloat) World::Guard(where(), "tween update", [&] { e.onFloat(v[0]); });
            if (e.onVector) World::Guard(where(), "tween update", [&] { e.onVector({v[0], v[1], v[2]}); });
            if (e.onColor)
                World::Guard(where(), "tween update", [&] { e.onColor({v[0], v[1], v[2], v[3]}); });
            // A method called by name receives the first channel; the overload that takes a name
            // makes one-channel tweens.
            if (!e.onUpdate.empty() && !e.updateReceiverMissing) {
                GameObject* target = e.updateTargetGiven ? e.args.onUpdateTarget.get() : where();
                if (target) Send(target, e.onUpdate, v[0]);
            }
            break;
        }
    }
}

void CollectFades(Entry& e) {
    std::vector<IColored*> found;
    if (e.args.includeChildren)
        found = e.go->GetComponentsInChildren<IColored>(true);
    else
        found = e.go->GetComponents<IColored>();
    e.fades.clear();
    for (IColored* c : found) {
        // The life token comes from Object, so a coloured thing that is not one cannot be watched
        // and is left out.
        auto* o = dynamic_cast<Object*>(c);
        if (!o) continue;
        float a = c->GetColor().a;
        // Both ends start as the present alpha. A FadeTo then replaces `to` and a FadeFrom
        // replaces `from`, which lets each component keep its own other end.
        e.fades.push_back({o->life(), c, a, a});
    }
}

// Ends a tween before its time. Shakes and punches put their property back.
void EndEarly(Entry& e) {
    if (e.dead) return;
    // Progress 1 is the rest position of a shake or punch. One that has not begun has no start
    // value to restore, and other kinds stay where they are. No completion callback runs.
    if (e.begun && IsShakeOrPunch(e.kind) && e.life->alive) Place(e, 1);
    e.dead = true;
}

// Tells whether two requests ask for the same thing. Function objects cannot be compared, so a
// request with onCompleteCall never counts as identical.
bool SameRequest(const Entry& a, const Entry& b) {
    const TweenArgs &x = a.args, &y = b.args;
    return a.kind == b.kind && a.method == b.method && a.value == b.value && a.points == b.points &&
           x.time == y.time && x.speed == y.speed && x.delay == y.delay && x.easeType == y.easeType &&
           x.loopType == y.loopType && x.isLocal == y.isLocal && x.ignoreTimeScale == y.ignoreTimeScale &&
           x.name == y.name && x.onComplete == y.onComplete && x.onCompleteTarget == y.onCompleteTarget &&
           x.onCompleteParams == y.onCompleteParams && !x.onCompleteCall && !y.onCompleteCall &&
           x.axes == y.axes && x.pathMode == y.pathMode && x.moveToPath == y.moveToPath &&
           x.includeChildren == y.includeChildren;
}

// Takes the start values after the first delay; false when the tween gave way to an identical one.
bool Begin(Entry& e) {
    // Among begun, live tweens an object has at most one of each kind; value tweens are exempt and
    // run side by side. A tween still in its first delay is not replaced.
    if (e.kind != TweenKind::Value) {
        for (auto& p : S().list) {
            Entry& o = *p;
            if (&o == &e || o.dead || !o.begun || o.go != e.go || o.kind != e.kind) continue;
            // The running tween carries on and the newcomer ends without completing, so asking
            // again for the same tween does not restart it.
            if (SameRequest(o, e)) {
                e.dead = true;
                return false;
            }
            // This has to come before the start value is read: an interrupted shake first goes
            // back to rest, or its momentary offset would become the new start.
            EndEarly(o);
            break;
        }
    }
    e.begun = true;
    // Stays negative for shakes, punches, fades and value tweens, which have no distance and
    // therefore use `time`.
    float distance = -1;  // for `speed`
    switch (e.method) {
        case Method::To: {
            e.from = Read(e);
            // Axes that were not chosen aim at their present value and so stand still.
            e.end = Masked(e.value, e.from, e.args.axes);
            e.to = e.end;
            // Eases the shorter way round: from 350 to 10 degrees `to` is 370, while `end` stays
            // 10 for the final write.
            if (e.prop == Prop::Rotation)
                e.to = e.from + Vector3{AngleDelta(e.from.x, e.end.x), AngleDelta(e.from.y, e.end.y),
                                        AngleDelta(e.from.z, e.end.z)};
            distance = Vector3::Distance(e.from, e.to);
            break;
        }
        case Method::By:
            e.from = Read(e);
            // A move amount is turned from the object's axes into world axes, with unit scale so
            // that its length is kept. A rotation amount counts full turns and is not shortened,
            // so 2 spins by 720 degrees. A scale amount multiplies each axis.
            if (e.prop == Prop::Position)
                e.to =
                    e.from +
                    Affine::TRS({}, e.go->transform()->eulerAngles(), Vector3::one()).MultiplyVector(e.value);
            else if (e.prop == Prop::Rotation)
                e.to = e.from + e.value * 360.f;
            else
                e.to = Vector3::Scale(e.from, e.value);
            e.end = e.to;
            distance = Vector3::Distance(e.from, e.to);
            break;
        case Method::Add:
            e.from = Read(e);
            e.end = e.to = e.from + e.value;
            distance = Vector3::Distance(e.from, e.to);
            break;
        case Method::Path: {
            e.from = Read(e);
            e.path = e.points;
            // The object's position becomes the first point unless it is already there, which
            // avoids an empty first leg.
            if (e.args.moveToPath && Vector3::Distance(e.from, e.path.front()) > 1e-5f)
                e.path.insert(e.path.begin(), e.from);
            // Both ends are saved now because a curved path is replaced by its control points
            // below.
            e.pathStart = e.path.front();
            e.end = e.path.back();
            if (e.path.size() == 1) {  // nothing to pass through: a plain move to the point
                e.method = Method::To;
                e.to = e.end;
                distance = Vector3::Distance(e.from, e.to);
                break;
            }
            if (e.args.pathMode == PathMode::Linear) {
                // Running totals, one per point and beginning with 0, as LinePoint expects.
                e.pathLengths.assign(1, 0.f);
                for (size_t i = 1; i < e.path.size(); ++i)
                    e.pathLengths.push_back(e.pathLengths.back() +
                                            Vector3::Distance(e.path[i - 1], e.path[i]));
                distance = e.pathLengths.back();
            } else {
                e.path = CurveControls(e.path);
                distance = CurveLength(e.path);
            }
            break;
        }
        case Method::Shake:
        case Method::Punch:
            if (e.kind == TweenKind::PunchPosition) {
                // Position and axes are both taken in world space, and Place adds the turned
                // offset to them.
                Transform* t = e.go->transform();
                e.from = t->position();
                e.frame = Affine::TRS({}, t->eulerAngles(), Vector3::one());
            } else {
                e.from = Read(e);
            }
            break;
        case Method::Fade:
            // A FadeTo looks up its components only now, after the delay, so each starts from the
            // alpha it has at this moment.
            if (!e.fadesTaken) {
                CollectFades(e);
                for (FadeTarget& f : e.fades) f.to = e.value.x;
            }
            break;
        case Method::Value:
            if (!e.onUpdate.empty()) {
                GameObject* target = e.updateTargetGiven ? e.args.onUpdateTarget.get() : e.go;
                if (target && Receivers(target, e.onUpdate).empty()) {
                    e.updateReceiverMissing = true;
                    LogError(target->path() + ": no behaviour has method '" + e.onUpdate +
                             "' (tween update)");
                }
            }
            break;
    }
    // A negative time counts as 0, and a tween of zero length finishes in the same step in which
    // it begins.
    e.duration = std::max(0.f, e.args.time);
    // A positive speed overrides the time: a distance of 10 at speed 5 takes 2. For rotations the
    // distance is in degrees.
    if (e.args.speed > 0 && distance >= 0) e.duration = distance / e.args.speed;
    return true;
}

void Complete(Entry& e) {
    // Marked first, so that a callback which counts tweens or asks for the same one again does not
    // find this one still running.
    e.dead = true;
    const TweenArgs& a = e.args;
    if (!a.onComplete.empty()) {
        // The owner stands in only when no target was given, and only while it is alive.
        GameObject* target =
            e.completeTargetGiven ? a.onCompleteTarget.get() : (e.life->alive ? e.go : nullptr);
        if (target) {
            if (Receivers(target, a.onComplete).empty())
                LogError(target->path() + ": no behaviour has method '" + a.onComplete +
                         "' (tween completion)");
            else
                Send(target, a.onComplete, a.onCompleteParams);
        }
    }
    if (a.onCompleteCall) {
        // Runs after the named method, even if that method destroyed the owner; the guard then
        // gets a null object.
        std::function<void()> fn = a.onCompleteCall;
        World::Guard(e.life->alive ? e.go : nullptr, "tween completion", fn);
    }
}

void Advance(Entry& e, double dt) {
    double t = dt;
    // Each turn of the loop uses up a delay, a pass or both, and hands what is left of the time to
    // the next.
    for (;;) {
        if (e.waiting) {
            e.waited += t;
            if (e.waited < e.args.delay) return;
            // Time beyond the delay flows into the pass: a delay of 0.5 and a step of 0.6 leave
            // 0.1.
            t = e.waited - e.args.delay;
            e.waited = 0;
            e.waiting = false;
            e.elapsed = 0;
            // Start values are taken once; later passes of a loop reuse them.
            if (!e.begun && !Begin(e)) return;
        }
        e.elapsed += t;
        if (e.elapsed < e.duration) {
            float p = static_cast<float>(e.elapsed / e.duration);
            // The way back mirrors the progress before easing, so it retraces the way out.
            Place(e, e.reverse ? 1 - p : p);
            return;
        }
        // A looping tween of zero length ends here too, since its passes would use up no time and
        // the loop could not finish.
        if (e.args.loopType == LoopType::none || e.duration <= 0) {
            Place(e, e.reverse ? 0.f : 1.f);
            // An update callback run by Place may have stopped the tween, and then completion is
            // not reported.
            if (!e.dead) Complete(e);
            return;
        }
        // Next pass: back to the start (loop) or turn round (ping-pong), after the delay again.
        t = e.elapsed - e.duration;
        if (e.args.delay <= 0 && t >= e.duration) {  // a long frame over a very short pass: skip whole passes
            // With passes of 0.1 and 0.35 left over, three passes are skipped and 0.05 remains. An
            // odd number of skipped passes changes the direction of a ping-pong. With a delay this
            // shortcut would be wrong, since each pass also costs waiting time.
            double skip = std::floor(t / e.duration);
            t -= skip * e.duration;
            if (e.args.loopType == LoopType::pingPong && std::fmod(skip, 2.0) == 1) e.reverse = !e.reverse;
        }
        if (e.args.loopType == LoopType::pingPong) e.reverse = !e.reverse;
        // Puts the property where the next pass starts, so it rests there during the delay.
        Place(e, e.reverse ? 1.f : 0.f);
        if (e.dead || !e.life->alive) return;
        e.waiting = true;
    }
}

void Compact() {
    // Must not run inside the loop in Tick: it would shift the indices and free the entry being
    // advanced.
    std::erase_if(S().list, [](const std::unique_ptr<Entry>& e) { return e->dead; });
}

void Tick() {
    State& s = S();
    s.ticking = true;
    const int frame = Time::frameCount;
    // Tweens added by callbacks during this loop are visited too; they begin with no time passed.
    for (size_t i = 0; i < s.list.size(); ++i) {
        Entry& e = *s.list[i];
        if (e.dead) continue;
        // With its owner gone a tween ends silently, with nothing put back and no completion.
        if (!e.life->alive) {
            e.dead = true;
            continue;
        }
        // An inactive owner ends the tween instead of pausing it.
        if (!e.go->activeInHierarchy()) {
            EndEarly(e);
            continue;
        }
        double dt = 0;
        // A tween asked for in this very frame still goes through Advance, with no time passed, so
        // without a delay it takes its start values now.
        if (e.requestFrame != frame) dt = e.args.ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
        Advance(e, dt);
    }
    s.ticking = false;
    Compact();
}

void AfterStop() {
    // When called from a callback during a tick, the erasing is left to the end of Tick.
    if (!S().ticking) Compact();
}

// Checks the owner, copies the request and adds it to the list. Returns null after logging if the
// object is missing or destroyed; otherwise the pointer stays good until the entry is erased.
Entry* NewEntry(GameObject* go, TweenKind kind, Method method, Prop prop, const TweenArgs& args,
                const char* what) {
    if (!go || !go->alive()) {
        LogError(std::string("Tweens::") + what + ": no object to tween");
        return nullptr;
    }
    auto e = std::make_unique<Entry>();
    e->id = S().nextId++;
    e->kind = kind;
    e->method = method;
    e->prop = prop;
    // Scale has only a local form here.
    e->world = prop != Prop::Scale && !args.isLocal;
    e->go = go;
    e->life = go->life();
    e->args = args;
    e->requestFrame = Time::frameCount;
    e->completeTargetGiven = args.onCompleteTarget.get() != nullptr;
    e->updateTargetGiven = args.onUpdateTarget.get() != nullptr;
    Entry* r = e.get();
    S().list.push_back(std::move(e));
    return r;
}

TweenId Vec(GameObject* go, TweenKind kind, Method method, Prop prop, Vector3 v, const TweenArgs& args,
            const char* what) {
    Entry* e = NewEntry(go, kind, method, prop, args, what);
    if (!e) return 0;
    // The amount is merely stored; what it means is settled in Begin, from the state the object
    // has by then.
    e->value = v;
    return e->id;
}

// "From" tweens jump now and head back to where the object was.
TweenId From(GameObject* go, TweenKind kind, Prop prop, Vector3 v, const TweenArgs& args, const char* what) {
    Entry* e = NewEntry(go, kind, Method::To, prop, args, what);
    if (!e) return 0;
    // The present value becomes the goal and the jump is written at once. Begin later reads the
    // jumped value as the start, so the order of these lines matters.
    Vector3 now = Read(*e);
    e->value = now;
    Write(*e, Masked(v, now, args.axes));
    return e->id;
}

template <class Pred>
void StopWhere(Pred pred) {
    for (auto& p : S().list)
        if (!p->dead && p->life->alive && pred(*p)) EndEarly(*p);
    AfterStop();
}

}  // namespace

void Tweens::Install() {
    State& s = S();
    // Running tweens are dropped as they stand, without restoring or completing. The id counter
    // carries on, so an old id does not match a new tween.
    s.list.clear();
    const unsigned gen = ++s.generation;
    World::Get().AddHook(Phase::Tweens, [gen] {
        // If an earlier hook is still registered, its older number keeps the tweens from being
        // advanced twice.
        if (S().generation == gen) Tick();
    });
}

TweenId Tweens::MoveTo(GameObject* go, Vector3 p, const TweenArgs& a) {
    return Vec(go, TweenKind::Move, Method::To, Prop::Position, p, a, "MoveTo");
}
TweenId Tweens::MoveFrom(GameObject* go, Vector3 p, const TweenArgs& a) {
    return From(go, TweenKind::Move, Prop::Position, p, a, "MoveFrom");
}
TweenId Tweens::MoveBy(GameObject* go, Vector3 v, const TweenArgs& a) {
    TweenArgs world = a;
    world.isLocal = false;  // along the object's own axes, in world units
    return Vec(go, TweenKind::Move, Method::By, Prop::Position, v, world, "MoveBy");
}
TweenId Tweens::MoveAdd(GameObject* go, Vector3 v, const TweenArgs& a) {
    return Vec(go, TweenKind::Move, Method::Add, Prop::Position, v, a, "MoveAdd");
}
TweenId Tweens::MoveToPath(GameObject* go, std::vector<Vector3> points, const TweenArgs& a) {
    // Begin reads the first and last point, so an empty path has to be turned away here.
    if (points.empty()) {
        LogError(std::string("Tweens::MoveToPath: ") + (go ? go->path() : "?") + ": the path has no points");
        return 0;
    }
    Entry* e = NewEntry(go, TweenKind::Move, Method::Path, Prop::Position, a, "MoveToPath");
    if (!e) return 0;
    e->points = std::move(points);
    return e->id;
}

TweenId Tweens::RotateTo(GameObject* go, Vector3 v, const TweenArgs& a) {
    return Vec(go, TweenKind::Rotate, Method::To, Prop::Rotation, v, a, "RotateTo");
}
TweenId Tweens::RotateFrom(GameObject* go, Vector3 v, const TweenArgs& a) {
    return From(go, TweenKind::Rotate, Prop::Rotation, v, a, "RotateFrom");
}
TweenId Tweens::RotateBy(GameObject* go, Vector3 v, const TweenArgs& a) {
    return Vec(go, TweenKind::Rotate, Method::By, Prop::Rotation, v, a, "RotateBy");
}

TweenId Tweens::ScaleTo(GameObject* go, Vector3 v, const TweenArgs& a) {
    return Vec(go, TweenKind::Scale, Method::To, Prop::Scale, v, a, "ScaleTo");
}
TweenId Tweens::ScaleFrom(GameObject* go, Vector3 v, const TweenArgs& a) {
    return From(go, TweenKind::Scale, Prop::Scale, v, a, "ScaleFrom");
}
TweenId Tweens::ScaleBy(GameObject* go, Vector3 v, const TweenArgs& a) {
    return Vec(go, TweenKind::Scale, Method::By, Prop::Scale, v, a, "ScaleBy");
}
TweenId Tweens::ScaleAdd(GameObject* go, Vector3 v, const TweenArgs& a) {
    return Vec(go, TweenKind::Scale, Method::Add, Prop::Scale, v, a, "ScaleAdd");
}

TweenId Tweens::ShakePosition(GameObject* go, Vector3 v, const TweenArgs& a) {
    return Vec(go, TweenKind::ShakePosition, Method::Shake, Prop::Position, v, a, "ShakePosition");
}
TweenId Tweens::ShakeRotation(GameObject* go, Vector3 v, const TweenArgs& a) {
    TweenArgs local = a;
    // Shakes the local angles whatever the caller's flag says, on a copy because the arguments are
    // const.
    local.isLocal = true;
    return Vec(go, TweenKind::ShakeRotation, Method::Shake, Prop::Rotation, v, local, "ShakeRotation");
}
TweenId Tweens::ShakeScale(GameObject* go, Vector3 v, const TweenArgs& a) {
    return Vec(go, TweenKind::ShakeScale, Method::Shake, Prop::Scale, v, a, "ShakeScale");
}

TweenId Tweens::PunchPosition(GameObject* go, Vector3 v, const TweenArgs& a) {
    TweenArgs own = a;
    own.isLocal = false;  // the flag has no say: a punch moves along the object's own axes
    return Vec(go, TweenKind::PunchPosition, Method::Punch, Prop::Position, v, own, "PunchPosition");
}
TweenId Tweens::PunchRotation(GameObject* go, Vector3 v, const TweenArgs& a) {
    TweenArgs local = a;
    local.isLocal = true;
    return Vec(go, TweenKind::PunchRotation, Method::Punch, Prop::Rotation, v, local, "PunchRotation");
}
TweenId Tweens::PunchScale(GameObject* go, Vector3 v, const TweenArgs& a) {
    return Vec(go, TweenKind::PunchScale, Method::Punch, Prop::Scale, v, a, "PunchScale");
}

TweenId Tweens::FadeTo(GameObject* go, float alpha, const TweenArgs& a) {
    // The goal alpha travels in value.x, where Begin picks it up.
    return Vec(go, TweenKind::Fade, Method::Fade, Prop::None, {alpha, 0, 0}, a, "FadeTo");
}
TweenId Tweens::FadeFrom(GameObject* go, float alpha, const TweenArgs& a) {
    Entry* e = NewEntry(go, TweenKind::Fade, Method::Fade, Prop::None, a, "FadeFrom");
    if (!e) return 0;
    e->value = {alpha, 1, 0};  // y tells it apart from a FadeTo in the identical-request test
    CollectFades(*e);
    // Keeps Begin from collecting again, which would take the alpha written below as the goal.
    // Each component returns to the alpha it had at the request.
    e->fadesTaken = true;
    for (FadeTarget& f : e->fades) {
        Color c = f.colored->GetColor();
        f.from = alpha;
        c.a = alpha;
        f.colored->SetColor(c);
    }
    return e->id;
}

namespace {
// Copies the channels at once, so callers may pass the addresses of locals. There must be no more
// than four, the size of the arrays in Entry.
Entry* ValueEntry(GameObject* owner, int channels, const float* from, const float* to, const TweenArgs& a) {
    Entry* e = NewEntry(owner, TweenKind::Value, Method::Value, Prop::None, a, "ValueTo");
    if (!e) return nullptr;
    e->channels = channels;
    std::copy(from, from + channels, e->fromV);
    std::copy(to, to + channels, e->toV);
    return e;
}
}  // namespace

TweenId Tweens::ValueTo(GameObject* owner, float from, float to, const std::string& onUpdate,
                        const TweenArgs& a) {
    Entry* e = ValueEntry(owner, 1, &from, &to, a);
    if (!e) return 0;
    e->onUpdate = onUpdate;
    return e->id;
}
TweenId Tweens::ValueTo(GameObject* owner, float from, float to, std::function<void(float)> fn,
                        const TweenArgs& a) {
    Entry* e = ValueEntry(owner, 1, &from, &to, a);
    if (!e) return 0;
    e->onFloat = std::move(fn);
    return e->id;
}
TweenId Tweens::ValueTo(GameObject* owner, Vector3 from, Vector3 to, std::function<void(Vector3)> fn,
                        const TweenArgs& a) {
    const float f[3] = {from.x, from.y, from.z}, t[3] = {to.x, to.y, to.z};
    Entry* e = ValueEntry(owner, 3, f, t, a);
    if (!e) return 0;
    e->onVector = std::move(fn);
    return e->id;
}
TweenId Tweens::ValueTo(GameObject* owner, Color from, Color to, std::function<void(Color)> fn,
                        const TweenArgs& a) {
    const float f[4] = {from.r, from.g, from.b, from.a}, t[4] = {to.r, to.g, to.b, to.a};
    Entry* e = ValueEntry(owner, 4, f, t, a);
    if (!e) return 0;
    e->onColor = std::move(fn);
    return e->id;
}

void Tweens::Stop(TweenId id) {
    // Like the other ways of stopping, this runs no completion callback. An unknown id matches
    // nothing.
    StopWhere([id](const Entry& e) { return e.id == id; });
}
void Tweens::Stop(GameObject* go, bool includeChildren) {
    // The transform is needed below, so null has to leave early.
    if (!go) return;
    Transform* root = go->transform();
    StopWhere([go, root, includeChildren](const Entry& e) {
        return e.go == go || (includeChildren && e.go->transform()->IsChildOf(root));
    });
}
void Tweens::Stop(GameObject* go, TweenKind kind) {
    StopWhere([go, kind](const Entry& e) { return e.go == go && e.kind == kind; });
}
void Tweens::StopByName(const std::string& name) {
    StopWhere([&name](const Entry& e) { return e.args.name == name; });
}
void Tweens::StopByName(GameObject* go, const std::string& name) {
    StopWhere([go, &name](const Entry& e) { return e.go == go && e.args.name == name; });
}
void Tweens::StopAll() {
    StopWhere([](const Entry&) { return true; });
}

bool Tweens::IsRunning(TweenId id) {
    for (auto& e : S().list)
        if (e->id == id) return !e->dead && e->life->alive;
    return false;
}
int Tweens::Count() {
    int n = 0;
    // Each test adds 0 or 1; tweens still waiting for their delay are counted too.
    for (auto& e : S().list) n += !e->dead && e->life->alive;
    return n;
}
int Tweens::Count(GameObject* go) {
    int n = 0;
    for (auto& e : S().list) n += !e->dead && e->life->alive && e->go == go;
    return n;
}
int Tweens::Count(GameObject* go, TweenKind kind) {
    int n = 0;
    for (auto& e : S().list) n += !e->dead && e->life->alive && e->go == go && e->kind == kind;
    return n;
}

}  // namespace engine
