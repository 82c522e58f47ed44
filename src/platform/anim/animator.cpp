/*
 * Reads animator controllers from JSON and runs them on game objects, one step a frame. Loading
 * turns the names in the file into indexes, collects every error it meets and throws them
 * together, so a controller that reaches the cache has passed all checks. Controllers are shared
 * and const; each Animator keeps its own parameter values, current state and clip player. Setters
 * and Play only record what is wanted, and Step acts on it: enter a requested or default state,
 * advance the clip, then try the transitions. Clip events can call back into the animator during a
 * step, so each state entry is counted and the step gives up when the count has moved.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/anim/asset_loader.h"
#include "platform/anim/live_list.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"

namespace engine {

TM_REGISTER(Animator)

namespace {

struct ModeName {
    const char* name;
    AnimatorConditionMode mode;
};
// "trigger" and "true" both map to If, so the stored mode alone cannot tell them apart;
// LoadCondition compares the text as well to refuse "true" on a trigger.
constexpr ModeName kModes[] = {
    {"trigger", AnimatorConditionMode::If},        {"true", AnimatorConditionMode::If},
    {"false", AnimatorConditionMode::IfNot},       {"greater", AnimatorConditionMode::Greater},
    {"less", AnimatorConditionMode::Less},         {"equals", AnimatorConditionMode::Equals},
    {"notEqual", AnimatorConditionMode::NotEqual},
};

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Trigger:
            return "trigger";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
    }
    return "?";
}

// ConditionsHold relies on this pairing: for a float it treats whatever is not Greater as Less,
// and for an int whatever is left over as NotEqual. A new mode has to be added in both places.
bool ModeFits(AnimatorParameterType t, AnimatorConditionMode m) {
    switch (t) {
        case AnimatorParameterType::Trigger:
            return m == AnimatorConditionMode::If;
        case AnimatorParameterType::Bool:
            return m == AnimatorConditionMode::If || m == AnimatorConditionMode::IfNot;
        case AnimatorParameterType::Float:
            return m == AnimatorConditionMode::Greater || m == AnimatorConditionMode::Less;
        case AnimatorParameterType::Int:
            return m == AnimatorConditionMode::Greater || m == AnimatorConditionMode::Less ||
                   m == AnimatorConditionMode::Equals || m == AnimatorConditionMode::NotEqual;
    }
    return false;
}

void LoadParameter(AnimatorParameter& p, const Json& j, AssetLoader& c) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("type") ||
        !j["type"].is_string())
        return c.Fail("expected {\"name\": ..., \"type\": \"trigger\" | \"bool\" | \"float\" | \"int\"}");
    c.CheckKeys(j, {"name", "type", "default"});
    p.name = j["name"].get<std::string>();
    const std::string type = j["type"].get<std::string>();
    // Push and Pop must stay balanced on every path, since they track the field that an error
    // message is reported under.
    c.Push("type");
    if (type == "trigger")
        p.type = AnimatorParameterType::Trigger;
    else if (type == "bool")
        p.type = AnimatorParameterType::Bool;
    else if (type == "float")
        p.type = AnimatorParameterType::Float;
    else if (type == "int")
        p.type = AnimatorParameterType::Int;
    else
        c.Fail("unknown parameter type '" + type + "'");
    c.Pop();
    // Without a default the parameter keeps the zero or false of its struct.
    if (!j.contains("default")) return;
    c.Push("default");
    const Json& d = j["default"];
    switch (p.type) {
        case AnimatorParameterType::Trigger:
            c.Fail("a trigger has no default");
            break;
        case AnimatorParameterType::Bool:
            FieldCodec<bool>::Load(p.defaultBool, d, c);
            break;
        case AnimatorParameterType::Float:
            FieldCodec<float>::Load(p.defaultFloat, d, c);
            break;
        case AnimatorParameterType::Int:
            FieldCodec<int>::Load(p.defaultInt, d, c);
            break;
    }
    c.Pop();
}

void LoadState(AnimatorState& s, const Json& j, AssetLoader& c, std::vector<std::string>& speedParams) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        return c.Fail("expected {\"name\": ..., \"clip\": ...}");
    c.CheckKeys(j, {"name", "clip", "speed", "speedParameter"});
    s.name = j["name"].get<std::string>();
    // "any" is reserved because LoadTransition reads it as "from every state"; a state of that
    // name could not be told apart from it.
    if (s.name.empty() || s.name == "any") {
        c.Push("name");
        c.Fail("a state needs a name other than \"any\"");
        c.Pop();
    }
    if (j.contains("clip")) {
        c.Push("clip");
        FieldCodec<const AnimationClip*>::Load(s.clip, j["clip"], c);
        c.Pop();
    }
    if (j.contains("speed")) {
        c.Push("speed");
        FieldCodec<float>::Load(s.speed, j["speed"], c);
        c.Pop();
    }
    // Pushed even when the key is absent, so that in a well-formed list entry i belongs to state
    // i. An empty string means no speed parameter; FromJson turns the others into indexes.
    speedParams.emplace_back();
    if (j.contains("speedParameter")) {
        c.Push("speedParameter");
        if (j["speedParameter"].is_string())
            speedParams.back() = j["speedParameter"].get<std::string>();
        else
            c.Fail("expected the name of a float parameter");
        c.Pop();
    }
}

void LoadCondition(AnimatorCondition& cond, const Json& j, const AnimatorController& ac, AssetLoader& c) {
    if (!j.is_object() || !j.contains("parameter") || !j["parameter"].is_string())
        return c.Fail("expected {\"parameter\": name, \"mode\": ..., \"threshold\": ...}");
    c.CheckKeys(j, {"parameter", "mode", "threshold"});
    const std::string pname = j["parameter"].get<std::string>();
    cond.parameter = ac.FindParameter(pname);
    // The checks below depend on the parameter's type, so an unknown parameter ends the work on
    // this condition here.
    if (cond.parameter < 0) {
        c.Push("parameter");
        c.Fail("no parameter '" + pname + "'");
        c.Pop();
        return;
    }
    const AnimatorParameter& p = ac.parameters[cond.parameter];
    const bool numeric = p.type == AnimatorParameterType::Float || p.type == AnimatorParameterType::Int;
    // The mode may be left out for a trigger or bool, which then keeps the default If: the trigger
    // is set, or the bool is true. Numeric parameters must give both a mode and a threshold.
    if (j.contains("mode")) {
        c.Push("mode");
        const std::string m = j["mode"].is_string() ? j["mode"].get<std::string>() : "";
        bool known = false;
        for (const ModeName& n : kModes)
            if (m == n.name) cond.mode = n.mode, known = true;
        if (!known)
            c.Fail(
                "expected \"trigger\", \"true\", \"false\", \"greater\", \"less\", \"equals\" or "
                "\"notEqual\"");
        else if (!ModeFits(p.type, cond.mode) || (p.type == AnimatorParameterType::Trigger && m != "trigger"))
            c.Fail("mode '" + m + "' does not fit " + TypeName(p.type) + " parameter '" + pname + "'");
        c.Pop();
    } else if (numeric) {
        c.Fail("a " + std::string(TypeName(p.type)) + " condition needs a \"mode\"");
    }
    if (j.contains("threshold")) {
        c.Push("threshold");
        // An int threshold must be written as an integer but is stored in the same float field as
        // the others; ConditionsHold rounds it back before comparing.
        if (!numeric)
            c.Fail("only float and int conditions have a threshold");
        else if (p.type == AnimatorParameterType::Int && !j["threshold"].is_number_integer())
            c.Fail("expected an integer");
        else
            FieldCodec<float>::Load(cond.threshold, j["threshold"], c);
        c.Pop();
    } else if (numeric) {
        c.Fail("a " + std::string(TypeName(p.type)) + " condition needs a \"threshold\"");
    }
}

// Needs the controller's parameters and states already loaded, as it resolves their names to
// indexes.
void LoadTransition(AnimatorTransition& t, const Json& j, const AnimatorController& ac, AssetLoader& c) {
    if (!j.is_object() || !j.contains("from") || !j["from"].is_string() || !j.contains("to") ||
        !j["to"].is_string())
        return c.Fail("expected {\"from\": state or \"any\", \"to\": state, ...}");
    c.CheckKeys(j, {"from", "to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf"});
    const std::string from = j["from"].get<std::string>(), to = j["to"].get<std::string>();
    // -1 stands for "any" here, but is also what FindState returns for an unknown name, so the
    // next test looks at the text too.
    t.from = from == "any" ? -1 : ac.FindState(from);
    if (from != "any" && t.from < 0) {
        c.Push("from");
        c.Fail("no state '" + from + "'");
        c.Pop();
    }
    t.to = ac.FindState(to);
    if (t.to < 0) {
        c.Push("to");
        c.Fail("no state '" + to + "'");
        c.Pop();
    }
    if (j.contains("hasExitTime")) {
        c.Push("hasExitTime");
        FieldCodec<bool>::Load(t.hasExitTime, j["hasExitTime"], c);
        c.Pop();
    }
    if (j.contains("exitTime")) {
        c.Push("exitTime");
        FieldCodec<float>::Load(t.exitTime, j["exitTime"], c);
        if (t.exitTime < 0) c.Fail("must not be negative");
        c.Pop();
    }
    if (j.contains("canTransitionToSelf")) {
        c.Push("canTransitionToSelf");
        FieldCodec<bool>::Load(t.canTransitionToSelf, j["canTransitionToSelf"], c);
        c.Pop();
    }
    if (j.contains("conditions")) {
        c.Push("conditions");
        if (!j["conditions"].is_array()) {
            c.Fail("expected a list");
        } else {
            t.conditions.resize(j["conditions"].size());
            for (size_t i = 0; i < t.conditions.size(); ++i) {
                c.Push("[" + std::to_string(i) + "]");
                LoadCondition(t.conditions[i], j["conditions"][i], ac, c);
                c.Pop();
            }
        }
        c.Pop();
    }
    // With neither a condition nor an exit time, nothing would hold the transition back and it
    // would fire as soon as it was tried.
    if (t.conditions.empty() && !t.hasExitTime) c.Fail("a transition needs conditions or \"hasExitTime\"");
}

// Loads the array under `key`, calling `each` with every element and its JSON, and adds the index
// to the error path. A missing key leaves the list empty, without an error.
template <class T, class F>
void LoadList(const Json& j, const char* key, std::vector<T>& out, AssetLoader& c, F&& each) {
    if (!j.contains(key)) return;
    c.Push(key);
    if (!j[key].is_array()) {
        c.Fail("expected a list");
    } else {
        // Sized once before the loop, so references to elements stay valid while `each` looks
        // through the whole list. Entries not loaded yet still have empty names.
        out.resize(j[key].size());
        for (size_t i = 0; i < out.size(); ++i) {
            c.Push("[" + std::to_string(i) + "]");
            each(out[i], j[key][i]);
            c.Pop();
        }
    }
    c.Pop();
}

}  // namespace

// ---- AnimatorController ----

int AnimatorController::FindState(const std::string& n) const {
    // The index found is what transitions and state_ store, so the order of states must not change
    // once a controller is loaded.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

bool AnimatorController::WarnOnce(const std::string& key, const std::string& message) const {
    // insert reports false in `second` when the key was already there. Animators sharing a
    // controller share this set too, so only the first one to hit a problem logs it.
    if (!warned_.insert(key).second) return false;
    LogWarn(message);
    return true;
}

std::unique_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& name,
                                                                 const std::string& file) {
    auto ac = std::make_unique<AnimatorController>();
    ac->name = name;
    ac->file = file;
    AssetLoader c(file);
    if (!j.is_object()) {
        c.Fail("expected an object with \"states\"");
        throw ContentError(c.errors);
    }
    c.CheckKeys(j, {"parameters", "defaultState", "states", "transitions"});
    // The lists are loaded in this order, whatever their order in the file: conditions look up
    // parameters, and transitions look up states.
    LoadList(j, "parameters", ac->parameters, c, [&](AnimatorParameter& p, const Json& pj) {
        LoadParameter(p, pj, c);
        // Duplicates are counted over the names loaded so far. With two parameters "Win", the
        // first sees a count of 1 and passes, the second sees 2 and fails, so the pair is reported
        // once.
        if (!p.name.empty() &&
            std::count_if(ac->parameters.begin(), ac->parameters.end(),
                          [&](const AnimatorParameter& o) { return o.name == p.name; }) > 1)
            c.Fail("parameter '" + p.name + "' is declared twice");
    });
    std::vector<std::string> speedParams;
    LoadList(j, "states", ac->states, c, [&](AnimatorState& s, const Json& sj) {
        LoadState(s, sj, c, speedParams);
        if (!s.name.empty() && std::count_if(ac->states.begin(), ac->states.end(),
                                             [&](const AnimatorState& o) { return o.name == s.name; }) > 1)
            c.Fail("state '" + s.name + "' is declared twice");
    });
    // Only reported when nothing else went wrong, so that an earlier error in the states is not
    // followed by a misleading second one.
    if (ac->states.empty() && c.errors.empty()) c.Fail("a controller needs at least one state");
    for (size_t i = 0; i < speedParams.size() && i < ac->states.size(); ++i) {
        if (speedParams[i].empty()) continue;
        int p = ac->FindParameter(speedParams[i]);
        // Step multiplies by the float slot of this parameter's value, so another type is refused
        // here.
        if (p < 0 || ac->parameters[p].type != AnimatorParameterType::Float) {
            c.Push("states");
            c.Push("[" + std::to_string(i) + "]");
            c.Push("speedParameter");
            c.Fail("no float parameter '" + speedParams[i] + "'");
            c.Pop(), c.Pop(), c.Pop();
        }
        ac->states[i].speedParameter = p;
    }
    if (j.contains("defaultState")) {
        c.Push("defaultState");
        const std::string d = j["defaultState"].is_string() ? j["defaultState"].get<std::string>() : "";
        ac->defaultState = ac->FindState(d);
        if (ac->defaultState < 0) c.Fail("no state '" + d + "'");
        c.Pop();
    }
    LoadList(j, "transitions", ac->transitions, c,
             [&](AnimatorTransition& t, const Json& tj) { LoadTransition(t, tj, *ac, c); });
    // Errors are gathered up to this point so that one throw lists them all; past it, every index
    // in the controller refers to an existing entry.
    if (!c.errors.empty()) throw ContentError(c.errors);
    return ac;
}

const AnimatorController& AnimatorController::Load(const std::string& name) {
    // Allocated once and never freed, so the references handed out stay valid until the program
    // ends, even while static objects are destroyed. The map holds unique_ptrs, so adding
    // controllers does not move the existing ones.
    static auto& cache = *new std::map<std::string, std::unique_ptr<AnimatorController>>;
    if (std::string bad = CheckAssetName(name); !bad.empty())
        throw ContentError(
            {"animator " + bad + ": expected a file name under " + Content::dir + "/animators"});
    const std::string file = Content::dir + "/animators/" + name + ".json";
    if (auto it = cache.find(file); it != cache.end()) return *it->second;
    Json j = AssetLoader::ReadJson(file, "animator '" + name + "'");
    // A throw here leaves the cache untouched, so a later Load of the same name reads the file
    // again.
    auto ac = FromJson(j, name, file);
    return *cache.emplace(file, std::move(ac)).first->second;
}

std::vector<std::string> AnimatorController::CheckAgainst(const GameObject& root) const {
    std::vector<std::string> r;
    std::vector<const AnimationClip*> seen;
    for (const AnimatorState& s : states) {
        // States may share a clip; each clip is checked once so that its problems are not listed
        // twice. States without a clip are skipped.
        if (!s.clip || std::find(seen.begin(), seen.end(), s.clip) != seen.end()) continue;
        seen.push_back(s.clip);
        for (std::string& l : s.clip->CheckAgainst(root)) r.push_back(std::move(l));
    }
    return r;
}

void FieldCodec<ControllerField>::Load(ControllerField& v, const Json& j, LoadContext& c) {
    // Cleared first, so null or a failed load leaves no controller rather than the previous one.
    v.controller = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) return c.Fail("expected an animator name (content/animators/NAME.json) or null");
    try {
        v.controller = &AnimatorController::Load(j.get<std::string>());
    } catch (const ContentError& e) {
        FailAll(c, e.lines);
        return;
    }
    // Clip problems are reported as errors of this field, but the controller stays set. The check
    // is skipped when there is no owner or it has no object yet.
    if (v.owner && v.owner->gameObject()) FailAll(c, v.controller->CheckAgainst(*v.owner->gameObject()));
}

// ---- Animator ----

Animator::Animator() {
    SetWantsUpdate(false);
}
// Removed here as well as in OnDisable, so the live list keeps no pointer to a destroyed animator.
Animator::~Animator() {
    LiveList<Animator>::Remove(this);
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.property<ControllerField>(
         "controller",
         [](const Animator& a) {
             // Passes the animator along as owner, which lets the codec check the clips against
             // its object.
             return ControllerField{a.controller_, &a};
         },
         [](Animator& a, ControllerField f) { a.SetController(f.controller); })
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode)
        .field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .property<std::string>(
            "state", [](const Animator& a) { return a.currentStateName(); },
            [](Animator& a, std::string s) { a.Play(s); })
        .method("SetTrigger", &Animator::SetTrigger)
        .method("ResetTrigger", &Animator::ResetTrigger)
        .method("Play", &Animator::Play);
}

void Animator::OnEnable() {
    LiveList<Animator>::Add(this);
    // False on the first enable, so a state or parameters set before then, by scene data for
    // example, are kept.
    if (wasDisabled_ && !keepStateOnDisable) {
        state_ = -1;
        pendingName_.clear();
        player_.Clear();
        ResetParameters();
    }
}

void Animator::OnDisable() {
    LiveList<Animator>::Remove(this);
    wasDisabled_ = true;
}

void Animator::SetController(const AnimatorController* c) {
    controller_ = c;
    // pendingName_ is left alone, so a state asked for before the controller was set is still
    // entered at the next step.
    state_ = -1;
    ++entered_;  // a step under way (this was called from an event) stops
    player_.Clear();
    ResetParameters();
}

// Builds one value per parameter in the controller's order, so an index from Param or from a
// condition can be used on values_ directly. It must run whenever the controller changes.
void Animator::ResetParameters() {
    values_.clear();
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters)
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
}

// Callers must test for -1 before indexing values_: setters then do nothing, and getters return
// false or 0.
int Animator::Param(const std::string& name, AnimatorParameterType want) const {
    if (!controller_) {
        if (!noControllerWarned_)
            LogWarn(path() + ": the animator has no controller (parameter '" + name + "')");
        noControllerWarned_ = true;
        return -1;
    }
    int i = controller_->FindParameter(name);
    if (i < 0) {
        // The prefix keeps the keys apart, so a missing parameter, a wrong type and an unknown
        // state of the same name each get their own message.
        controller_->WarnOnce("parameter " + name,
                              path() + ": parameter '" + name + "' does not exist in " + controller_->file);
        return -1;
    }
    if (controller_->parameters[i].type != want) {
        controller_->WarnOnce("type " + name, path() + ": parameter '" + name + "' of " + controller_->file +
                                                  " is a " + TypeName(controller_->parameters[i].type) +
                                                  ", not a " + TypeName(want));
        return -1;
    }
    return i;
}

void Animator::SetTrigger(const std::string& name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[i].b = false;
}
bool Animator::GetTrigger(const std::string& name) const {
    int i = Param(name, AnimatorParameterType::Trigger);
    return i >= 0 && values_[i].b;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int i = Param(name, AnimatorParameterType::Bool); i >= 0) values_[i].b = value;
}
bool Animator::GetBool(const std::string& name) const {
    int i = Param(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[i].b;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (int i = Param(name, AnimatorParameterType::Float); i >= 0) values_[i].f = value;
}
float Animator::GetFloat(const std::string& name) const {
    int i = Param(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[i].f : 0.f;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (int i = Param(name, AnimatorParameterType::Int); i >= 0) values_[i].i = value;
}
int Animator::GetInteger(const std::string& name) const {
    int i = Param(name, AnimatorParameterType::Int);
    return i >= 0 ? values_[i].i : 0;
}

// Only stores the name, so it works before a controller is set. The last call before a step wins,
// and an empty name withdraws the request. Called from a clip event, it also ends the step under
// way.
void Animator::Play(const std::string& stateName) {
    pendingName_ = stateName;
}

std::string Animator::currentStateName() const {
    if (!controller_ || controller_->states.empty()) return "";
    // A requested name that does not exist is passed over, matching Step, which drops it and stays
    // in the current state.
    if (!pendingName_.empty() && controller_->FindState(pendingName_) >= 0) return pendingName_;
    if (state_ >= 0) return controller_->states[state_].name;
    return controller_->states[controller_->defaultState].name;
}

void Animator::Enter(int state) {
    state_ = state;
    // Counted even when the same state is entered again, which a comparison of state_ would miss.
    ++entered_;
    player_.Start(controller_->states[state].clip, gameObject());
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[c.parameter];
        bool ok = false;
        switch (controller_->parameters[c.parameter].type) {
            case AnimatorParameterType::Trigger:
            case AnimatorParameterType::Bool:
                // True when the wanted value equals the actual one: IfNot with a false bool gives
                // false == false, so it holds.
                ok = (c.mode == AnimatorConditionMode::If) == v.b;
                break;
            case AnimatorParameterType::Float:
                ok = c.mode == AnimatorConditionMode::Greater ? v.f > c.threshold : v.f < c.threshold;
                break;
            case AnimatorParameterType::Int: {
                const int th = static_cast<int>(std::lround(c.threshold));
                ok = c.mode == AnimatorConditionMode::Greater  ? v.i > th
                     : c.mode == AnimatorConditionMode::Less   ? v.i < th
                     : c.mode == AnimatorConditionMode::Equals ? v.i == th
                                                               : v.i != th;
                break;
            }
        }
        if (!ok) return false;
    }
    // Also reached with no conditions at all; such a transition depends on its exit time alone.
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double prevNormalized) const {
    const double now = player_.normalizedTime();
    const AnimationClip* clip = player_.clip();
    // On a loop, the floors count how often the exit point has been passed, and a rise means this
    // step crossed it. With exitTime 0.75, moving from 0.5 to 0.8 goes from floor(-0.25) = -1 to
    // floor(0.05) = 0 and fires; moving from 0.8 to 0.9 stays at 0 and does not. The epsilon lets
    // a time that falls just short through rounding count as reached.
    if (clip && clip->loop && clip->length > 0)
        return std::floor(prevNormalized - t.exitTime + kClipTimeEpsilon) <
               std::floor(now - t.exitTime + kClipTimeEpsilon);
    // Without a loop this stays true once the point is passed, so a condition that comes to hold
    // later can still fire the transition.
    return now >= t.exitTime - kClipTimeEpsilon;
}

void Animator::Step(float gameDt, float realDt) {
    // Returns before touching pendingName_, so the request waits until there is a controller.
    if (!controller_ || controller_->states.empty()) return;
    if (!pendingName_.empty()) {
        const int s = controller_->FindState(pendingName_);
        if (s < 0)
            controller_->WarnOnce("state " + pendingName_,
                                  path() + ": no state '" + pendingName_ + "' in " + controller_->file);
        // Cleared before the clip advances, because `valid` takes a non-empty name as a new
        // request made during this step.
        pendingName_.clear();
        if (s >= 0) Enter(s);
    }
    if (state_ < 0) Enter(controller_->defaultState);

    // Events fired by Advance may destroy this animator, so `valid` tests the reference before it
    // reads any member. It captures `entry` by reference, which lets the update after a transition
    // make it valid for the new state.
    Ref<Animator> self(this);
    std::uint64_t entry = entered_;
    auto valid = [&] { return self && isActiveAndEnabled() && entered_ == entry && pendingName_.empty(); };
    const AnimatorState& st = controller_->states[state_];
    // The factors multiply: a dt of 0.02 with animator speed 1, state speed 1.5 and a speed
    // parameter of 2 advances the clip by 0.06.
    double dt = (updateMode == AnimatorUpdateMode::UnscaledTime ? realDt : gameDt) *
                static_cast<double>(speed) * st.speed *
                (st.speedParameter >= 0 ? values_[st.speedParameter].f : 1.f);
    // Must be read before Advance, as ExitTimeReached needs the time on both sides of this step.
    const double prev = player_.normalizedTime();
    // A negative product is raised to 0, so the clip holds still rather than playing backwards.
    player_.Advance(std::max(dt, 0.0), valid);
    // An event has destroyed or switched off the animator, changed its state or asked for another
    // one, so the transitions of the old state no longer apply.
    if (!valid()) return;

    // Pass 0 takes the "any" transitions and pass 1 those of the current state, which gives "any"
    // priority wherever it stands in the file.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : controller_->transitions) {
            if (pass == 0 ? t.from != -1 : t.from != state_) continue;
            if (t.from == -1 && t.to == state_ && !t.canTransitionToSelf) continue;
            if (!ConditionsHold(t)) continue;
            if (t.hasExitTime && !ExitTimeReached(t, prev)) continue;
            // Triggers are consumed only once everything else has passed, so one that is waiting
            // for an exit time stays set. This comes before the new clip's events can run, so a
            // trigger set by an event at time 0 is not wiped.
            for (const AnimatorCondition& c : t.conditions)
                if (controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger)
                    values_[c.parameter].b = false;
            Enter(t.to);
            entry = entered_;
            // Advancing by 0 shows the new clip's first pose in this frame instead of the next.
            player_.Advance(0, valid);
            // Must leave both loops: besides the limit of one transition a step, the event calls
            // above may have replaced the controller being iterated or destroyed this object.
            return;
        }
    }
}

}  // namespace engine
