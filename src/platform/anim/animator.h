#pragma once
// The animator: a small state machine read from content/animators/NAME.json. Each state plays a clip;
// transitions move between states on parameters (triggers, bools, floats, ints) or at a clip's end.
//
// {
//   "parameters": [{"name": "Win", "type": "trigger"}, {"name": "Spin", "type": "bool", "default": false},
//                  {"name": "colaSpeed", "type": "float", "default": 1}, {"name": "level", "type": "int"}],
//   "defaultState": "Idle",                       // default: the first state
//   "states": [{"name": "Idle", "clip": "popup_idle"},
//              {"name": "Pour", "clip": "tea_pour", "speed": 1, "speedParameter": "colaSpeed"},
//              {"name": "Hidden"}],               // no clip: holds the pose
//   "transitions": [
//     {"from": "Idle", "to": "Win", "conditions": [{"parameter": "Win"}]},
//     {"from": "any", "to": "Hidden", "conditions": [{"parameter": "Spin", "mode": "false"}]},
//     {"from": "Win", "to": "Idle", "hasExitTime": true, "exitTime": 1},
//     {"from": "Idle", "to": "Pour", "conditions": [{"parameter": "colaSpeed", "mode": "greater",
//     "threshold": 1.5}]}
//   ]
// }
//
// Rules:
// - The animator runs in Phase::Animation (see AnimationSystem), on game time, or on real time with
//   `updateMode` UnscaledTime (menus at time scale 0).
// - A state entered in a frame shows its clip at time 0 in that frame (events at 0 fire then); its time
//   moves on from the next frame by dt × animator speed × state speed (× the speed parameter).
// - Each frame: the current state moves on, then the transitions are tried, "any" ones first, each list
//   in file order; the first whose conditions all hold fires (at most one a frame). Firing consumes the
//   triggers it tested. A transition with "hasExitTime" also waits for the clip's normalized time to pass
//   `exitTime` (default 1: the clip's end); on a looping clip, for the next pass through that point.
// - An "any" transition never re-enters the current state unless "canTransitionToSelf" is true.
// - Switching states is instant (no cross-fade).
// - Switching the animator (or its object) off and on again starts it over at the default state with
//   the parameters at their defaults, unless `keepStateOnDisable`.
// - Unknown parameters and states are logged once per controller and name, and otherwise ignored.
#include <set>
#include <string>
#include <vector>

#include "platform/anim/clip.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Float, Int };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
// Numbered as the original engine numbers them (AnimatePhysics runs as Normal).
enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  // -1: any state
    int to = 0;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
    std::string name;
    const AnimationClip* clip = nullptr;
    float speed = 1;
    int speedParameter = -1;  // a float parameter that multiplies the speed
};

class AnimatorController {
  public:
    std::string name;
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int FindState(const std::string& n) const;
    int FindParameter(const std::string& n) const;

    // content/animators/NAME.json (its clips from content/anims), read once per content folder. Throws
    // ContentError naming the file and the field.
    static const AnimatorController& Load(const std::string& name);
    static std::unique_ptr<AnimatorController> FromJson(const Json& j, const std::string& name,
                                                        const std::string& file);

    // Every clip's problems on `root` (see AnimationClip::CheckAgainst).
    std::vector<std::string> CheckAgainst(const GameObject& root) const;

    // Logs once per controller and `key`; false when already logged.
    bool WarnOnce(const std::string& key, const std::string& message) const;

  private:
    mutable std::set<std::string> warned_;
};

class Animator : public Behaviour {
    TM_OBJECT(Animator, Behaviour)
    Animator();
    ~Animator() override;

    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;

    const AnimatorController* controller() const { return controller_; }
    // Starts the controller over at its default state, parameters at their defaults.
    void SetController(const AnimatorController* c);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // Is the trigger set and not yet consumed?
    bool GetTrigger(const std::string& name) const;

    // Switches to the state at the next animator step (this frame's, when called before it).
    void Play(const std::string& stateName);

    // The state being played, or the one Play asked for and the next step enters; before the first step,
    // the state it starts in. "" without a controller.
    std::string currentStateName() const;
    // Normalized time of the current state's clip (see ClipPlayer::normalizedTime).
    double normalizedTime() const { return player_.normalizedTime(); }

    // One animator step (AnimationSystem calls it each frame).
    void Step(float gameDt, float realDt);

    static void Describe(TypeBuilder<Animator>& t);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    void ResetParameters();
    void Enter(int state);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, double prevNormalized) const;
    // The parameter's index, or -1 (logged) when it is missing or of another type.
    int Param(const std::string& name, AnimatorParameterType want) const;

    const AnimatorController* controller_ = nullptr;
    std::vector<Value> values_;
    int state_ = -1;             // -1: not started
    std::string pendingName_;    // asked for by Play or by the scene data
    std::uint64_t entered_ = 0;  // counts state entries, so an event can tell the state changed
    bool wasDisabled_ = false;
    mutable bool noControllerWarned_ = false;
    ClipPlayer player_;
};

// The controller field: by name, checked against the animator's object when loaded.
struct ControllerField {
    const AnimatorController* controller = nullptr;
    const Component* owner = nullptr;
};
template <>
struct FieldCodec<ControllerField> {
    static void Load(ControllerField& v, const Json& j, LoadContext& c);
    static void Copy(ControllerField& d, const ControllerField& s, CloneContext&) {
        d.controller = s.controller;
    }
    static std::string Text(const ControllerField& v) { return v.controller ? v.controller->name : "null"; }
};

}  // namespace engine
