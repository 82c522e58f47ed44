/*
 * Loads, copies and prints records by walking the field tables of their TypeInfo, and keeps the
 * registry that finds a type by name. LoadRecord matches each JSON key to a field and lets that
 * field's own function read the value. The codecs at the end do this for vectors and colours.
 * Problems are reported through the LoadContext, whose stack of field names says where in the data
 * the loader stands.
 */
#include "platform/core/reflect.h"

#include <charconv>
#include <cstdio>
#include <unordered_map>

#include "platform/core/gameobject.h"

namespace engine {

namespace {
std::unordered_map<std::string, const TypeInfo*>& Types() {
    // Built on first use, so a registration that runs during static initialisation in another
    // source file still finds a live map.
    static std::unordered_map<std::string, const TypeInfo*> m;
    return m;
}
}  // namespace

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}
void TypeRegistry::Add(const TypeInfo& t) {
    // Keeps the address, so t must outlive the registry's use. A second type of the same name
    // replaces the first.
    Types()[t.name] = &t;
}
// The order is that of a hash map, so callers that need a stable order must sort.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> r;
    for (auto& [n, t] : Types()) r.push_back(t);
    return r;
}

// An int is accepted where a float is wanted, but not the reverse. None demands that there is
// neither a value nor an object.
bool ArgFits(ArgKind k, const MethodArg& a, bool objectArg) {
    switch (k) {
        case ArgKind::None:
            return std::holds_alternative<std::monostate>(a) && !objectArg;
        case ArgKind::Int:
            return std::holds_alternative<int>(a);
        case ArgKind::Float:
            return std::holds_alternative<float>(a) || std::holds_alternative<int>(a);
        case ArgKind::Bool:
            return std::holds_alternative<bool>(a);
        case ArgKind::String:
            return std::holds_alternative<std::string>(a);
        case ArgKind::Object:
            return objectArg;
    }
    return false;
}

// Types are compared by address, so each type needs a single TypeInfo. A type counts as its own
// kind.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Searches from the derived type towards its bases, so a derived field hides a base field of the
// same name. The owner is written only on a hit.
const FieldInfo* TypeInfo::FindField(const std::string& n, const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) {
                if (owner) *owner = t;
                return &f;
            }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n, const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == n) {
                if (owner) *owner = t;
                return &m;
            }
    return nullptr;
}

// Index entries start with a bracket and take no dot before them: "items", "[2]" and "x" become
// items[2].x.
std::string LoadContext::fieldPath() const {
    std::string r;
    for (auto& s : fieldStack) {
        if (!r.empty() && s[0] != '[') r += '.';
        r += s;
    }
    return r;
}

namespace detail {

// Goes by the keys present in the JSON, so a field that is not mentioned keeps the value the
// record already had.
void LoadRecord(const TypeInfo& t, void* rec, const Json& j, LoadContext& c) {
    if (!j.is_object()) {
        c.Fail("expected an object of type " + t.name);
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = t.FindField(it.key());
        // Pushed before the lookup result is tested, so the path is in place for an unknown field
        // as well.
        c.fieldStack.push_back(it.key());
        if (!f)
            c.Fail("unknown field of " + t.name);
        else
            f->load(rec, it.value(), c);
        // Balances the push above; without it later paths would carry the names of finished
        // fields.
        c.fieldStack.pop_back();
    }
}

// Walks the base types too, so inherited fields are copied along with the type's own.
void CopyRecord(const TypeInfo& t, void* dst, const void* src, CloneContext& c) {
    for (const TypeInfo* ti = &t; ti; ti = ti->base)
        for (auto& f : ti->fields) f.copy(dst, src, c);
}

// Lists only the type's own fields; unlike CopyRecord it does not follow the bases.
std::string TextRecord(const TypeInfo& t, const void* rec) {
    std::string r = "{";
    bool first = true;
    for (auto& f : t.fields) {
        r += (first ? "" : ", ") + f.name + ": " + f.text(rec);
        first = false;
    }
    return r + "}";
}

std::string FloatText(double v) {
    char buf[64];
    // Narrowed to float to get the shortest text that reads back as the same float: 0.1f gives
    // "0.1", where the double would give 0.10000000149011612.
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    return std::string(buf, res.ptr);
}

std::string RefText(const Object* o) {
    return o ? o->path() : "null";
}

// Turns a named target into the object a field can hold. The target's object must not be null, as
// it is used unchecked.
Object* ResolveRefTarget(const RefTarget& t, const TypeInfo*, bool wantGameObject, bool wantTransform,
                         const std::function<bool(Object*)>& accepts, LoadContext& c) {
    GameObject* g = t.object;
    if (wantGameObject) {
        if (!t.component.empty()) c.Fail("a GameObject reference cannot name a component");
        return g;
    }
    // Without a component name the transform is taken directly, with no search.
    if (wantTransform && t.component.empty()) return g->transform();
    // The first component that passes wins, so with several of a type their order on the object
    // decides. A given name must equal the type's name exactly; a base type's name does not match.
    for (auto& comp : g->components()) {
        if (!t.component.empty() && comp->type().name != t.component) continue;
        if (accepts(comp.get())) return comp.get();
    }
    c.Fail("object '" + g->path() + "' has no component of the referenced type" +
           (t.component.empty() ? std::string() : " '" + t.component + "'"));
    return nullptr;
}

}  // namespace detail

namespace {
// On false, n may be unset and out partly filled, so callers must use neither. The caller's array
// must hold maxN floats.
bool ReadFloats(const Json& j, float* out, size_t minN, size_t maxN, size_t& n) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    n = j.size();
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

void FieldCodec<Vector2>::Load(Vector2& v, const Json& j, LoadContext& c) {
    float f[2];
    size_t n;
    // On failure v is left as it was.
    if (!ReadFloats(j, f, 2, 2, n)) return c.Fail("expected [x, y]");
    v = {f[0], f[1]};
}
std::string FieldCodec<Vector2>::Text(const Vector2& v) {
    return "(" + detail::FloatText(v.x) + ", " + detail::FloatText(v.y) + ")";
}

void FieldCodec<Vector3>::Load(Vector3& v, const Json& j, LoadContext& c) {
    // The third entry stays 0 when the JSON gives only [x, y].
    float f[3] = {0, 0, 0};
    size_t n;
    if (!ReadFloats(j, f, 2, 3, n)) return c.Fail("expected [x, y] or [x, y, z]");
    v = {f[0], f[1], f[2]};
}
std::string FieldCodec<Vector3>::Text(const Vector3& v) {
    return "(" + detail::FloatText(v.x) + ", " + detail::FloatText(v.y) + ", " + detail::FloatText(v.z) + ")";
}

void FieldCodec<Color>::Load(Color& v, const Json& j, LoadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is tied to the number of pairs, so "#rrggbb" must yield 3 and "#rrggbbaa" 4;
        // eight characters fit neither.
        bool ok = s.size() >= 7 && s[0] == '#' &&
                  ((s.size() == 7 && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) ||
                   (s.size() == 9 && std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4));
        if (!ok) return c.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        // Bytes are scaled to 0..1: "#ff8000" gives 1, about 0.502 and 0, with the alpha preset of
        // 255 giving 1.
        v = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
        return;
    }
    // The last entry makes a three-number colour opaque. Numbers in an array are taken as they
    // are, neither divided by 255 nor clamped.
    float f[4] = {1, 1, 1, 1};
    size_t n;
    if (!ReadFloats(j, f, 3, 4, n)) return c.Fail("expected [r, g, b, a] or \"#rrggbb\"");
    v = {f[0], f[1], f[2], f[3]};
}
std::string FieldCodec<Color>::Text(const Color& v) {
    return "(" + detail::FloatText(v.r) + ", " + detail::FloatText(v.g) + ", " + detail::FloatText(v.b) +
           ", " + detail::FloatText(v.a) + ")";
}

}  // namespace engine
