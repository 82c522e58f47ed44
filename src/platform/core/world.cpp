#include "platform/core/world.h"

#include <algorithm>
#include <atomic>

#include "platform/base/log.h"
#include "platform/core/time.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
constexpr double kTimeEps = 1e-9;
}  // namespace

namespace detail {
double GameTimeNow() {
    return Time::timeD;
}
double RealTimeNow() {
    return Time::realtimeD;
}
}  // namespace detail

Object::Object() : life_(std::make_shared<LifeToken>()), id_(g_nextId++) {}
Object::~Object() {
    life_->alive = false;
}

// ---------------- Component ----------------
TM_REGISTER(Component)
Transform* Component::transform() const {
    return go_ ? go_->transform() : nullptr;
}
std::string Component::path() const {
    return (go_ ? go_->path() : std::string("?")) + ":" + type().name;
}
std::string Component::name() const {
    return go_ ? go_->name() : std::string();
}
const std::string& Component::tag() const {
    return go_->tag();
}
bool Component::CompareTag(const std::string& t) const {
    return go_ && go_->CompareTag(t);
}

// ---------------- Transform ----------------
TM_REGISTER(Transform)
void Transform::Describe(TypeBuilder<Transform>& t) {
    t.field("localPosition", &Transform::localPosition)
        .field("localEulerAngles", &Transform::localEulerAngles)
        .field("localScale", &Transform::localScale);
}

Transform* Transform::GetChild(int i) const {
    return (i >= 0 && i < childCount()) ? children_[static_cast<size_t>(i)] : nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = World::Get().Roots(gameObject()->sceneId());
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == gameObject()) return static_cast<int>(i);
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    i = std::clamp(i, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + i, this);
}
void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform* Transform::Find(const std::string& rel) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= rel.size()) {
        size_t slash = rel.find('/', start);
        std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

Affine Transform::localToWorld() const {
    Affine local = Affine::TRS(localPosition, localEulerAngles, localScale);
    return parent_ ? parent_->localToWorld() * local : local;
}

void Transform::SetPosition(Vector3 p) {
    localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Vector3 Transform::eulerAngles() const {
    Vector3 e = localEulerAngles;
    for (const Transform* p = parent_; p; p = p->parent_) e += p->localEulerAngles;
    return e;
}

void Transform::SetEulerAngles(Vector3 e) {
    localEulerAngles = parent_ ? e - parent_->eulerAngles() : e;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale);
    return s;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_ || p == this || (p && p->IsChildOf(this))) return;
    Vector3 wp = position(), we = eulerAngles(), ws = lossyScale();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::find(s.begin(), s.end(), this));
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    GameObject* go = gameObject();
    if (p && go->sceneId_ != p->gameObject()->sceneId_ && !go->isTemplate()) {
        // A child belongs to its parent's scene (a persistent parent keeps it alive too).
        std::vector<Transform*> stack{this};
        int sid = p->gameObject()->sceneId_;
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->sceneId_ = sid;
            for (Transform* c : t->children_) stack.push_back(c);
        }
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetEulerAngles(we);
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        localScale = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
    }
    if (go->registered_) World::Get().OnActiveChanged(go);
}

// ---------------- Behaviour ----------------
TM_REGISTER(Behaviour)
void Behaviour::Describe(TypeBuilder<Behaviour>& t) {
    t.property<bool>(
        "enabled", [](const Behaviour& b) { return b.enabled(); },
        [](Behaviour& b, bool v) { b.SetEnabled(v); });
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (gameObject() && gameObject()->registered_) World::Get().OnEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::Invoke(const std::string& m, float delay) {
    World::Get().Invoke(this, m, delay, -1);
}
void Behaviour::InvokeRepeating(const std::string& m, float first, float interval) {
    World::Get().Invoke(this, m, first, interval);
}
void Behaviour::CancelInvoke() {
    World::Get().CancelInvoke(this, nullptr);
}
void Behaviour::CancelInvoke(const std::string& m) {
    World::Get().CancelInvoke(this, &m);
}
bool Behaviour::IsInvoking() const {
    return World::Get().IsInvoking(this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& m) const {
    return World::Get().IsInvoking(this, &m);
}

bool Behaviour::CallMethod(const std::string& method, const MethodArg& arg) {
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = type().FindMethod(method, &owner);
    if (!m) {
        LogError(path() + ": no method '" + method + "'");
        return false;
    }
    void* self = owner->fromObject(this);
    if (m->routine)
        World::Get().StartRoutine(this, m->routine(self, arg), method);
    else
        m->call(self, arg);
    return true;
}

Coroutine Behaviour::StartCoroutine(Routine r) {
    return World::Get().StartRoutine(this, std::move(r), "");
}
Coroutine Behaviour::StartCoroutine(const std::string& method, const MethodArg& arg) {
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = type().FindMethod(method, &owner);
    if (!m || !m->routine) {
        LogError(path() + ": no routine '" + method + "'");
        return {};
    }
    return World::Get().StartRoutine(this, m->routine(owner->fromObject(this), arg), method);
}
void Behaviour::StopCoroutine(Coroutine c) {
    World::Get().StopRoutine(c.id);
}
void Behaviour::StopCoroutine(const std::string& m) {
    World::Get().StopRoutines(this, &m);
}
void Behaviour::StopAllCoroutines() {
    World::Get().StopRoutines(this, nullptr);
}

bool Coroutine::await_ready() const noexcept {
    return !World::Get().RoutineRunning(id);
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
    for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name_ + "/" + p;
    return p;
}

void GameObject::SetActive(bool active) {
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
    c->go_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (registered_) {
        auto life = raw->life();
        World::Get().RegisterComponent(raw);
        if (!life->alive) return nullptr;  // its Awake destroyed it
    }
    return raw;
}

Component* GameObject::GetComponent(const std::string& typeName) const {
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
        for (auto& o : w.objects())
            if (o && !o->isTemplate() && o->activeInHierarchy_ && o->name_ == nameOrPath) return o.get();
        return nullptr;
    }
    std::string rootName = nameOrPath.substr(0, slash);
    std::string rest = nameOrPath.substr(slash + 1);
    for (int sid : {w.activeSceneId, World::kPersistentScene}) {
        for (GameObject* r : w.Roots(sid)) {
            if (r->name_ != rootName) continue;
            Transform* t = r->transform()->Find(rest);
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
    if (!g)
        if (auto* c = dynamic_cast<Component*>(o)) g = c->gameObject();
    if (g) World::Get().DontDestroyOnLoad(g);
}

std::vector<Component*> FindComponentsOfType(const TypeInfo& t, bool includeInactive) {
    std::vector<Component*> r;
    for (auto& o : World::Get().objects()) {
        if (!o || o->isTemplate() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (auto& c : o->components())
            if (c->type().IsA(t)) r.push_back(c.get());
    }
    return r;
}

// ---------------- World ----------------
namespace {
World* g_world = nullptr;
}

World& World::Get() {
    if (!g_world) g_world = new World();
    return *g_world;
}

void World::Reset() {
    if (g_world) {
        World& w = *g_world;
        for (auto& r : w.routines_)
            if (r.handle) r.handle.destroy();
        w.routines_.clear();
        w.invokes_.clear();
        // Free objects without callbacks: a reset is not a scene change.
        for (auto& o : w.objects_)
            if (o) {
                for (auto& c : o->components_) c->life()->alive = false;
                o->life()->alive = false;
            }
        w.objects_.clear();
        delete g_world;
        g_world = nullptr;
    }
    Time::Reset();
}

void World::AddHook(Phase p, std::function<void()> fn) {
    hooks_[static_cast<int>(p)].push_back(std::move(fn));
}

void World::Guard(const Object* where, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogError((where && where->alive() ? where->path() : std::string("(destroyed)")) + " " + what + ": " +
                 e.what());
    } catch (...) {
        LogError((where && where->alive() ? where->path() : std::string("(destroyed)")) + " " + what +
                 ": unknown exception");
    }
}

GameObject* World::NewObject(const std::string& name, int sceneId, const TypeInfo* transformType) {
    std::unique_ptr<GameObject> g(new GameObject());
    g->name_ = name;
    g->sceneId_ = sceneId;
    const TypeInfo& tt = transformType ? *transformType : Transform::StaticType();
    std::unique_ptr<Component> t = tt.create();
    t->go_ = g.get();
    g->transform_ = static_cast<Transform*>(t.get());
    g->components_.push_back(std::move(t));
    g->slot_ = objects_.size();
    GameObject* raw = g.get();
    objects_.push_back(std::move(g));
    return raw;
}

std::vector<GameObject*> World::Roots(int sceneId) const {
    std::vector<GameObject*> r;
    for (auto& o : objects_)
        if (o && o->sceneId_ == sceneId && !o->transform_->parent()) r.push_back(o.get());
    return r;
}

void World::RegisterComponent(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    GameObject* go = c->gameObject();
    if (!b) return;
    if (b->wantsUpdate_) {  // the update list holds only behaviours that take part in it
        b->updateSlot_ = behaviours_.size();
        behaviours_.push_back(b);
    }
    if (go->activeInHierarchy_) {
        auto life = b->life();  // Awake may destroy its own object at once
        auto goLife = go->life();
        b->awoken_ = true;
        Guard(b, "Awake", [b] { b->Awake(); });
        if (life->alive && goLife->alive && b->enabled_ && go->activeInHierarchy_) EnableBehaviour(b);
    }
}

void World::Activate(GameObject* root) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->registered_ = true;
        for (auto& c : g->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->wantsUpdate_) {
                b->updateSlot_ = behaviours_.size();
                behaviours_.push_back(b);
            }
        for (auto it = g->transform_->children_.rbegin(); it != g->transform_->children_.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    OnActiveChanged(root);
}

void World::SetHierarchyActive(GameObject* go, bool parentActive, std::vector<GameObject*>& changed) {
    bool now = parentActive && go->activeSelf_ && !go->isTemplate();
    if (now != go->activeInHierarchy_) {
        go->activeInHierarchy_ = now;
        changed.push_back(go);
    }
    for (Transform* c : go->transform_->children_) SetHierarchyActive(c->gameObject(), now, changed);
}

void World::OnActiveChanged(GameObject* go) {
    if (go->isTemplate()) return;
    bool parentActive =
        !go->transform_->parent() || go->transform_->parent()->gameObject()->activeInHierarchy_;
    std::vector<GameObject*> changed;
    SetHierarchyActive(go, parentActive, changed);
    std::vector<std::pair<std::shared_ptr<LifeToken>, GameObject*>> list;
    list.reserve(changed.size());
    for (GameObject* g : changed) list.emplace_back(g->life(), g);
    for (auto& [life, g] : list) {
        if (!life->alive) continue;
        if (g->activeInHierarchy_) {
            for (size_t i = 0; life->alive && i < g->components_.size(); ++i) {
                auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
                if (!b || !g->activeInHierarchy_) continue;
                auto blife = b->life();
                if (!b->awoken_) {
                    b->awoken_ = true;
                    Guard(b, "Awake", [b] { b->Awake(); });
                }
                if (life->alive && blife->alive && b->enabled_ && g->activeInHierarchy_) EnableBehaviour(b);
            }
        } else {
            for (size_t i = 0; life->alive && i < g->components_.size(); ++i) {
                auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
                if (!b) continue;
                DisableBehaviour(b);
                StopRoutines(b, nullptr);
            }
        }
    }
}

void World::OnEnabledChanged(Behaviour* b) {
    if (!b->gameObject()->activeInHierarchy_) return;
    if (b->enabled_) {
        auto life = b->life();
        if (!b->awoken_) {
            b->awoken_ = true;
            Guard(b, "Awake", [b] { b->Awake(); });
        }
        if (life->alive) EnableBehaviour(b);
    } else {
        DisableBehaviour(b);
    }
}

void World::EnableBehaviour(Behaviour* b) {
    if (b->enableCalled_) return;
    b->enableCalled_ = true;
    auto life = b->life();  // OnEnable may destroy its own object at once
    Guard(b, "OnEnable", [b] { b->OnEnable(); });
    if (life->alive && !b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        startQueue_.emplace_back(b->life(), b);
    }
}

void World::DisableBehaviour(Behaviour* b) {
    if (!b->enableCalled_) return;
    b->enableCalled_ = false;
    Guard(b, "OnDisable", [b] { b->OnDisable(); });
}

void World::DontDestroyOnLoad(GameObject* go) {
    Transform* root = go->transform_->root();
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject()->isTemplate()) return;
        t->gameObject()->sceneId_ = kPersistentScene;
        for (Transform* c : t->children_) stack.push_back(c);
    }
}

void World::Destroy(Object* o, float delay) {
    if (delay > 0) {
        timedDestroys_.push_back({o->life(), o, Time::timeD + delay});
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(o)) {
        if (g->destroyQueued_) return;
        g->destroyQueued_ = true;
    }
    destroyQueue_.emplace_back(o->life(), o);
}

void World::DestroyImmediate(Object* o) {
    if (!o->alive()) return;
    if (auto* g = dynamic_cast<GameObject*>(o))
        DestroyObjectNow(g);
    else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
}

void World::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (c == go->transform_) {
        LogError(go->path() + ": a Transform cannot be destroyed on its own");
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        auto life = b->life();
        DisableBehaviour(b);
        if (life->alive && b->awoken_) Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
        if (!life->alive) return;
        CancelInvoke(b, nullptr);
        StopRoutines(b, nullptr);
        if (b->updateSlot_ < behaviours_.size() && behaviours_[b->updateSlot_] == b)
            behaviours_[b->updateSlot_] = nullptr;
        needCompact_ = true;
    }
    c->life()->alive = false;
    auto& cs = go->components_;
    auto it = std::find_if(cs.begin(), cs.end(), [c](auto& p) { return p.get() == c; });
    if (it != cs.end()) cs.erase(it);
}

void World::DestroyObjectNow(GameObject* root) {
    // Collect the subtree, then run the callbacks while everything is still readable.
    std::vector<GameObject*> all;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        all.push_back(g);
        for (auto it = g->transform_->children_.rbegin(); it != g->transform_->children_.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    auto rootLife = root->life();
    for (GameObject* g : all)
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) DisableBehaviour(b);
    for (GameObject* g : all)
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get()); b && b->awoken_)
                Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
    if (!rootLife->alive) return;  // destroyed from its own OnDestroy
    for (GameObject* g : all) {
        for (auto& c : g->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                CancelInvoke(b, nullptr);
                StopRoutines(b, nullptr);
                if (b->updateSlot_ < behaviours_.size() && behaviours_[b->updateSlot_] == b)
                    behaviours_[b->updateSlot_] = nullptr;
            }
            c->life()->alive = false;
        }
        g->life()->alive = false;
    }
    if (Transform* p = root->transform_->parent_) {
        auto& s = p->children_;
        s.erase(std::find(s.begin(), s.end(), root->transform_));
    }
    for (GameObject* g : all) objects_[g->slot_].reset();
    needCompact_ = true;
}

void World::DestroyScene(int sceneId) {
    for (GameObject* r : Roots(sceneId))
        if (r->alive()) DestroyObjectNow(r);
}

// ---- delayed calls ----
void World::Invoke(Behaviour* b, const std::string& method, double delay, double interval) {
    if (!b->type().FindMethod(method)) {
        LogError(b->path() + ": Invoke of unknown method '" + method + "'");
        return;
    }
    invokes_.push_back({b, b->life(), method, Time::timeD + std::max(0.0, delay), interval, nextSeq_++});
}

void World::CancelInvoke(Behaviour* b, const std::string* method) {
    std::erase_if(invokes_,
                  [&](const InvokeEntry& e) { return e.owner == b && (!method || e.method == *method); });
}

bool World::IsInvoking(const Behaviour* b, const std::string* method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return e.owner == b && e.life->alive && (!method || e.method == *method);
    });
}

void World::RunInvokes() {
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.life->alive; });
    std::vector<std::pair<double, std::uint64_t>> due;
    for (auto& e : invokes_)
        if (e.due <= Time::timeD + kTimeEps) due.emplace_back(e.due, e.seq);
    std::sort(due.begin(), due.end());
    for (auto& [t, seq] : due) {
        auto it = std::find_if(invokes_.begin(), invokes_.end(), [s = seq](auto& e) { return e.seq == s; });
        if (it == invokes_.end()) continue;  // cancelled by an earlier call
        InvokeEntry e = *it;
        if (e.interval >= 0)
            it->due += std::max(e.interval, 1e-6);
        else
            invokes_.erase(it);
        if (!e.life->alive) continue;
        Behaviour* b = e.owner;
        Guard(b, ("Invoke " + e.method).c_str(), [&] { b->CallMethod(e.method); });
    }
}

// ---- routines ----
Coroutine World::StartRoutine(Behaviour* b, Routine r, const std::string& name) {
    if (!r.valid()) return {};
    if (!b->gameObject()->activeInHierarchy_) {
        LogWarn(b->path() + ": routine '" + name + "' not started: the object is inactive");
        return {};
    }
    std::uint64_t id = nextRoutine_++;
    routines_.push_back({id, b, b->life(), name, r.release()});
    size_t idx = routines_.size() - 1;
    routines_[idx].running = true;
    Routine::Handle h = routines_[idx].handle;
    h.resume();
    auto it = std::find_if(routines_.begin(), routines_.end(), [id](auto& e) { return e.id == id; });
    it->running = false;
    it->suspendFrame = Time::frameCount;
    if (h.promise().error || h.done() || it->stopped) FinishRoutine(*it);
    return {id};
}

void World::FinishRoutine(RoutineEntry& e) {
    if (!e.handle) return;
    if (auto err = e.handle.promise().error) {
        Guard(e.life->alive ? e.owner : nullptr, ("routine " + e.name).c_str(),
              [err] { std::rethrow_exception(err); });
    }
    e.handle.destroy();
    e.handle = nullptr;
    needCompact_ = true;
}

bool World::RoutineRunning(std::uint64_t id) const {
    return std::any_of(routines_.begin(), routines_.end(), [id](auto& e) { return e.id == id && e.handle; });
}

size_t World::routineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return e.handle != nullptr; }));
}

void World::StopRoutine(std::uint64_t id) {
    for (auto& e : routines_)
        if (e.id == id && e.handle) {
            e.stopped = true;
            if (!e.running) FinishRoutine(e);
        }
}

void World::StopRoutines(Behaviour* b, const std::string* name) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto& e = routines_[i];
        if (e.owner == b && e.handle && (!name || e.name == *name)) {
            e.stopped = true;
            if (!e.running) FinishRoutine(routines_[i]);
        }
    }
}

bool World::WaitDone(const RoutineEntry& e) const {
    if (Time::frameCount <= e.suspendFrame) return false;
    const WaitState& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return Time::timeD + kTimeEps >= w.until;
        case WaitKind::RealSeconds:
            return Time::realtimeD + kTimeEps >= w.until;
        case WaitKind::Until: {
            bool done = false;
            Guard(e.owner, "WaitUntil", [&] { done = w.pred(); });
            return done;
        }
        case WaitKind::Routine:
            return !RoutineRunning(w.routineId);
    }
    return true;
}

void World::RunRoutines() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!routines_[i].handle) continue;
        if (!routines_[i].life->alive || routines_[i].stopped) {
            FinishRoutine(routines_[i]);
            continue;
        }
        if (!WaitDone(routines_[i])) continue;
        if (!routines_[i].handle) continue;  // stopped by its wait predicate
        Routine::Handle h = routines_[i].handle;
        h.promise().wait = WaitState{};
        routines_[i].running = true;
        h.resume();
        RoutineEntry& e = routines_[i];  // the list may have grown while it ran
        e.running = false;
        e.suspendFrame = Time::frameCount;
        if (h.promise().error || h.done() || e.stopped) FinishRoutine(e);
    }
}

// ---- frame ----
void World::RunStarts() {
    // Starts queued by other Starts run in the same frame.
    while (!startQueue_.empty()) {
        auto q = std::move(startQueue_);
        startQueue_.clear();
        for (auto& entry : q) {
            Behaviour* b = entry.second;
            if (!entry.first->alive) continue;  // destroyed by an earlier Start
            b->startQueued_ = false;
            if (b->started_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            Guard(b, "Start", [b] { b->Start(); });
        }
    }
}

void World::RunUpdates(bool late) {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->enabled_ || !b->gameObject()->activeInHierarchy_) continue;
        if (late) {
            try {
                b->LateUpdate();
            } catch (...) {
                Guard(b, "LateUpdate", [] { throw; });
            }
        } else {
            try {
                b->Update();
            } catch (...) {
                Guard(b, "Update", [] { throw; });
            }
        }
    }
}

void World::RunEndOfFrame() {
    if (!timedDestroys_.empty()) {
        std::vector<TimedDestroy> keep;
        for (auto& t : timedDestroys_) {
            if (!t.life->alive) continue;
            if (t.due <= Time::timeD + kTimeEps)
                destroyQueue_.emplace_back(t.life, t.target);
            else
                keep.push_back(t);
        }
        timedDestroys_.swap(keep);
    }
    while (!destroyQueue_.empty()) {
        auto q = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& [life, o] : q)
            if (life->alive) DestroyImmediate(o);
    }
}

void World::Compact() {
    if (!needCompact_) return;
    needCompact_ = false;
    size_t j = 0;
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]) {
            objects_[i]->slot_ = j;
            if (i != j) objects_[j] = std::move(objects_[i]);
            ++j;
        }
    objects_.resize(j);
    j = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (behaviours_[i]) {
            behaviours_[i]->updateSlot_ = j;
            behaviours_[j++] = behaviours_[i];
        }
    behaviours_.resize(j);
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void World::Step(double realDt) {
    Time::Advance(realDt);
    auto hooks = [this](Phase p) {
        for (auto& h : hooks_[static_cast<int>(p)]) Guard(nullptr, "engine hook", h);
    };
    hooks(Phase::Input);
    RunStarts();
    RunUpdates(false);
    RunInvokes();
    RunRoutines();
    hooks(Phase::Tweens);
    RunUpdates(true);
    hooks(Phase::Animation);
    hooks(Phase::Draw);
    RunEndOfFrame();
    hooks(Phase::EndOfFrame);
    hooks(Phase::SceneSwitch);
    hooks(Phase::AfterFrame);
    Compact();
}

namespace {
// Every live, active and enabled behaviour (not only those in the update list), with its life token.
std::vector<std::pair<std::shared_ptr<LifeToken>, Behaviour*>> LiveBehaviours(
    const std::vector<std::unique_ptr<GameObject>>& objects) {
    std::vector<std::pair<std::shared_ptr<LifeToken>, Behaviour*>> list;
    for (auto& o : objects) {
        if (!o || o->isTemplate() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabled())
                list.emplace_back(b->life(), b);
    }
    return list;
}
}  // namespace

void World::ApplicationPause(bool paused) {
    for (auto& [life, b] : LiveBehaviours(objects_))
        if (life->alive) Guard(b, "OnApplicationPause", [b = b, paused] { b->OnApplicationPause(paused); });
}

void World::ApplicationQuit() {
    for (auto& [life, b] : LiveBehaviours(objects_))
        if (life->alive) Guard(b, "OnApplicationQuit", [b = b] { b->OnApplicationQuit(); });
}

}  // namespace engine
