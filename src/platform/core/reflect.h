#pragma once
// One description per class: the fields scene data may set and the methods callable by name.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

using Json = nlohmann::json;
class GameObject;
class Component;
class Transform;
class Routine;

// Where a reference in a file points: an object, optionally one of its components by type name.
struct RefTarget {
    GameObject* object = nullptr;
    std::string component;
};

// Resolves references and records errors while one file is loaded.
class LoadContext {
  public:
    virtual ~LoadContext() = default;
    // Resolves a path or {"path":..., "component":...}; records an error and returns null on failure.
    virtual RefTarget Resolve(const Json& value) = 0;
    virtual void Fail(const std::string& message) = 0;
    // Field path being loaded ("levels[2].target"), kept by the loader for messages.
    std::vector<std::string> fieldStack;
    std::string fieldPath() const;
    // Content folder, for asset fields.
    std::string contentDir;
};

// Maps originals to copies while a tree is cloned.
class CloneContext {
  public:
    std::map<const Object*, Object*> map;
    template <class T>
    T* Remap(T* p) const {
        if (!p) return nullptr;
        auto it = map.find(static_cast<const Object*>(p));
        return it == map.end() ? p : static_cast<T*>(it->second);
    }
};

using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Object*>;
enum class ArgKind { None, Int, Float, Bool, String, Object };
// Whether a value given in data suits a method's argument (an int suits a float; object arguments are
// references, told apart by `objectArg`).
bool ArgFits(ArgKind k, const MethodArg& a, bool objectArg = false);

struct FieldInfo {
    std::string name;
    std::function<void(void*, const Json&, LoadContext&)> load;
    std::function<void(void*, const void*, CloneContext&)> copy;
    std::function<std::string(const void*)> text;
    // The objects a reference field (or list of them) points to; null for other fields.
    std::function<void(const void*, std::vector<const Object*>&)> targets;
    // The component writes the text it references from code (see TypeBuilder::setsText).
    bool setsText = false;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<bool(Object*)> acceptsObject;  // for ArgKind::Object
    std::function<void(void*, const MethodArg&)> call;
    std::function<Routine(void*, const MethodArg&)> routine;  // set for routines
    // The string argument is a key of the language files, not words (see TypeBuilder::takesTextKey).
    bool textKeyArg = false;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::function<std::unique_ptr<Component>()> create;  // null for abstract and plain records
    void* (*fromObject)(Object*) = nullptr;              // the declaring-class pointer of an object

    bool IsA(const TypeInfo& other) const;
    // Walk the base chain; `owner` receives the declaring type.
    const FieldInfo* FindField(const std::string& n, const TypeInfo** owner = nullptr) const;
    const MethodInfo* FindMethod(const std::string& n, const TypeInfo** owner = nullptr) const;
};

class TypeRegistry {
  public:
    static const TypeInfo* Find(const std::string& name);
    static void Add(const TypeInfo& t);
    static std::vector<const TypeInfo*> All();
};

// ---- Field codecs: how a field type loads from JSON, copies across a clone and prints. ----
template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
template <class T>
concept Record = requires {
    T::StaticType();
}
&&!std::is_base_of_v<Object, T>;
void LoadRecord(const TypeInfo& t, void* rec, const Json& j, LoadContext& c);
void CopyRecord(const TypeInfo& t, void* dst, const void* src, CloneContext& c);
std::string TextRecord(const TypeInfo& t, const void* rec);
std::string FloatText(double v);
// Whether an integer of the JSON fits T (the parser keeps any 64-bit integer).
template <class T>
bool FitsInteger(const Json& j) {
    if (j.is_number_unsigned())
        return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
    const int64_t v = j.get<int64_t>();
    if constexpr (std::is_signed_v<T>)
        return v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
               v <= static_cast<int64_t>(std::numeric_limits<T>::max());
    else
        return v >= 0 && static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<T>::max());
}
std::string RefText(const Object* o);
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_same_v<T, bool>>> {
    static void Load(T& v, const Json& j, LoadContext& c) {
        if (j.is_boolean())
            v = j.get<bool>();
        else
            c.Fail("expected true or false");
    }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
    static std::string Text(const T& v) { return v ? "true" : "false"; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Load(T& v, const Json& j, LoadContext& c) {
        if (!j.is_number_integer()) {
            c.Fail("expected an integer");
        } else if (!detail::FitsInteger<T>(j)) {
            c.Fail("integer out of range");
        } else {
            v = j.get<T>();
        }
    }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
    static std::string Text(const T& v) { return std::to_string(v); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Load(T& v, const Json& j, LoadContext& c) {
        if (!j.is_number()) {
            c.Fail("expected a number");
        } else if (const T x = j.get<T>(); !std::isfinite(x)) {
            c.Fail("number out of range");
        } else {
            v = x;
        }
    }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
    static std::string Text(const T& v) { return detail::FloatText(v); }
};

// Enums load from their integer value.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Load(T& v, const Json& j, LoadContext& c) {
        if (j.is_number_integer())
            v = static_cast<T>(j.get<int>());
        else
            c.Fail("expected an integer (enum value)");
    }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
    static std::string Text(const T& v) { return std::to_string(static_cast<int>(v)); }
};

template <>
struct FieldCodec<std::string> {
    static void Load(std::string& v, const Json& j, LoadContext& c) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            c.Fail("expected a string");
    }
    static void Copy(std::string& d, const std::string& s, CloneContext&) { d = s; }
    static std::string Text(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vector2> {
    static void Load(Vector2& v, const Json& j, LoadContext& c);
    static void Copy(Vector2& d, const Vector2& s, CloneContext&) { d = s; }
    static std::string Text(const Vector2& v);
};
template <>
struct FieldCodec<Vector3> {
    static void Load(Vector3& v, const Json& j, LoadContext& c);
    static void Copy(Vector3& d, const Vector3& s, CloneContext&) { d = s; }
    static std::string Text(const Vector3& v);
};
template <>
struct FieldCodec<Color> {
    static void Load(Color& v, const Json& j, LoadContext& c);  // [r,g,b,a] 0..1 or "#rrggbb[aa]"
    static void Copy(Color& d, const Color& s, CloneContext&) { d = s; }
    static std::string Text(const Color& v);
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static void Load(std::vector<E>& v, const Json& j, LoadContext& c) {
        if (!j.is_array()) {
            c.Fail("expected a list");
            return;
        }
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            c.fieldStack.push_back("[" + std::to_string(i) + "]");
            FieldCodec<E>::Load(v[i], j[i], c);
            c.fieldStack.pop_back();
        }
    }
    static void Copy(std::vector<E>& d, const std::vector<E>& s, CloneContext& c) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<E>::Copy(d[i], s[i], c);
    }
    static void Targets(const std::vector<E>& v, std::vector<const Object*>& out) requires
        requires(const E& e) {
        FieldCodec<E>::Targets(e, out);
    }
    {
        for (const E& e : v) FieldCodec<E>::Targets(e, out);
    }
    static std::string Text(const std::vector<E>& v) {
        std::string r = "[";
        for (size_t i = 0; i < v.size(); ++i) r += (i ? ", " : "") + FieldCodec<E>::Text(v[i]);
        return r + "]";
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<detail::Record<T>>> {
    static void Load(T& v, const Json& j, LoadContext& c) { detail::LoadRecord(T::StaticType(), &v, j, c); }
    static void Copy(T& d, const T& s, CloneContext& c) { detail::CopyRecord(T::StaticType(), &d, &s, c); }
    static std::string Text(const T& v) { return detail::TextRecord(T::StaticType(), &v); }
};

// References: GameObject, Transform or a component type; resolved by path when the file loads.
namespace detail {
Object* ResolveRefTarget(const RefTarget& t, const TypeInfo* want, bool wantGameObject, bool wantTransform,
                         const std::function<bool(Object*)>& accepts, LoadContext& c);
}
template <class T>
struct FieldCodec<Ref<T>> {
    static void Load(Ref<T>& r, const Json& j, LoadContext& c) {
        const char* keep = r.fieldName();
        r = nullptr;
        r.setFieldName(keep);
        if (j.is_null()) return;
        RefTarget t = c.Resolve(j);
        if (!t.object) return;
        Object* o = detail::ResolveRefTarget(
            t, nullptr, std::is_same_v<T, GameObject>, std::is_same_v<T, Transform>,
            [](Object* x) { return dynamic_cast<T*>(x) != nullptr; }, c);
        if (o) {
            r.reset(dynamic_cast<T*>(o));
            r.setFieldName(keep);
        }
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& c) {
        d.reset(c.Remap(s.get()));
        d.setFieldName(s.fieldName());
    }
    static std::string Text(const Ref<T>& r) { return detail::RefText(r.get()); }
    static void Targets(const Ref<T>& r, std::vector<const Object*>& out) {
        if (const T* p = r.get()) out.push_back(p);
    }
};

// ---- Method argument conversion ----
namespace detail {
template <class A>
struct ArgTraits;
template <>
struct ArgTraits<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int Get(const MethodArg& a) { return std::holds_alternative<int>(a) ? std::get<int>(a) : 0; }
};
template <>
struct ArgTraits<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float Get(const MethodArg& a) {
        if (std::holds_alternative<float>(a)) return std::get<float>(a);
        if (std::holds_alternative<int>(a)) return static_cast<float>(std::get<int>(a));
        return 0.f;
    }
};
template <>
struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool Get(const MethodArg& a) { return std::holds_alternative<bool>(a) && std::get<bool>(a); }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::string Get(const MethodArg& a) {
        return std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string();
    }
};
template <>
struct ArgTraits<const std::string&> : ArgTraits<std::string> {};
template <class P>
struct ArgTraits<P*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static P* Get(const MethodArg& a) {
        return std::holds_alternative<Object*>(a) ? dynamic_cast<P*>(std::get<Object*>(a)) : nullptr;
    }
};
}  // namespace detail

template <class C>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& t) : t_(t) {}

    template <class M, class F>
    TypeBuilder& field(const char* name, F M::*member) {
        static_assert(std::is_base_of_v<M, C> || std::is_same_v<M, C>);
        FieldInfo f;
        f.name = name;
        f.load = [member, name](void* p, const Json& j, LoadContext& c) {
            F& v = static_cast<C*>(p)->*member;
            if constexpr (requires { v.setFieldName(name); })
                v.setFieldName(name);
            else
                (void)name;
            FieldCodec<F>::Load(v, j, c);
        };
        f.copy = [member](void* d, const void* s, CloneContext& c) {
            FieldCodec<F>::Copy(static_cast<C*>(d)->*member, static_cast<const C*>(s)->*member, c);
        };
        f.text = [member](const void* p) { return FieldCodec<F>::Text(static_cast<const C*>(p)->*member); };
        if constexpr (requires(const F& v, std::vector<const Object*>& out) {
                          FieldCodec<F>::Targets(v, out);
                      })
            f.targets = [member](const void* p, std::vector<const Object*>& out) {
                FieldCodec<F>::Targets(static_cast<const C*>(p)->*member, out);
            };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    // Marks the reference field just described as one whose text the component writes from code, so the
    // content checker accepts the texts it points to as set by code. Only reference fields qualify.
    TypeBuilder& setsText() {
        if (t_.fields.empty() || !t_.fields.back().targets)
            throw std::logic_error(t_.name + ": setsText() must follow a reference field");
        t_.fields.back().setsText = true;
        return *this;
    }

    // Marks the method just described as one whose string argument is a key of the language files that
    // it shows in the player's language, so the content checker checks the keys that bindings pass.
    TypeBuilder& takesTextKey() {
        if (t_.methods.empty() || t_.methods.back().arg != ArgKind::String)
            throw std::logic_error(t_.name + ": takesTextKey() must follow a method with a string argument");
        t_.methods.back().textKeyArg = true;
        return *this;
    }

    // A field read and written through accessors (e.g. `enabled`).
    template <class F>
    TypeBuilder& property(const char* name, std::function<F(const C&)> get, std::function<void(C&, F)> set) {
        FieldInfo f;
        f.name = name;
        f.load = [get, set](void* p, const Json& j, LoadContext& c) {
            F v = get(*static_cast<C*>(p));
            FieldCodec<F>::Load(v, j, c);
            set(*static_cast<C*>(p), v);
        };
        f.copy = [get, set](void* d, const void* s, CloneContext&) {
            set(*static_cast<C*>(d), get(*static_cast<const C*>(s)));
        };
        f.text = [get](const void* p) { return FieldCodec<F>::Text(get(*static_cast<const C*>(p))); };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    template <class M, class R>
    TypeBuilder& method(const char* name, R (M::*fn)()) {
        MethodInfo m;
        m.name = name;
        if constexpr (std::is_same_v<R, Routine>)
            m.routine = [fn](void* p, const MethodArg&) { return (static_cast<C*>(p)->*fn)(); };
        else
            m.call = [fn](void* p, const MethodArg&) { (static_cast<C*>(p)->*fn)(); };
        t_.methods.push_back(std::move(m));
        return *this;
    }

    template <class M, class R, class A>
    TypeBuilder& method(const char* name, R (M::*fn)(A)) {
        using Arg = detail::ArgTraits<A>;
        MethodInfo m;
        m.name = name;
        m.arg = Arg::kind;
        if constexpr (Arg::kind == ArgKind::Object)
            m.acceptsObject = [](Object* o) {
                return dynamic_cast<std::remove_pointer_t<std::remove_cvref_t<A>>*>(o) != nullptr;
            };
        if constexpr (std::is_same_v<R, Routine>)
            m.routine = [fn](void* p, const MethodArg& a) { return (static_cast<C*>(p)->*fn)(Arg::Get(a)); };
        else
            m.call = [fn](void* p, const MethodArg& a) { (static_cast<C*>(p)->*fn)(Arg::Get(a)); };
        t_.methods.push_back(std::move(m));
        return *this;
    }

  private:
    TypeInfo& t_;
};

namespace detail {
template <class C>
const TypeInfo& BuildType(const char* name) {
    static TypeInfo t;
    t.name = name;
    if constexpr (requires { C::Super::StaticType(); }) t.base = &C::Super::StaticType();
    if constexpr (std::is_base_of_v<Object, C>) {
        t.fromObject = [](Object* o) -> void* { return static_cast<C*>(o); };
        t.isComponent = std::is_base_of_v<Component, C>;
        if constexpr (std::is_base_of_v<Component, C> && !std::is_abstract_v<C> &&
                      std::is_default_constructible_v<C>)
            t.create = [] { return std::unique_ptr<Component>(new C()); };
    }
    TypeBuilder<C> b(t);
    if constexpr (requires(TypeBuilder<C> & tb) { C::Describe(tb); }) C::Describe(b);
    TypeRegistry::Add(t);
    return t;
}
struct AutoRegister {
    explicit AutoRegister(const TypeInfo& (*f)()) { f(); }
};
}  // namespace detail

}  // namespace engine

// In a class body: declares the class's description hooks. Base is the described base class.
#define TM_OBJECT(Cls, BaseCls)                       \
  public:                                             \
    using Super = BaseCls;                            \
    using Self = Cls;                                 \
    static const ::engine::TypeInfo& StaticType();    \
    const ::engine::TypeInfo& type() const override { \
        return StaticType();                          \
    }                                                 \
                                                      \
  public:

// In a plain record's body (level tables and the like).
#define TM_RECORD(Cls)                             \
  public:                                          \
    static const ::engine::TypeInfo& StaticType(); \
                                                   \
  public:

// In the .cpp, inside the class's namespace: registers the description at start-up.
#define TM_REGISTER(Cls)                                                             \
    const ::engine::TypeInfo& Cls::StaticType() {                                    \
        static const ::engine::TypeInfo& t = ::engine::detail::BuildType<Cls>(#Cls); \
        return t;                                                                    \
    }                                                                                \
    namespace {                                                                      \
    const ::engine::detail::AutoRegister tm_autoregister_##Cls(&Cls::StaticType);    \
    }
