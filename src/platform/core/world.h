#pragma once
// The live world: every object, the callback order, delayed calls, routines and the frame phases.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/gameobject.h"

namespace engine {

enum class Phase {
    Input,     // input events and their handlers
    Starts,    // pending Start calls (run by the world)
    Update,    // Update (run by the world)
    Invokes,   // delayed calls due (run by the world)
    Routines,  // routines due (run by the world)
    Tweens,
    LateUpdate,  // LateUpdate (run by the world)
    Animation,   // animators and particles
    Draw,
    EndOfFrame,   // destruction (run by the world), then these hooks
    SceneSwitch,  // scene switch (run by the scene manager)
    AfterFrame,   // settings flush and the like
    Count
};

class World {
  public:
    static World& Get();
    // Destroys everything (templates too) and clears all state: tests start from a clean engine.
    static void Reset();

    // One frame of the engine with `realDt` seconds of real time.
    void Step(double realDt);
    void AddHook(Phase p, std::function<void()> fn);

    // Runs `fn` and contains any exception, logging one line with the object path.
    static void Guard(const Object* where, const char* what, const std::function<void()>& fn);

    // Objects
    GameObject* NewObject(const std::string& name, int sceneId, const TypeInfo* transformType = nullptr);
    // Makes a built tree live: registers behaviours and runs Awake/OnEnable when active.
    void Activate(GameObject* root);
    void Destroy(Object* o, float delay);
    void DestroyImmediate(Object* o);
    void DontDestroyOnLoad(GameObject* go);
    // Objects (live and templates) in creation order; entries may be null until compacted.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> Roots(int sceneId) const;
    // Destroys every live object of a scene (not persistent ones, not templates).
    void DestroyScene(int sceneId);

    int activeSceneId = 2;
    static constexpr int kTemplateScene = 0;
    static constexpr int kPersistentScene = 1;

    // Delayed calls and routines (used by Behaviour)
    void Invoke(Behaviour* b, const std::string& method, double delay, double interval);
    void CancelInvoke(Behaviour* b, const std::string* method);
    bool IsInvoking(const Behaviour* b, const std::string* method) const;
    Coroutine StartRoutine(Behaviour* b, Routine r, const std::string& name);
    void StopRoutine(std::uint64_t id);
    void StopRoutines(Behaviour* b, const std::string* name);
    bool RoutineRunning(std::uint64_t id) const;
    size_t routineCount() const;
    size_t invokeCount() const { return invokes_.size(); }

    // Lifecycle (used by GameObject and Behaviour)
    void OnActiveChanged(GameObject* go);
    void OnEnabledChanged(Behaviour* b);
    void RegisterComponent(Component* c);

    // Application events: every live behaviour hears them.
    void ApplicationPause(bool paused);
    void ApplicationQuit();

  private:
    World() = default;
    struct InvokeEntry {
        Behaviour* owner;
        std::shared_ptr<LifeToken> life;
        std::string method;
        double due;
        double interval;  // < 0: once
        std::uint64_t seq;
    };
    struct RoutineEntry {
        std::uint64_t id;
        Behaviour* owner;
        std::shared_ptr<LifeToken> life;
        std::string name;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
        int suspendFrame = 0;
    };
    struct TimedDestroy {
        std::shared_ptr<LifeToken> life;
        Object* target;
        double due;
    };

    void RunStarts();
    void RunUpdates(bool late);
    void RunInvokes();
    void RunRoutines();
    void RunEndOfFrame();
    void Compact();
    void SetHierarchyActive(GameObject* go, bool parentActive, std::vector<GameObject*>& changed);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    bool WaitDone(const RoutineEntry& e) const;
    void FinishRoutine(RoutineEntry& e);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    std::vector<std::pair<std::shared_ptr<LifeToken>, Behaviour*>> startQueue_;
    std::vector<std::pair<std::shared_ptr<LifeToken>, Object*>> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<InvokeEntry> invokes_;
    std::vector<RoutineEntry> routines_;
    std::vector<std::function<void()>> hooks_[static_cast<int>(Phase::Count)];
    std::uint64_t nextSeq_ = 1;
    std::uint64_t nextRoutine_ = 1;
    bool needCompact_ = false;
};

}  // namespace engine
