#pragma once
// The tween facility: timed moves, turns, scales, shakes, punches, fades and value sweeps on scene objects.
//
// Rules (the classic tween player's, which the game's animations were tuned against):
// - A tween takes its start values when it starts, after its delay. Then a running tween of the same kind
//   on the same object ends (it stays where it got to) and the new one takes over; a tween still waiting
//   out its delay cancels nothing. A request identical to the running one is dropped instead, so a call
//   repeated every frame or every tap does not restart the motion. Value tweens never replace each other.
// - Each shake and punch variant is its own kind; a shake or punch that ends early (replaced, stopped, or
//   its object switched off) puts its property back at its start value.
// - "From" tweens jump to the given value when requested and return to the value the object had then.
// - A tween whose object is inactive (in the hierarchy) when the tweens run ends silently: switching an
//   object off stops its tweens. A destroyed object's tweens end silently too.
// - Game-time tweens (and their delays) run on Time::deltaTime and stand still at time scale 0; real-time
//   ones (ignoreTimeScale) on Time::unscaledDeltaTime. A tween requested during a frame begins moving in
//   the next one; a request between frames moves with the next frame.
// - Loops restart (loop) or turn back (pingPong) after every pass, wait out the delay before each pass,
//   and never call the completion. A tween of zero length ends (and completes) at once at its end value, even
//   a loop.
// - To-tweens end exactly on their target. Scale tweens always work on the local scale.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/gameobject.h"
#include "platform/tween/ease.h"

namespace engine {

using TweenId = std::uint64_t;  // 0: no tween was started

enum class TweenKind {
    Move,
    Rotate,
    Scale,
    ShakePosition,
    ShakeRotation,
    ShakeScale,
    PunchPosition,
    PunchRotation,
    PunchScale,
    Fade,
    Value,
};

// How a path runs through its points: a smooth curve (Catmull-Rom) or straight legs at even speed.
enum class PathMode { Curve, Linear };

namespace Axes {
inline constexpr unsigned X = 1, Y = 2, Z = 4, XY = X | Y, All = X | Y | Z;
}

struct TweenArgs {
    float time = 1;   // seconds per pass
    float speed = 0;  // > 0: units (degrees for rotations) per second instead of `time`, fixed when it starts
    float delay = 0;  // seconds before it starts (and before every pass of a loop)
    EaseType easeType = EaseType::easeOutExpo;  // punch tweens always use the punch curve
    LoopType loopType = LoopType::none;
    bool isLocal = false;          // local position / rotation rather than world ones (not for punches)
    bool ignoreTimeScale = false;  // real time: keeps running while the game is paused
    std::string name;              // for StopByName
    // Called by method name on every behaviour of the target (default: the tweened object) that has it,
    // when a tween that does not loop ends at its end value.
    std::string onComplete;
    Ref<GameObject> onCompleteTarget;
    MethodArg onCompleteParams;
    std::function<void()> onCompleteCall;  // the same for engine code
    Ref<GameObject> onUpdateTarget;        // ValueTo by method name: receiver (default: the tweened object)
    unsigned axes = Axes::All;             // move / rotate / scale to-from: only these axes change
    PathMode pathMode = PathMode::Curve;
    bool moveToPath = true;       // a path that does not begin at the object gets a first leg to it
    bool includeChildren = true;  // fades: the colours of the children too

    static TweenArgs Over(float seconds) {
        TweenArgs a;
        a.time = seconds;
        return a;
    }
    TweenArgs& AtSpeed(float s) {
        speed = s;
        return *this;
    }
    TweenArgs& Delay(float s) {
        delay = s;
        return *this;
    }
    TweenArgs& Easing(EaseType e) {
        easeType = e;
        return *this;
    }
    TweenArgs& Looping(LoopType l) {
        loopType = l;
        return *this;
    }
    TweenArgs& Local(bool on = true) {
        isLocal = on;
        return *this;
    }
    TweenArgs& RealTime(bool on = true) {
        ignoreTimeScale = on;
        return *this;
    }
    TweenArgs& Named(std::string n) {
        name = std::move(n);
        return *this;
    }
    TweenArgs& OnComplete(std::string method, GameObject* target = nullptr, MethodArg arg = {}) {
        onComplete = std::move(method);
        onCompleteTarget = target;
        onCompleteParams = std::move(arg);
        return *this;
    }
    TweenArgs& Then(std::function<void()> fn) {
        onCompleteCall = std::move(fn);
        return *this;
    }
};

class Tweens {
  public:
    // Registers the per-frame step and forgets every tween; call after World::Reset.
    static void Install();

    // Positions (world, or local with isLocal).
    static TweenId MoveTo(GameObject* go, Vector3 position, const TweenArgs& args = {});
    static TweenId MoveFrom(GameObject* go, Vector3 position, const TweenArgs& args = {});
    // By `amount` along the object's own axes (rotated with it); world units.
    static TweenId MoveBy(GameObject* go, Vector3 amount, const TweenArgs& args = {});
    // By `amount` along the world axes (the parent's axes with isLocal).
    static TweenId MoveAdd(GameObject* go, Vector3 amount, const TweenArgs& args = {});
    // Through `points` in order, ending on the last; with `speed` the time follows the path's length.
    static TweenId MoveToPath(GameObject* go, std::vector<Vector3> points, const TweenArgs& args = {});

    // Euler degrees. RotateTo takes the shorter way round on each axis; RotateBy counts whole turns.
    static TweenId RotateTo(GameObject* go, Vector3 euler, const TweenArgs& args = {});
    static TweenId RotateFrom(GameObject* go, Vector3 euler, const TweenArgs& args = {});
    static TweenId RotateBy(GameObject* go, Vector3 turns, const TweenArgs& args = {});

    // Local scale. By multiplies, Add adds.
    static TweenId ScaleTo(GameObject* go, Vector3 scale, const TweenArgs& args = {});
    static TweenId ScaleFrom(GameObject* go, Vector3 scale, const TweenArgs& args = {});
    static TweenId ScaleBy(GameObject* go, Vector3 factor, const TweenArgs& args = {});
    static TweenId ScaleAdd(GameObject* go, Vector3 amount, const TweenArgs& args = {});

    // A random offset each frame within `amount`, shrinking to nothing; ends on the start value.
    // Position honours isLocal; rotation and scale work on the local values.
    static TweenId ShakePosition(GameObject* go, Vector3 amount, const TweenArgs& args = {});
    static TweenId ShakeRotation(GameObject* go, Vector3 amount, const TweenArgs& args = {});
    static TweenId ShakeScale(GameObject* go, Vector3 amount, const TweenArgs& args = {});

    // A swing towards `amount` that dies away; ends on the start value. Position moves along the object's
    // own axes whatever isLocal says; rotation and scale work on the local values.
    static TweenId PunchPosition(GameObject* go, Vector3 amount, const TweenArgs& args = {});
    static TweenId PunchRotation(GameObject* go, Vector3 amount, const TweenArgs& args = {});
    static TweenId PunchScale(GameObject* go, Vector3 amount, const TweenArgs& args = {});

    // The alpha of every IColored component on the object (and its children, inactive ones included,
    // unless includeChildren is off).
    static TweenId FadeTo(GameObject* go, float alpha, const TweenArgs& args = {});
    static TweenId FadeFrom(GameObject* go, float alpha, const TweenArgs& args = {});

    // A value from `from` to `to`, handed each frame to a method by name (a float argument) on every
    // behaviour of args.onUpdateTarget (default: `owner`) that has it, or to a callback. The tween belongs
    // to `owner`: it ends when `owner` is destroyed or switched off.
    static TweenId ValueTo(GameObject* owner, float from, float to, const std::string& onUpdate,
                           const TweenArgs& args = {});
    static TweenId ValueTo(GameObject* owner, float from, float to, std::function<void(float)> onUpdate,
                           const TweenArgs& args = {});
    static TweenId ValueTo(GameObject* owner, Vector3 from, Vector3 to, std::function<void(Vector3)> onUpdate,
                           const TweenArgs& args = {});
    static TweenId ValueTo(GameObject* owner, Color from, Color to, std::function<void(Color)> onUpdate,
                           const TweenArgs& args = {});

    // Stopped tweens stay where they are (shakes and punches go back to their start) and call nothing.
    static void Stop(TweenId id);
    static void Stop(GameObject* go, bool includeChildren = false);
    static void Stop(GameObject* go, TweenKind kind);
    static void StopByName(const std::string& name);
    static void StopByName(GameObject* go, const std::string& name);
    static void StopAll();

    // Tweens not yet ended, those still in their delay included.
    static bool IsRunning(TweenId id);
    static int Count();
    static int Count(GameObject* go);
    static int Count(GameObject* go, TweenKind kind);
};

}  // namespace engine
