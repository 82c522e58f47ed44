#pragma once
// The enabled components of one kind, in the order they were enabled, for the frame's anim step.
#include <algorithm>
#include <vector>

#include "platform/core/object.h"

namespace engine {

template <class T>
class LiveList {
  public:
    static void Add(T* p) {
        auto& v = Items();
        if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
    }
    static void Remove(T* p) {
        auto& v = Items();
        v.erase(std::remove(v.begin(), v.end(), p), v.end());
    }
    static const std::vector<T*>& All() { return Items(); }
    // References taken before a step: stepping one may switch off, destroy or create others.
    static std::vector<Ref<T>>& Snapshot() {
        static auto& refs = *new std::vector<Ref<T>>;
        refs.assign(Items().begin(), Items().end());
        return refs;
    }

  private:
    // Never destroyed: components leave it from their destructors, which may run during exit.
    static std::vector<T*>& Items() {
        static auto& v = *new std::vector<T*>;
        return v;
    }
};

}  // namespace engine
