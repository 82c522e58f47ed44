#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

struct TypeInfo;

// Shared liveness flag: handles keep it and read null once the target is gone.
struct LifeToken {
    bool alive = true;
};

// Base of everything a scene holds: game objects and components.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& life() const { return life_; }
    bool alive() const { return life_->alive; }
    std::uint64_t instanceId() const { return id_; }
    virtual const TypeInfo& type() const = 0;
    // Object path for log lines, e.g. "Canvas/WonPopup" or "Canvas/WonPopup:Image".
    virtual std::string path() const = 0;
    virtual std::string name() const = 0;

  private:
    friend class World;
    std::shared_ptr<LifeToken> life_;
    std::uint64_t id_;
};

// Thrown when a null or destroyed reference is dereferenced.
class MissingReference : public std::runtime_error {
  public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// The only way to hold another object: reads null once its target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}   // NOLINT
    Ref(T* p) { reset(p); }  // NOLINT
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
        : life_(o.life_), p_(o.p_), field_(o.field_) {}  // NOLINT

    void reset(T* p = nullptr) {
        p_ = p;
        life_ = p ? static_cast<const Object*>(p)->life() : nullptr;
    }
    T* get() const { return (life_ && life_->alive) ? p_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    operator T*() const { return get(); }  // NOLINT: reads like a plain pointer, null once destroyed

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* o) const { return get() == o; }

    // The field name shown when a missing reference is dereferenced.
    const char* fieldName() const { return field_; }
    void setFieldName(const char* f) { field_ = f; }

  private:
    template <class U>
    friend class Ref;
    T* checked() const {
        T* r = get();
        if (!r)
            throw MissingReference(std::string("missing reference") +
                                   (field_ ? std::string(" in field '") + field_ + "'" : ""));
        return r;
    }
    std::shared_ptr<LifeToken> life_;
    T* p_ = nullptr;
    const char* field_ = nullptr;
};

template <class T, class U>
T* dyn(U* p) {
    return dynamic_cast<T*>(p);
}

}  // namespace engine
