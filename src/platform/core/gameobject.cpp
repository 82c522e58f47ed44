// The object model: objects, components, behaviours and game objects, and the object functions
// (Destroy, DontDestroyOnLoad, FindObjectsOfType). The transform tree is in transform.cpp.
#include "platform/core/gameobject.h"

#include <algorithm>
#include <atomic>

#include "platform/base/log.h"
#include "platform/core/world.h"

namespace engine {

namespace {
// Atomic, so objects created on different threads still get distinct ids; the first id is 1.
std::atomic<std::uint64_t> g_nextId{1};
}  // namespace

Object::Object() : life_(std::make_shared<LifeToken>()), id_(g_nextId++) {}
Object::~Object() {
    // The token is shared and outlives the object, so holders of a raw pointer can ask it whether
    // the pointer is still good.
    life_->alive = false;
}

// ---------------- Component ----------------
TM_REGISTER(Component)
Transform* Component::transform() const {
    // go_ is null until AddComponent sets it, which includes the component's own constructor.
    return go_ ? go_->transform() : nullptr;
}
std::string Component::path() const {
    // Gives, for example, "Canvas/Play:Button", with "?" for the object while the component is
    // unattached.
    return (go_ ? go_->path() : std::string("?")) + ":" + type().name;
}
std::string Component::name() const {
    return go_ ? go_->name() : std::string();
}
const std::string& Component::tag() const {
    // Needs an attached component: it returns a reference and, unlike name(), has no fallback
    // value.
    return go_->tag();
}
bool Component::CompareTag(const std::string& t) const {
    return go_ && go_->CompareTag(t);
}

// ---------------- Behaviour ----------------
TM_REGISTER(Behaviour)
void Behaviour::Describe(TypeBuilder<Behaviour>& t) {
    // Described as a getter and setter pair, so writes made through the description go through
    // SetEnabled and reach the world.
    t.property<bool>(
        "enabled", [](const Behaviour& b) { return b.enabled(); },
        [](Behaviour& b, bool v) { b.SetEnabled(v); });
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Until the object is registered only the flag changes and the world is not told.
    if (gameObject() && gameObject()->registered_) World::Get().OnEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::Invoke(const std::string& m, float delay) {
    // The -1 stands where InvokeRepeating passes its interval: this call does not repeat.
    World::Get().scheduler().Invoke(this, m, delay, -1);
}
void Behaviour::InvokeRepeating(const std::string& m, float first, float interval) {
    World::Get().scheduler().Invoke(this, m, first, interval);
}
void Behaviour::CancelInvoke() {
    // A null name means every pending call of this behaviour; the overload below passes the
    // address of one name.
    World::Get().scheduler().CancelInvoke(this, nullptr);
}
void Behaviour::CancelInvoke(const std::string& m) {
    World::Get().scheduler().CancelInvoke(this, &m);
}
bool Behaviour::IsInvoking() const {
    return World::Get().scheduler().IsInvoking(this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& m) const {
    return World::Get().scheduler().IsInvoking(this, &m);
}

bool Behaviour::CallMethod(const std::string& method, const MethodArg& arg) {
    const TypeInfo* owner = nullptr;
    // `owner` receives the type that declares the method, which may be a base. The method takes a
    // void*, so `self` has to be converted to exactly that type first.
    const MethodInfo* m = type().FindMethod(method, &owner);
    if (!m) {
        LogError(path() + ": no method '" + method + "'");
        return false;
    }
    void* self = owner->fromObject(this);
    // A routine is only started here, and true does not mean that it has finished. It is filed
    // under the method name, so StopCoroutine(method) can find it.
    if (m->routine)
        World::Get().scheduler().StartRoutine(this, m->routine(self, arg), method);
    else
        m->call(self, arg);
    return true;
}

Coroutine Behaviour::StartCoroutine(Routine r) {
    // Started without a name, so stop it through the returned handle or with StopAllCoroutines.
    return World::Get().scheduler().StartRoutine(this, std::move(r), "");
}
Coroutine Behaviour::StartCoroutine(const std::string& method, const MethodArg& arg) {
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = type().FindMethod(method, &owner);
    // Stricter than CallMethod: a plain method is refused as well, and the caller gets an empty
    // handle.
    if (!m || !m->routine) {
        LogError(path() + ": no routine '" + method + "'");
        return {};
    }
    return World::Get().scheduler().StartRoutine(this, m->routine(owner->fromObject(this), arg), method);
}
void Behaviour::StopCoroutine(Coroutine c) {
    World::Get().scheduler().StopRoutine(c.id);
}
void Behaviour::StopCoroutine(const std::string& m) {
    World::Get().scheduler().StopRoutines(this, &m);
}
void Behaviour::StopAllCoroutines() {
    World::Get().scheduler().StopRoutines(this, nullptr);
}

// ---------------- GameObject ----------------
TM_REGISTER(GameObject)
void GameObject::Describe(TypeBuilder<GameObject>&) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name) {
    World& w = World::Get();
    GameObject* g = w.NewObject(name, w.activeSceneId);
    w.Activate(g);
    return g;
}

std::string GameObject::path() const {
    std::string p = name_;
    // Built from the leaf upwards by prepending: "Title", then "Popup/Title", then
    // "Canvas/Popup/Title".
    for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name_ + "/" + p;
    return p;
}

void GameObject::SetActive(bool active) {
    // Compares the object's own flag, not the state in the hierarchy, so it can be switched while
    // a parent is inactive.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (registered_) World::Get().OnActiveChanged(this);
}

Component* GameObject::AddComponent(const TypeInfo& t) {
    if (!t.create) {
        LogError(path() + ": cannot add component type '" + t.name + "'");
        return nullptr;
    }
    std::unique_ptr<Component> c = t.create();
    // The owner is set and the component stored before registration, because its Awake may run
    // there and look for its object or its siblings.
    c->go_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (registered_) {
        // The token is copied first: if Awake destroys the component, `raw` dangles and only the
        // token can still be asked.
        auto life = raw->life();
        World::Get().RegisterComponent(raw);
        if (!life->alive) return nullptr;  // its Awake destroyed it
    }
    return raw;
}

Component* GameObject::GetComponent(const std::string& typeName) const {
    // An unknown type name gives null without a log line. A match includes derived types, and the
    // first in the order of adding wins.
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t) return nullptr;
    for (auto& c : components_)
        if (c->type().IsA(*t)) return c.get();
    return nullptr;
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
    World& w = World::Get();
    size_t slash = nameOrPath.find('/');
    if (slash == std::string::npos) {
        // A bare name is matched at any depth, by a scan of all objects; the first active one in
        // list order wins. Slots of destroyed objects are null.
        for (auto& o : w.objects())
            if (o && !o->isTemplate() && o->activeInHierarchy_ && o->name_ == nameOrPath) return o.get();
        return nullptr;
    }
    // Only the first slash splits: "Canvas/Popup/Title" gives the root "Canvas" and the rest
    // "Popup/Title".
    std::string rootName = nameOrPath.substr(0, slash);
    std::string rest = nameOrPath.substr(slash + 1);
    // The active scene is searched first, so its object wins over a persistent one with the same
    // path.
    for (int sid : {w.activeSceneId, World::kPersistentScene}) {
        for (GameObject* r : w.Roots(sid)) {
            if (r->name_ != rootName) continue;
            Transform* t = r->transform()->Find(rest);
            // A missing or inactive match does not end the search, as another root may have the
            // same name.
            if (t && t->gameObject()->activeInHierarchy_) return t->gameObject();
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> r;
    for (auto& o : World::Get().objects())
        if (o && !o->isTemplate() && o->activeInHierarchy_ && o->tag_ == tag) r.push_back(o.get());
    return r;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    // Collects every match just to return the first, so avoid calling it each frame in a large
    // scene.
    auto v = FindGameObjectsWithTag(tag);
    return v.empty() ? nullptr : v.front();
}

// ---------------- free functions ----------------
void Destroy(Object* o, float delay) {
    if (o) World::Get().Destroy(o, delay);
}
void DestroyImmediate(Object* o) {
    if (o) World::Get().DestroyImmediate(o);
}
void DontDestroyOnLoad(Object* o) {
    if (!o) return;
    GameObject* g = dynamic_cast<GameObject*>(o);
    // A component stands for its game object, as it cannot outlive that object by itself.
    if (!g)
        if (auto* c = dynamic_cast<Component*>(o)) g = c->gameObject();
    if (g) World::Get().DontDestroyOnLoad(g);
}

std::vector<Component*> FindComponentsOfType(const TypeInfo& t, bool includeInactive) {
    std::vector<Component*> r;
    for (auto& o : World::Get().objects()) {
        // includeInactive concerns the game object only: a disabled behaviour on an active object
        // is returned either way.
        if (!o || o->isTemplate() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (auto& c : o->components())
            if (c->type().IsA(t)) r.push_back(c.get());
    }
    return r;
}

}  // namespace engine
