/*
 * Loads, copies and calls bindings that name a target object, a method and an optional argument.
 * Load checks the method and argument against the target's behaviours, so mistakes show up at load
 * time. Invoke searches for the receiver again on each call, because the binding stores names and
 * object references, not the behaviour found.
 */
#include "platform/core/binding.h"

#include "platform/base/log.h"
#include "platform/core/world.h"

namespace engine {

namespace {
// The behaviour of `g` that has `method` (restricted to `component` when given).
Behaviour* FindReceiver(GameObject* g, const std::string& component, const std::string& method,
                        const MethodInfo** mi) {
    for (auto& c : g->components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        // Find's result is dereferenced, so the name must be a registered type; Load rejects
        // others. IsA is asked of the behaviour's own type.
        if (!component.empty() && !b->type().IsA(*TypeRegistry::Find(component))) continue;
        // The first match in component order wins, so a second behaviour with the same method is
        // not reached unless the component name rules out the first.
        if (const MethodInfo* m = b->type().FindMethod(method)) {
            if (mi) *mi = m;
            return b;
        }
    }
    return nullptr;
}

// The object argument a method takes: the referenced object itself, or its first component the
// method accepts (a binding names objects; methods often take one of their components).
Object* ObjectArgFor(const MethodInfo* m, GameObject* o) {
    // Without an acceptsObject test there is nothing to choose by, so the object is passed on as
    // it is.
    if (!o || !m || !m->acceptsObject) return o;
    if (m->acceptsObject(o)) return o;
    for (auto& c : o->components())
        if (m->acceptsObject(c.get())) return c.get();
    // Load treats this null as a wrong argument; Invoke passes it to the method as a null object.
    return nullptr;
}

}  // namespace

bool MethodBinding::Invoke() const {
    GameObject* g = target.get();
    if (!g) {
        LogError("binding '" + method + "': the target is missing");
        return false;
    }
    Behaviour* b = FindReceiver(g, component, method, nullptr);
    if (!b) {
        LogError(g->path() + ": no behaviour has method '" + method + "'");
        return false;
    }
    MethodArg a = arg;
    // The binding stores the object, so the component to pass is picked at each call, from the
    // components it has by then.
    if (objectArg) {
        const MethodInfo* m = nullptr;
        FindReceiver(g, component, method, &m);
        a = ObjectArgFor(m, argObject.get());
    }
    bool ok = true;
    World::Guard(b, method.c_str(), [&] { ok = b->CallMethod(method, a); });
    return ok;
}

void FieldCodec<MethodBinding>::Load(MethodBinding& b, const Json& j, LoadContext& c) {
    // Clears old values first, so a binding loaded twice keeps no argument from the earlier load.
    b = MethodBinding{};
    if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["method"].is_string()) {
        c.Fail("expected {\"target\": path, \"method\": name}");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "component" && it.key() != "arg")
            c.Fail("unknown key '" + it.key() + "' in a method binding");
    b.method = j["method"].get<std::string>();
    if (j.contains("component")) {
        if (!j["component"].is_string() || !TypeRegistry::Find(j["component"].get<std::string>())) {
            c.Fail("unknown component type in a method binding");
            return;
        }
        b.component = j["component"].get<std::string>();
    }
    RefTarget t = c.Resolve(j["target"]);
    if (!t.object) return;
    b.target = t.object;
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        // Integers are tested before numbers because is_number is true for both: 3 becomes an int,
        // 2.5 a float.
        if (a.is_boolean())
            b.arg = a.get<bool>();
        else if (a.is_number_integer())
            b.arg = a.get<int>();
        else if (a.is_number())
            b.arg = a.get<float>();
        else if (a.is_string())
            b.arg = a.get<std::string>();
        else if (a.is_object() && a.contains("ref")) {
            RefTarget r = c.Resolve(a["ref"]);
            if (!r.object) return;
            b.objectArg = true;
            b.argObject = r.object;
        } else {
            c.Fail("a binding argument is a number, true/false, a text or {\"ref\": path}");
            return;
        }
    }
    const MethodInfo* m = nullptr;
    // Needs the target, component and method set above; the method found also supplies the
    // argument type for the checks below.
    if (!FindReceiver(t.object, b.component, b.method, &m)) {
        c.Fail("no behaviour on '" + t.object->path() + "' has method '" + b.method + "'");
        return;
    }
    if (!ArgFits(m->arg, b.arg, b.objectArg)) {
        c.Fail("method '" + b.method + "' takes a different argument");
        return;
    }
    if (b.objectArg && !ObjectArgFor(m, b.argObject.get()))
        c.Fail("'" + b.argObject->path() + "' is not what method '" + b.method + "' takes");
}

void FieldCodec<MethodBinding>::Copy(MethodBinding& d, const MethodBinding& s, CloneContext& c) {
    // Copies everything, then points both references at what Remap gives for the copy; without
    // that they would still name the source's objects.
    d = s;
    d.target.reset(c.Remap(s.target.get()));
    d.argObject.reset(c.Remap(s.argObject.get()));
}

std::string FieldCodec<MethodBinding>::Text(const MethodBinding& b) {
    return (b.target ? b.target->path() : std::string("null")) + "." + b.method;
}

}  // namespace engine
