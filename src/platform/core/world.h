#pragma once
// The live world: it owns every object, runs the callbacks of their lifetime in order, and steps the
// frame through its phases. Timed work (delayed calls, routines) is its scheduler's.
//
// Where things are: world.cpp holds the lifetime (creation, activation, destruction, application
// events), frame.cpp the phases of a frame, scheduler.cpp the delayed calls and routines, and
// gameobject.cpp / transform.cpp the object model.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/gameobject.h"
#include "platform/core/scheduler.h"

namespace engine {

// The phases of a frame, in the order World::Step runs them. Modules hook into a phase with AddHook;
// the phases marked "world" also run the world's own work, before that phase's hooks.
enum class Phase {
    Input,     // input events and their handlers
    Starts,    // world: pending Start calls
    Update,    // world: Update
    Invokes,   // world: delayed calls due
    Routines,  // world: routines due
    Tweens,
    LateUpdate,  // world: LateUpdate
    Animation,   // animators and particles
    Draw,
    EndOfFrame,   // world: destruction, then the hooks
    SceneSwitch,  // the scene manager's switch
    AfterFrame,   // settings flush and the like
    Count
};

class World {
  public:
    static constexpr int kTemplateScene = 0;
    static constexpr int kPersistentScene = 1;
    int activeSceneId = 2;  // scenes loaded later count up from here

    static World& Get();
    // Destroys everything (templates too) without callbacks and clears all state: tests start from a
    // clean engine.
    static void Reset();
    // Runs `fn` and contains any exception, logging one line with the object path. A template, not a
    // std::function: the frame guards every step of every animator and particle system, and a capturing
    // lambda wrapped in a std::function costs a heap allocation each time.
    template <class F>
    static void Guard(const Object* where, const char* what, F&& fn) {
        try {
            fn();
        } catch (...) {
            LogCaught(where, what);
        }
    }
    // The log line of a contained exception; call it only from inside a catch handler.
    static void LogCaught(const Object* where, const char* what);

    // ---- the frame ----
    // One frame with `realDt` seconds of real time.
    void Step(double realDt);
    void AddHook(Phase p, std::function<void()> fn);

    // ---- objects ----
    // A new object with its transform (a Transform unless `transformType` names a subclass), not yet live.
    GameObject* NewObject(const std::string& name, int sceneId, const TypeInfo* transformType = nullptr);
    // Makes a built tree live: registers its behaviours and runs Awake/OnEnable where active.
    void Activate(GameObject* root);
    void Destroy(Object* o, float delay);
    void DestroyImmediate(Object* o);
    void DontDestroyOnLoad(GameObject* go);
    // Destroys every live object of a scene (not persistent ones, not templates).
    void DestroyScene(int sceneId);
    // Objects (live and templates) in creation order; entries may be null until the end of the frame.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> Roots(int sceneId) const;

    // ---- what objects and behaviours tell the world ----
    void OnActiveChanged(GameObject* go);
    void OnEnabledChanged(Behaviour* b);
    void RegisterComponent(Component* c);
    // Changes whenever the live structure may have changed: a parent, a sibling order, activation, a
    // component added or destroyed, a behaviour enabled or disabled. Never repeats, across resets too,
    // so a cache of the structure (the interface layout's) knows when to rebuild.
    std::uint64_t structureVersion() const { return structureVersion_; }
    void StructureChanged() { structureVersion_ = ++lastStructureVersion_; }

    // ---- timed work ----
    Scheduler& scheduler() { return scheduler_; }
    const Scheduler& scheduler() const { return scheduler_; }

    // ---- application events: every live, enabled behaviour hears them ----
    void ApplicationPause(bool paused);
    void ApplicationQuit();

  private:
    World() = default;

    // lifetime (world.cpp)
    void SetHierarchyActive(GameObject* go, bool parentActive, std::vector<GameObject*>& changed);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);

    // frame (frame.cpp)
    void RunStarts();
    void RunUpdates(bool late);
    void RunEndOfFrame();
    void Compact();

    struct TimedDestroy {
        std::shared_ptr<LifeToken> life;
        Object* target;
        double due;
    };

    // Every object in creation order; a destroyed one leaves a null until Compact.
    std::vector<std::unique_ptr<GameObject>> objects_;
    // The behaviours that take part in Update and LateUpdate; a destroyed one leaves a null.
    std::vector<Behaviour*> behaviours_;
    bool needCompact_ = false;

    // Waiting for the next Starts phase, for the end of the frame, and for a moment in game time.
    std::vector<std::pair<std::shared_ptr<LifeToken>, Behaviour*>> startQueue_;
    std::vector<std::pair<std::shared_ptr<LifeToken>, Object*>> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;

    Scheduler scheduler_;
    std::vector<std::function<void()>> hooks_[static_cast<int>(Phase::Count)];

    static inline std::uint64_t lastStructureVersion_ = 0;
    std::uint64_t structureVersion_ = ++lastStructureVersion_;
};

}  // namespace engine
