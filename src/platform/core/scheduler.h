#pragma once
// Timed work of behaviours: delayed calls by method name and routines, run by the frame in game or
// real time. The world owns one scheduler; behaviours reach it through their Invoke and StartCoroutine.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {

class Behaviour;

class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();
    // Drops every delayed call and destroys every routine frame (their locals' destructors run),
    // calling nothing: a reset, not a scene change.
    void Clear();

    // Delayed calls: `interval` < 0 calls once. Two pending calls of one name both fire.
    void Invoke(Behaviour* b, const std::string& method, double delay, double interval);
    void CancelInvoke(Behaviour* b, const std::string* method);  // null: every method
    bool IsInvoking(const Behaviour* b, const std::string* method) const;
    size_t invokeCount() const { return invokes_.size(); }

    // Routines: a routine runs at once up to its first wait; `name` is empty for one started by value.
    Coroutine StartRoutine(Behaviour* b, Routine r, const std::string& name);
    void StopRoutine(std::uint64_t id);
    void StopRoutines(Behaviour* b, const std::string* name);  // null: every routine of b
    bool RoutineRunning(std::uint64_t id) const;
    size_t routineCount() const;

    // Everything of a behaviour that goes away: its delayed calls and routines.
    void Forget(Behaviour* b) {
        CancelInvoke(b, nullptr);
        StopRoutines(b, nullptr);
    }

    // The frame's phases: delayed calls due, then routines whose wait is over.
    void RunInvokes();
    void RunRoutines();
    // Drops the entries of ended routines (the frame calls it last).
    void Compact();

  private:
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
        Routine::Handle handle;  // null once ended
        bool running = false;    // inside its resume: stopping it waits until it suspends
        bool stopped = false;
        int suspendFrame = 0;  // a wait never ends in the frame it began
    };

    bool WaitDone(const RoutineEntry& e) const;
    void FinishRoutine(RoutineEntry& e);

    std::vector<InvokeEntry> invokes_;
    std::vector<RoutineEntry> routines_;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t nextRoutine_ = 1;
    bool ended_ = false;  // some routine entry has ended and waits for Compact
};

}  // namespace engine
