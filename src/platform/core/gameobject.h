#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
    TM_OBJECT(Component, Object)
    GameObject* gameObject() const { return go_; }
    Transform* transform() const;
    std::string path() const override;
    std::string name() const override;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  private:
    friend class GameObject;
    friend class World;
    GameObject* go_ = nullptr;
};

class Transform : public Component {
    TM_OBJECT(Transform, Component)
    Vector3 localPosition;
    Vector3 localEulerAngles;
    Vector3 localScale = Vector3::one();

    Transform* parent() const { return parent_; }
    // Keeps the local values (the object moves with its new parent) unless worldPositionStays.
    void SetParent(Transform* p, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* Find(const std::string& relativePath) const;  // "A/B" below this one, inactive included
    Transform* root() const;
    bool IsChildOf(const Transform* t) const;

    // localPosition, localEulerAngles and localScale as a matrix. The fields are written directly (game
    // code, tweens, animators), so it is cached against the values it was built from rather than kept by
    // setters: an unchanged transform costs a compare, not a sine and a cosine.
    const Affine& localMatrix() const;
    // Cached too: kept while its own values, its parent and the parent's matrix stay as they were, so
    // a still transform costs compares up its chain, not a product per level.
    const Affine& worldMatrix() const;
    Affine localToWorld() const { return worldMatrix(); }
    // Changes whenever the world matrix does (its values, its parent or a parent's values): a cache of
    // anything placed by this transform compares it instead of the matrix.
    std::uint64_t worldVersion() const {
        worldMatrix();
        return world_.version;
    }
    Affine worldToLocal() const { return localToWorld().Inverse(); }
    Vector3 position() const { return localToWorld().t; }
    void SetPosition(Vector3 p);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 e);
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 p) const { return localToWorld().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocal().MultiplyPoint(p); }
    void Translate(Vector3 d) { localPosition += d; }
    void Rotate(Vector3 e) { localEulerAngles += e; }

    static void Describe(TypeBuilder<Transform>& t);

    // While one lives, every transform's world matrix is worked out at most once: for a pass that reads
    // many world matrices (siblings share their parents') and changes no transform until it ends.
    class WorldMatrixMemo {
      public:
        WorldMatrixMemo();
        ~WorldMatrixMemo();
        WorldMatrixMemo(const WorldMatrixMemo&) = delete;
        WorldMatrixMemo& operator=(const WorldMatrixMemo&) = delete;
    };

  private:
    friend class GameObject;
    friend class World;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    struct LocalCache {
        Vector3 position, euler, scale;
        Affine matrix;
        std::uint64_t version = 0;  // 0 until built
    };
    struct WorldCache {
        Affine matrix;
        std::uint64_t version = 0;  // 0 until built
        std::uint64_t localVersion = 0;
        const Transform* parent = nullptr;
        std::uint64_t parentVersion = 0;
        std::uint64_t checkedIn = 0;  // the WorldMatrixMemo that last checked it, 0 for none
    };
    mutable LocalCache local_;
    mutable WorldCache world_;
};

// A component with callbacks. Everything that reacts to the frame, to touches or to
// being switched on and off derives from it.
class Behaviour : public Component {
    TM_OBJECT(Behaviour, Component)
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseDrag() {}
    virtual void OnBecameVisible() {}

    // Calls by method name, in game time. Two pending calls of one name both fire.
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float first, float interval);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& method) const;
    // Calls a described method now (used by bindings and the script runner); false when unknown.
    bool CallMethod(const std::string& method, const MethodArg& arg = {});

    Coroutine StartCoroutine(Routine r);
    Coroutine StartCoroutine(const std::string& method, const MethodArg& arg = {});
    void StopCoroutine(Coroutine c);
    void StopCoroutine(const std::string& method);
    void StopAllCoroutines();

    static void Describe(TypeBuilder<Behaviour>& t);

  protected:
    // Engine components that never use Update keep out of the update loop (call it in the constructor).
    void SetWantsUpdate(bool w) { wantsUpdate_ = w; }

  private:
    friend class World;
    bool enabled_ = true;
    bool wantsUpdate_ = true;

    // Where it is in its lifetime, kept by the world.
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool startQueued_ = false;
    bool started_ = false;
    std::size_t updateSlot_ = static_cast<std::size_t>(-1);  // where it is in the update list, if there
};

namespace detail {
// A component as T: types that describe themselves are matched by their descriptions (a pointer walk
// up the bases, no string compares); interfaces and undescribed subclasses fall back to dynamic_cast.
template <class T>
T* ComponentAs(Component* c) {
    if (!c) return nullptr;
    if constexpr (requires { typename T::Self; } && std::is_base_of_v<Component, T>) {
        if constexpr (!std::is_same_v<typename T::Self, T>)
            return dynamic_cast<T*>(c);
        else {
            static const TypeInfo* want = &T::StaticType();
            return c->type().IsA(*want) ? static_cast<T*>(c) : nullptr;
        }
    } else {
        return dynamic_cast<T*>(c);
    }
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}
}  // namespace detail

class GameObject final : public Object {
    TM_OBJECT(GameObject, Object)
    ~GameObject() override;

    int layer = 0;

    // A new empty object in the active scene.
    static GameObject* Create(const std::string& name);
    // An active object by name or path ("Canvas/WonPopup"); persistent objects are found too.
    static GameObject* Find(const std::string& nameOrPath);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    static GameObject* FindWithTag(const std::string& tag);

    std::string name() const override { return name_; }
    void SetName(const std::string& n) { name_ = n; }
    const std::string& tag() const { return tag_; }
    void SetTag(const std::string& t) { tag_ = t; }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    std::string path() const override;

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool isTemplate() const { return sceneId_ == 0; }
    int sceneId() const { return sceneId_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Null when the type cannot be added, or when the new component's Awake destroyed it.
    Component* AddComponent(const TypeInfo& t);
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(T::StaticType()));
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = detail::ComponentAs<T>(c.get())) return p;
        return nullptr;
    }
    Component* GetComponent(const std::string& typeName) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> r;
        for (auto& c : components_)
            if (auto* p = detail::ComponentAs<T>(c.get())) r.push_back(p);
        return r;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* p = GetComponent<T>()) return p;
        for (Transform* c : transform_->children())
            if (auto* p = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> r;
        CollectInChildren<T>(r, includeInactive);
        return r;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (auto* p = t->gameObject()->GetComponent<T>()) return p;
        return nullptr;
    }

    static void Describe(TypeBuilder<GameObject>& t);

  private:
    friend class World;
    friend class Transform;
    friend class Behaviour;
    template <class T>
    void CollectInChildren(std::vector<T*>& r, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* p = detail::ComponentAs<T>(c.get())) r.push_back(p);
        for (Transform* c : transform_->children()) c->gameObject()->CollectInChildren<T>(r, includeInactive);
    }
    GameObject() = default;

    std::string name_;
    std::string tag_ = "Untagged";
    Transform* transform_ = nullptr;  // also components_.front()
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    int sceneId_ = 0;  // World::kTemplateScene, kPersistentScene, or a loaded scene

    // The world's bookkeeping.
    bool destroyQueued_ = false;
    bool registered_ = false;  // its behaviours are in the world's lists
    std::size_t slot_ = 0;     // where it is in World::objects()
};

template <class T>
T* Component::GetComponent() const {
    return go_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return go_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return go_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return go_->GetComponentsInChildren<T>(includeInactive);
}

// ---- Object functions ----
// Destroys at the end of the frame (or after `delay` seconds of game time); the object stays readable until
// then.
void Destroy(Object* o, float delay = 0);
void DestroyImmediate(Object* o);
// Clones a template or live object (and its children); references inside the copied tree point to the copies.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vector3 position, Vector3 euler,
                        Transform* parent = nullptr);
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Transform* parent = nullptr) {
    GameObject* g = Instantiate(original->gameObject(), parent);
    return g ? g->GetComponent<T>() : nullptr;
}
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Vector3 position, Vector3 euler,
                                                        Transform* parent = nullptr) {
    GameObject* g = Instantiate(original->gameObject(), position, euler, parent);
    return g ? g->GetComponent<T>() : nullptr;
}
void DontDestroyOnLoad(Object* o);

std::vector<Component*> FindComponentsOfType(const TypeInfo& t, bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Component* c : FindComponentsOfType(Component::StaticType(), includeInactive))
        if (auto* p = detail::ComponentAs<T>(c)) return p;
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> r;
    for (Component* c : FindComponentsOfType(Component::StaticType(), includeInactive))
        if (auto* p = detail::ComponentAs<T>(c)) r.push_back(p);
    return r;
}

}  // namespace engine
