// The frame: the phases of World::Step in order, and the end-of-frame destruction and compaction.
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace engine {

namespace {
// Slack in seconds for rounding in summed times: a destroy due at 2.0 still happens when the clock
// reads 1.9999999995.
constexpr double kTimeEps = 1e-9;
}  // namespace

void World::AddHook(Phase p, std::function<void()> fn) {
    hooks_[static_cast<int>(p)].push_back(std::move(fn));
}

void World::RunStarts() {
    // Starts queued by other Starts run in the same frame.
    while (!startQueue_.empty()) {
        // The queue is moved out because a Start may append to startQueue_, which would upset a
        // walk over it; the outer loop picks up the additions.
        auto q = std::move(startQueue_);
        startQueue_.clear();
        for (auto& entry : q) {
            Behaviour* b = entry.second;
            // The life token is tested before `b` is touched, as `b` may dangle by now.
            if (!entry.first->alive) continue;  // destroyed by an earlier Start
            b->startQueued_ = false;
            if (b->started_ || !b->isActiveAndEnabled()) continue;
            // Set before the call, so being queued again from within its own Start cannot run it
            // twice.
            b->started_ = true;
            Guard(b, "Start", [b] { b->Start(); });
        }
    }
}

void World::RunUpdates(bool late) {
    // The count is fixed up front: behaviours appended during the pass wait for the next one.
    // Destroyed ones leave null slots until Compact.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->enabled_ || !b->gameObject()->activeInHierarchy_) continue;
        if (late)
            Guard(b, "LateUpdate", [b] { b->LateUpdate(); });
        else
            Guard(b, "Update", [b] { b->Update(); });
    }
}

void World::RunEndOfFrame() {
    if (!timedDestroys_.empty()) {
        std::vector<TimedDestroy> keep;
        for (auto& t : timedDestroys_) {
            if (!t.life->alive) continue;
            // Due entries join destroyQueue_ and so go in this same call; entries whose target
            // already died are dropped.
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
        // Destroying may queue more objects, hence the outer loop. A target queued twice is
        // skipped the second time by its life token.
        for (auto& [life, o] : q)
            if (life->alive) DestroyImmediate(o);
    }
}

void World::Compact() {
    scheduler_.Compact();
    if (!needCompact_) return;
    needCompact_ = false;
    size_t j = 0;
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]) {
            // Live entries slide down in order and learn their new slot: [A, null, B] becomes [A,
            // B] and B's slot goes from 2 to 1.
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
}

void World::Step(double realDt) {
    Time::Advance(realDt);
    auto hooks = [this](Phase p) {
        for (auto& h : hooks_[static_cast<int>(p)]) Guard(nullptr, "engine hook", h);
    };
    hooks(Phase::Input);
    // Starts come before updates because RunUpdates skips whatever has not started; a behaviour
    // queued earlier gets both in one frame.
    RunStarts();
    RunUpdates(false);
    scheduler_.RunInvokes();
    scheduler_.RunRoutines();
    hooks(Phase::Tweens);
    RunUpdates(true);
    hooks(Phase::Animation);
    hooks(Phase::Draw);
    RunEndOfFrame();
    hooks(Phase::EndOfFrame);
    hooks(Phase::SceneSwitch);
    hooks(Phase::AfterFrame);
    // Compaction comes last, when no pass is walking the lists by index.
    Compact();
}

}  // namespace engine
