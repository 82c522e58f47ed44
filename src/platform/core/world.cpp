/*
 * Holds the one global world and runs the lifetime of its objects: building, activation, enabling,
 * destruction and application events. NewObject makes an object that is not yet live; Activate
 * enters its behaviours in the update list and then lets OnActiveChanged wake and enable them.
 * Callbacks can destroy objects or change their state, so shared life tokens record whether an
 * object still exists, and flags on each behaviour keep OnEnable and OnDisable in pairs.
 * Destruction leaves nulls in the object and update lists, which keeps the stored slot numbers
 * right until the lists are compacted.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/core/time.h"

namespace engine {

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
        w.scheduler_.Clear();
        // Free objects without callbacks: a reset is not a scene change.
        for (auto& o : w.objects_)
            if (o) {
                // Life tokens are shared and can outlive their objects. Marking them dead before
                // the memory goes lets whoever still holds one see that its object is gone.
                for (auto& c : o->components_) c->life()->alive = false;
                o->life()->alive = false;
            }
        w.objects_.clear();
        delete g_world;
        // With the pointer null again, the next Get builds a fresh world. References taken from
        // Get before the reset must not be used afterwards.
        g_world = nullptr;
    }
    Time::Reset();
}

void World::LogCaught(const Object* where, const char* what) {
    try {
        // Rethrows the exception in flight so that its type can be sorted out in one place. With
        // none in flight, a bare throw ends the program.
        throw;
    } catch (const std::exception& e) {
        // A null `where` is logged as "(destroyed)" too, as for a guarded call that belongs to no
        // object.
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
    // The transform is always component 0. The static_cast below does no check, so a given
    // `transformType` must be Transform or a subclass of it.
    std::unique_ptr<Component> t = tt.create();
    t->go_ = g.get();
    g->transform_ = static_cast<Transform*>(t.get());
    g->components_.push_back(std::move(t));
    // The slot is the index the push below will give the object, so it is read first.
    // DestroyObjectNow uses it to clear the entry without a search.
    g->slot_ = objects_.size();
    GameObject* raw = g.get();
    objects_.push_back(std::move(g));
    return raw;
}

// Returns a separate list that includes inactive roots, so DestroyScene can clear entries of
// objects_ while walking it.
std::vector<GameObject*> World::Roots(int sceneId) const {
    std::vector<GameObject*> r;
    for (auto& o : objects_)
        if (o && o->sceneId_ == sceneId && !o->transform_->parent()) r.push_back(o.get());
    return r;
}

void World::RegisterComponent(Component* c) {
    StructureChanged();
    auto* b = detail::ComponentAs<Behaviour>(c);
    GameObject* go = c->gameObject();
    if (!b) return;
    if (b->wantsUpdate_) {  // the update list holds only behaviours that take part in it
        // Remembers the place in the list so that destruction can null the entry directly.
        b->updateSlot_ = behaviours_.size();
        behaviours_.push_back(b);
    }
    if (go->activeInHierarchy_) {
        auto life = b->life();  // Awake may destroy its own object at once
        auto goLife = go->life();
        // Set before the call, so that an activation started from inside Awake does not run Awake
        // a second time.
        b->awoken_ = true;
        Guard(b, "Awake", [b] { b->Awake(); });
        // Awake may have destroyed the component or its object, disabled the behaviour or
        // deactivated the object; OnEnable follows only if none of these happened.
        if (life->alive && goLife->alive && b->enabled_ && go->activeInHierarchy_) EnableBehaviour(b);
    }
}

// Call this once for a built tree. It does not test registered_, so a second call would enter the
// same behaviours in the update list again.
void World::Activate(GameObject* root) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->registered_ = true;
        for (auto& c : g->components_)
            if (auto* b = detail::ComponentAs<Behaviour>(c.get()); b && b->wantsUpdate_) {
                b->updateSlot_ = behaviours_.size();
                behaviours_.push_back(b);
            }
        // Children go on the stack in reverse so that they come off in sibling order. With
        // children A and B, B is pushed first and A is handled first, along with its whole
        // subtree, before B.
        for (auto it = g->transform_->children_.rbegin(); it != g->transform_->children_.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    // Comes after the walk, so the whole tree is registered before the first Awake runs.
    OnActiveChanged(root);
}

// Updates the flags of a subtree and notes, parents first, just the objects whose state changed.
// It runs no callbacks, so each callback later sees the whole tree in its new state. If a parent
// is switched off above a child that was already off by itself, the child is not noted and gets no
// second OnDisable.
void World::SetHierarchyActive(GameObject* go, bool parentActive, std::vector<GameObject*>& changed) {
    bool now = parentActive && go->activeSelf_ && !go->isTemplate();
    if (now != go->activeInHierarchy_) {
        go->activeInHierarchy_ = now;
        changed.push_back(go);
    }
    for (Transform* c : go->transform_->children_) SetHierarchyActive(c->gameObject(), now, changed);
}

void World::OnActiveChanged(GameObject* go) {
    StructureChanged();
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
        // Goes by the state now, not the one when the list was made, since an earlier callback may
        // have switched the object again. Behaviours already handled by that nested change are
        // passed over through enableCalled_.
        if (g->activeInHierarchy_) {
            // Walks by index and reads the size afresh, because a callback may add or remove
            // components. The token is tested first, since the object itself may be gone.
            for (size_t i = 0; life->alive && i < g->components_.size(); ++i) {
                auto* b = detail::ComponentAs<Behaviour>(g->components_[i].get());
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
                auto* b = detail::ComponentAs<Behaviour>(g->components_[i].get());
                if (!b) continue;
                DisableBehaviour(b);
                // Deactivating the object stops routines here; merely disabling a behaviour goes
                // through OnEnabledChanged, which leaves them alone.
                scheduler_.StopRoutines(b, nullptr);
            }
        }
    }
}

// On an inactive object nothing is called: OnActiveChanged reads enabled_ when the object becomes
// active.
void World::OnEnabledChanged(Behaviour* b) {
    StructureChanged();
    if (!b->gameObject()->activeInHierarchy_) return;
    if (b->enabled_) {
        auto life = b->life();
        // Awake can still be due if an earlier callback of the same activation enables this
        // behaviour before its turn. OnActiveChanged then finds awoken_ set and does not repeat
        // it.
        if (!b->awoken_) {
            b->awoken_ = true;
            Guard(b, "Awake", [b] { b->Awake(); });
        }
        if (life->alive) EnableBehaviour(b);
    } else {
        DisableBehaviour(b);
    }
}

// Does nothing if OnEnable has run without an OnDisable since, so overlapping paths may both call
// it. The flag is set before the callback for the same reason.
void World::EnableBehaviour(Behaviour* b) {
    if (b->enableCalled_) return;
    b->enableCalled_ = true;
    auto life = b->life();  // OnEnable may destroy its own object at once
    Guard(b, "OnEnable", [b] { b->OnEnable(); });
    // Start is queued rather than called, and startQueued_ prevents a second entry when the
    // behaviour is switched off and on before it has started.
    if (life->alive && !b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        startQueue_.emplace_back(b->life(), b);
    }
}

// Runs OnDisable only to match an earlier OnEnable. Clearing the flag first stops a disable or
// destroy inside the callback from running it twice.
void World::DisableBehaviour(Behaviour* b) {
    if (!b->enableCalled_) return;
    b->enableCalled_ = false;
    Guard(b, "OnDisable", [b] { b->OnDisable(); });
}

// Moves the whole tree from its root, even when `go` is deep inside it. DestroyScene works from
// roots, so a child marked alone would be destroyed along with its scene's root.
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
        // The due moment is in game time: at 12.0 with a delay of 1.5 it is 13.5. A zero or
        // negative delay goes to the queue below instead.
        timedDestroys_.push_back({o->life(), o, Time::timeD + delay});
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(o)) {
        // The flag keeps a game object from being queued twice. Components have no such flag, so
        // repeated calls queue them again, each time with a life token.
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
    StructureChanged();
    GameObject* go = c->gameObject();
    if (c == go->transform_) {
        LogError(go->path() + ": a Transform cannot be destroyed on its own");
        return;
    }
    if (auto* b = detail::ComponentAs<Behaviour>(c)) {
        auto life = b->life();
        DisableBehaviour(b);
        if (life->alive && b->awoken_) Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
        // A callback destroyed this same component, so the nested call has already done the rest
        // and `c` may no longer be read.
        if (!life->alive) return;
        scheduler_.Forget(b);
        // The slot counts only if the list really holds this behaviour there, as one outside the
        // update list has no entry. Nulling instead of erasing keeps the later slots valid.
        if (b->updateSlot_ < behaviours_.size() && behaviours_[b->updateSlot_] == b)
            behaviours_[b->updateSlot_] = nullptr;
        needCompact_ = true;
    }
    c->life()->alive = false;
    auto& cs = go->components_;
    auto it = std::find_if(cs.begin(), cs.end(), [c](auto& p) { return p.get() == c; });
    // Erasing the owning pointer frees the component, so its token had to be marked dead before
    // this.
    if (it != cs.end()) cs.erase(it);
}

void World::DestroyObjectNow(GameObject* root) {
    StructureChanged();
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
    // The entire subtree hears OnDisable before any part of it hears OnDestroy. A behaviour that
    // never woke gets no OnDestroy.
    for (GameObject* g : all)
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (auto* b = detail::ComponentAs<Behaviour>(g->components_[i].get())) DisableBehaviour(b);
    for (GameObject* g : all)
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (auto* b = detail::ComponentAs<Behaviour>(g->components_[i].get()); b && b->awoken_)
                Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
    if (!rootLife->alive) return;  // destroyed from its own OnDestroy
    for (GameObject* g : all) {
        for (auto& c : g->components_) {
            if (auto* b = detail::ComponentAs<Behaviour>(c.get())) {
                scheduler_.Forget(b);
                if (b->updateSlot_ < behaviours_.size() && behaviours_[b->updateSlot_] == b)
                    behaviours_[b->updateSlot_] = nullptr;
            }
            c->life()->alive = false;
        }
        g->life()->alive = false;
    }
    // Only the root has a parent outside the subtree, so only it is unlinked. The search result is
    // not checked: parent_ and children_ must agree.
    if (Transform* p = root->transform_->parent_) {
        auto& s = p->children_;
        s.erase(std::find(s.begin(), s.end(), root->transform_));
    }
    // Resets the entries instead of erasing them, because the slot_ of each later object is an
    // index into this list.
    for (GameObject* g : all) objects_[g->slot_].reset();
    needCompact_ = true;
}

void World::DestroyScene(int sceneId) {
    for (GameObject* r : Roots(sceneId))
        if (r->alive()) DestroyObjectNow(r);
}

namespace {
// Every live, active and enabled behaviour (not only those in the update list), with its life token.
std::vector<std::pair<std::shared_ptr<LifeToken>, Behaviour*>> LiveBehaviours(
    const std::vector<std::unique_ptr<GameObject>>& objects) {
    // The list is gathered before any handler runs, so handlers may create or destroy objects
    // without upsetting a walk over `objects`.
    std::vector<std::pair<std::shared_ptr<LifeToken>, Behaviour*>> list;
    for (auto& o : objects) {
        if (!o || o->isTemplate() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (auto* b = detail::ComponentAs<Behaviour>(c.get()); b && b->enabled())
                list.emplace_back(b->life(), b);
    }
    return list;
}
}  // namespace

void World::ApplicationPause(bool paused) {
    // Behaviours destroyed by an earlier handler are skipped, and ones created meanwhile are not
    // told. `b = b` is there because C++17 lambdas cannot capture a structured binding by name.
    for (auto& [life, b] : LiveBehaviours(objects_))
        if (life->alive) Guard(b, "OnApplicationPause", [b = b, paused] { b->OnApplicationPause(paused); });
}

void World::ApplicationQuit() {
    for (auto& [life, b] : LiveBehaviours(objects_))
        if (life->alive) Guard(b, "OnApplicationQuit", [b = b] { b->OnApplicationQuit(); });
}

}  // namespace engine
