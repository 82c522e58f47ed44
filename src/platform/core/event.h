#pragma once
// A notice that a lower layer raises and higher layers listen to, so that the lower one never names them:
// the progress data raises "the figures changed" and the store screen and the hub, above it, read them
// again. Each listener belongs to an object and is dropped once that object is destroyed, so a scene's
// listeners end with the scene.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace engine {

template <class... Args>
class Event {
  public:
    void Listen(const Object& owner, std::function<void(Args...)> fn) {
        listeners_.push_back({owner.life(), std::move(fn)});
    }
    // Calls every live listener in the order they listened.
    void Raise(Args... args) {
        // A listener may listen or destroy objects while the event is raised: walk a copy.
        const std::vector<Listener> now = listeners_;
        for (const Listener& l : now)
            if (l.life->alive) l.fn(args...);
        std::erase_if(listeners_, [](const Listener& l) { return !l.life->alive; });
    }

  private:
    struct Listener {
        std::shared_ptr<LifeToken> life;
        std::function<void(Args...)> fn;
    };
    std::vector<Listener> listeners_;
};

}  // namespace engine
