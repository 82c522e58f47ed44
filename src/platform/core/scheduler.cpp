/*
 * Keeps delayed calls and routines in two lists and moves them along against the game and real
 * clocks. A delayed call waits until RunInvokes finds it due; a routine runs at once in
 * StartRoutine, and RunRoutines resumes it whenever WaitDone says its wait is over. An ended
 * routine keeps its entry with a null handle, so indexes hold during a pass, and Compact must run
 * outside the passes to drop it. Life tokens tell that an owner has died without touching the
 * owner.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace engine {

namespace {
// Slack for clocks built by repeated addition: a call due at 2.0 still fires when the sum reads
// 1.9999999995, not a frame later.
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

// Awaiting a routine that has already ended does not suspend; the caller carries straight on.
bool Coroutine::await_ready() const noexcept {
    return !World::Get().scheduler().RoutineRunning(id);
}

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    invokes_.clear();
}

// ---- delayed calls ----
void Scheduler::Invoke(Behaviour* b, const std::string& method, double delay, double interval) {
    if (!b->type().FindMethod(method)) {
        LogError(b->path() + ": Invoke of unknown method '" + method + "'");
        return;
    }
    // A negative delay counts as zero. The sequence number identifies the entry later and orders
    // calls due at the same time.
    invokes_.push_back({b, b->life(), method, Time::timeD + std::max(0.0, delay), interval, nextSeq_++});
}

void Scheduler::CancelInvoke(Behaviour* b, const std::string* method) {
    std::erase_if(invokes_,
                  [&](const InvokeEntry& e) { return e.owner == b && (!method || e.method == *method); });
}

bool Scheduler::IsInvoking(const Behaviour* b, const std::string* method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return e.owner == b && e.life->alive && (!method || e.method == *method);
    });
}

void Scheduler::RunInvokes() {
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.life->alive; });
    // Due calls are noted by time and sequence number first, because a called method may add or
    // cancel entries and so move the list. A call added meanwhile waits for the next pass, even
    // with zero delay.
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
        World::Guard(b, ("Invoke " + e.method).c_str(), [&] { b->CallMethod(e.method); });
    }
}

// ---- routines ----
Coroutine Scheduler::StartRoutine(Behaviour* b, Routine r, const std::string& name) {
    if (!r.valid()) return {};
    if (!b->gameObject()->activeInHierarchy()) {
        LogWarn(b->path() + ": routine '" + name + "' not started: the object is inactive");
        return {};
    }
    std::uint64_t id = nextRoutine_++;
    routines_.push_back({id, b, b->life(), name, r.release()});
    size_t idx = routines_.size() - 1;
    routines_[idx].running = true;
    Routine::Handle h = routines_[idx].handle;
    h.resume();
    // Looked up again by id, since the resumed code may have started routines and reallocated the
    // list.
    auto it = std::find_if(routines_.begin(), routines_.end(), [id](auto& e) { return e.id == id; });
    it->running = false;
    it->suspendFrame = Time::frameCount;
    if (h.promise().error || h.done() || it->stopped) FinishRoutine(*it);
    return {id};
}

void Scheduler::FinishRoutine(RoutineEntry& e) {
    if (!e.handle) return;
    if (auto err = e.handle.promise().error) {
        // Must come before destroy, as the error lives in the frame's promise. A dead owner is
        // passed as null.
        World::Guard(e.life->alive ? e.owner : nullptr, ("routine " + e.name).c_str(),
                     [err] { std::rethrow_exception(err); });
    }
    e.handle.destroy();
    e.handle = nullptr;
    ended_ = true;
}

bool Scheduler::RoutineRunning(std::uint64_t id) const {
    return std::any_of(routines_.begin(), routines_.end(), [id](auto& e) { return e.id == id && e.handle; });
}

size_t Scheduler::routineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return e.handle != nullptr; }));
}

void Scheduler::StopRoutine(std::uint64_t id) {
    for (auto& e : routines_)
        if (e.id == id && e.handle) {
            e.stopped = true;
            // A routine inside its own resume cannot have its frame destroyed; the flag leaves
            // that to whoever resumed it.
            if (!e.running) FinishRoutine(e);
        }
}

void Scheduler::StopRoutines(Behaviour* b, const std::string* name) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto& e = routines_[i];
        if (e.owner == b && e.handle && (!name || e.name == *name)) {
            e.stopped = true;
            if (!e.running) FinishRoutine(routines_[i]);
        }
    }
}

bool Scheduler::WaitDone(const RoutineEntry& e) const {
    // A routine suspended in frame 10 resumes in frame 11 at the earliest, even after a wait of
    // zero seconds.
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
            World::Guard(e.owner, "WaitUntil", [&] { done = w.pred(); });
            return done;
        }
        case WaitKind::Routine:
            return !RoutineRunning(w.routineId);
    }
    return true;
}

void Scheduler::RunRoutines() {
    // Routines started during the pass lie beyond n; they have already run to their first wait.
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

void Scheduler::Compact() {
    if (!ended_) return;
    ended_ = false;
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

}  // namespace engine
