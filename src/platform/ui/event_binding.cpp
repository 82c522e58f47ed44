/*
 * Binds an event to a behaviour's method by name and calls it with the event's value. Loading
 * resolves the target object, looks the method up and checks its argument kind against the
 * event's; invoking repeats the lookup on the target and runs the method under the world's guard.
 * Both paths share one search, so they choose among the components by the same rule.
 */
#include "platform/ui/event_binding.h"

#include "platform/base/log.h"
#include "platform/core/world.h"

namespace engine {
namespace detail {

// Components are tried in their order on the object and the first match wins, so if two behaviours
// have the method, the earlier one gets the call. `info` may be null, and stays untouched when
// nothing matches.
Behaviour* FindMethodOwner(GameObject* g, const std::string& component, const std::string& method,
                           const MethodInfo** info) {
    const TypeInfo* want = component.empty() ? nullptr : TypeRegistry::Find(component);
    for (auto& c : g->components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || (want && !b->type().IsA(*want))) continue;
        if (const MethodInfo* m = b->type().FindMethod(method)) {
            if (info) *info = m;
            return b;
        }
    }
    return nullptr;
}

bool CallEventMethod(GameObject* target, const std::string& component, const std::string& method,
                     const MethodArg& value) {
    if (!target) {
        LogError("event binding '" + method + "': the target is missing");
        return false;
    }
    const MethodInfo* m = nullptr;
    Behaviour* b = FindMethodOwner(target, component, method, &m);
    if (!b) {
        LogError(target->path() + ": no behaviour has method '" + method + "'");
        return false;
    }
    bool ok = true;
    // A method that takes no argument gets an empty one, so the event's value is dropped rather
    // than passed on.
    MethodArg arg = m->arg == ArgKind::None ? MethodArg{} : value;
    World::Guard(b, method.c_str(), [&] { ok = b->CallMethod(method, arg); });
    return ok;
}

void LoadEventBinding(GameObject*& target, std::string& component, std::string& method, ArgKind valueKind,
                      const Json& j, LoadContext& c) {
    if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["method"].is_string()) {
        c.Fail("expected {\"target\": path, \"method\": name}");
        return;
    }
    // An unknown key is reported but does not stop the load, so the checks below can still report
    // their own errors.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "component")
            c.Fail("unknown key '" + it.key() + "' in an event binding (the event passes its own value)");
    method = j["method"].get<std::string>();
    if (j.contains("component")) {
        if (!j["component"].is_string() || !TypeRegistry::Find(j["component"].get<std::string>())) {
            c.Fail("unknown component type in an event binding");
            return;
        }
        component = j["component"].get<std::string>();
    }
    RefTarget t = c.Resolve(j["target"]);
    if (!t.object) return;
    const MethodInfo* m = nullptr;
    if (!FindMethodOwner(t.object, component, method, &m)) {
        c.Fail("no behaviour on '" + t.object->path() + "' has method '" + method + "'");
        return;
    }
    // An Int event may call a Float method, since the number widens; a Float event may not call an
    // Int method.
    bool fits = m->arg == ArgKind::None || m->arg == valueKind ||
                (valueKind == ArgKind::Int && m->arg == ArgKind::Float);
    if (!fits) {
        c.Fail("method '" + method + "' takes an argument this event does not pass");
        return;
    }
    // Set last: each early return above leaves the caller's target as it was, though the names may
    // already be filled in.
    target = t.object;
}

}  // namespace detail
}  // namespace engine
