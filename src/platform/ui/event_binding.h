#pragma once
// A call by method name for events that carry a value (a slider's value, a field's text, a list's
// choice): the method takes that value, or no argument at all. Checked when the scene loads.
#include <string>
#include <vector>

#include "platform/core/gameobject.h"

namespace engine {

namespace detail {
// The behaviour of `g` (restricted to the `component` type when given) that has `method`.
Behaviour* FindMethodOwner(GameObject* g, const std::string& component, const std::string& method,
                           const MethodInfo** info);
bool CallEventMethod(GameObject* target, const std::string& component, const std::string& method,
                     const MethodArg& value);
void LoadEventBinding(GameObject*& target, std::string& component, std::string& method, ArgKind valueKind,
                      const Json& j, LoadContext& c);
}  // namespace detail

template <class A>
struct EventBinding {
    Ref<GameObject> target;
    std::string component;  // optional: the component type that has the method
    std::string method;

    // Calls the method with `value` (or without it, for a method that takes none); false when it failed.
    bool Invoke(const A& value) const {
        return detail::CallEventMethod(target.get(), component, method, MethodArg(value));
    }
};

// Calls every binding with the value.
template <class A>
void InvokeAll(const std::vector<EventBinding<A>>& list, const A& value) {
    for (const EventBinding<A>& b : list) b.Invoke(value);
}

template <class A>
struct FieldCodec<EventBinding<A>> {
    // {"target": "Path", "method": "Name", "component": "Type"?}
    static void Load(EventBinding<A>& b, const Json& j, LoadContext& c) {
        b = EventBinding<A>{};
        GameObject* t = nullptr;
        detail::LoadEventBinding(t, b.component, b.method, detail::ArgTraits<A>::kind, j, c);
        b.target.reset(t);
    }
    static void Copy(EventBinding<A>& d, const EventBinding<A>& s, CloneContext& c) {
        d = s;
        d.target.reset(c.Remap(s.target.get()));
    }
    static std::string Text(const EventBinding<A>& b) {
        return (b.target ? b.target->path() : std::string("null")) + "." + b.method;
    }
};

}  // namespace engine
