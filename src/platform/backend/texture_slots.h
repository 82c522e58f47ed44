#pragma once
// Backend-internal: texture ids as slot index plus generation, so a stale id never reaches a texture
// that reused its slot.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/backend/types.h"

namespace engine::detail {

template <typename T>
class TextureSlots {
  public:
    static constexpr std::uint32_t kIndexBits = 20;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;

    TextureId Add(T value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            if (index > kIndexMask) return {};
            slots_.push_back({});
        }
        Slot& s = slots_[index];
        s.value = std::move(value);
        s.live = true;
        return {(s.generation << kIndexBits) | index};
    }

    // nullptr for none, stale or unknown ids.
    T* Find(TextureId id) {
        std::uint32_t index = id.value & kIndexMask;
        if (!id || index >= slots_.size()) return nullptr;
        Slot& s = slots_[index];
        return s.live && s.generation == (id.value >> kIndexBits) ? &s.value : nullptr;
    }
    const T* Find(TextureId id) const { return const_cast<TextureSlots*>(this)->Find(id); }

    // Returns true when the id was live.
    bool Remove(TextureId id) {
        if (!Find(id)) return false;
        std::uint32_t index = id.value & kIndexMask;
        Slot& s = slots_[index];
        s.live = false;
        s.value = T{};
        // Generation 0 never appears, so an id is never 0.
        s.generation = (s.generation + 1) & ((1u << (32 - kIndexBits)) - 1);
        if (s.generation == 0) s.generation = 1;
        free_.push_back(index);
        return true;
    }

    template <typename F>
    void ForEachLive(F&& f) {
        for (Slot& s : slots_)
            if (s.live) f(s.value);
    }

  private:
    struct Slot {
        T value{};
        std::uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine::detail
