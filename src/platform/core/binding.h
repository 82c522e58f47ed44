#pragma once
// A call by method name set in scene data: buttons, animation events and the like.
#include <string>

#include "platform/core/gameobject.h"

namespace engine {

struct MethodBinding {
    Ref<GameObject> target;
    std::string component;  // optional: the component type that has the method
    std::string method;
    MethodArg arg;           // as given in the data ({"int": 3} style is not needed: a JSON value)
    bool objectArg = false;  // the argument is an object reference (kept in `argObject`)
    Ref<GameObject> argObject;

    // Calls the method on the first matching behaviour of the target; false (and a log line) when none has
    // it.
    bool Invoke() const;
};

template <>
struct FieldCodec<MethodBinding> {
    // {"target": "Path", "method": "Name", "component": "Type"?, "arg": 3 | 1.5 | true | "text" | {"ref":
    // "Path"}}
    static void Load(MethodBinding& b, const Json& j, LoadContext& c);
    static void Copy(MethodBinding& d, const MethodBinding& s, CloneContext& c);
    static std::string Text(const MethodBinding& b);
};

}  // namespace engine
