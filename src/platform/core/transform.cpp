// The transform tree: parent, ordered children, local values and the maps to and from world space.
#include <algorithm>
#include <cstring>

#include "platform/core/gameobject.h"
#include "platform/core/world.h"

namespace engine {

TM_REGISTER(Transform)
void Transform::Describe(TypeBuilder<Transform>& t) {
    t.field("localPosition", &Transform::localPosition)
        .field("localEulerAngles", &Transform::localEulerAngles)
        .field("localScale", &Transform::localScale);
}

Transform* Transform::GetChild(int i) const {
    return (i >= 0 && i < childCount()) ? children_[static_cast<size_t>(i)] : nullptr;
}

// For a root, the position among its scene's roots, or 0 when it is not listed there.
int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = World::Get().Roots(gameObject()->sceneId());
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == gameObject()) return static_cast<int>(i);
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    World::Get().StructureChanged();
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the removal, so the index is the final place: with children A, B, C, moving A
    // to 5 leaves B, C, clamps to 2 and gives B, C, A.
    i = std::clamp(i, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + i, this);
}
void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform* Transform::Find(const std::string& rel) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= rel.size()) {
        size_t slash = rel.find('/', start);
        std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        // The first child of that name is taken and the search never backs up: with two children
        // "A", the path "A/B" fails if just the second one has a "B".
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* t) const {
    // Starts at the transform itself, so it counts as its own child; SetParent relies on the walk
    // to refuse cycles.
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

namespace {
std::uint64_t g_lastVersion = 0;  // versions of every cache: a number is never reused
std::uint64_t g_memo = 0;         // the live WorldMatrixMemo, 0 for none
std::uint64_t g_lastMemo = 0;
int g_memoDepth = 0;
}  // namespace

const Affine& Transform::localMatrix() const {
    // Compared bit for bit, so the cached matrix is exactly the one TRS would build now.
    const bool same = local_.version != 0 &&
                      std::memcmp(&local_.position, &localPosition, sizeof(Vector3)) == 0 &&
                      std::memcmp(&local_.euler, &localEulerAngles, sizeof(Vector3)) == 0 &&
                      std::memcmp(&local_.scale, &localScale, sizeof(Vector3)) == 0;
    if (!same) {
        local_.position = localPosition;
        local_.euler = localEulerAngles;
        local_.scale = localScale;
        local_.matrix = Affine::TRS(localPosition, localEulerAngles, localScale);
        local_.version = ++g_lastVersion;
    }
    return local_.matrix;
}

Transform::WorldMatrixMemo::WorldMatrixMemo() {
    // Nested memos share the outermost one's number. A fresh number makes every checkedIn mark of
    // earlier memos stale without visiting the transforms.
    if (g_memoDepth++ == 0) g_memo = ++g_lastMemo;
}

Transform::WorldMatrixMemo::~WorldMatrixMemo() {
    if (--g_memoDepth == 0) g_memo = 0;
}

const Affine& Transform::worldMatrix() const {
    // Under a memo a transform is checked once, so moving it or an ancestor afterwards does not
    // show until the memo ends.
    if (g_memo && world_.checkedIn == g_memo) return world_.matrix;
    const Affine& local = localMatrix();
    // This call has to precede reading the parent's version, because it may rebuild the parent's
    // matrix and raise that version. A moved grandparent thus reaches this transform through the
    // chain of changed versions.
    const Affine* parentWorld = parent_ ? &parent_->worldMatrix() : nullptr;
    const std::uint64_t parentVersion = parent_ ? parent_->world_.version : 0;
    if (world_.version == 0 || world_.localVersion != local_.version || world_.parent != parent_ ||
        world_.parentVersion != parentVersion) {
        // The product the chain of parents gives, in the same order, so the result is the same bits.
        world_.matrix = parentWorld ? *parentWorld * local : local;
        world_.version = ++g_lastVersion;
        world_.localVersion = local_.version;
        world_.parent = parent_;
        world_.parentVersion = parentVersion;
    }
    world_.checkedIn = g_memo;
    return world_.matrix;
}

void Transform::SetPosition(Vector3 p) {
    localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Vector3 Transform::eulerAngles() const {
    Vector3 e = localEulerAngles;
    // Angles are added per axis rather than composed as rotations: y 30 under a parent of y 45
    // gives 75. SetEulerAngles subtracts the same sum.
    for (const Transform* p = parent_; p; p = p->parent_) e += p->localEulerAngles;
    return e;
}

void Transform::SetEulerAngles(Vector3 e) {
    localEulerAngles = parent_ ? e - parent_->eulerAngles() : e;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    // A plain product per axis that leaves rotation out: 0.5 under a parent of 2 gives 1.
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale);
    return s;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    // Refusing a descendant as the new parent keeps the tree free of cycles, on which the upward
    // loops depend to end.
    if (p == parent_ || p == this || (p && p->IsChildOf(this))) return;
    World::Get().StructureChanged();
    // Read while the old parent is still linked; after the relinking these would give values under
    // the new one.
    Vector3 wp = position(), we = eulerAngles(), ws = lossyScale();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::find(s.begin(), s.end(), this));
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    GameObject* go = gameObject();
    if (p && go->sceneId_ != p->gameObject()->sceneId_ && !go->isTemplate()) {
        // A child belongs to its parent's scene (a persistent parent keeps it alive too).
        std::vector<Transform*> stack{this};
        int sid = p->gameObject()->sceneId_;
        // The whole subtree moves to the new scene, walked with an explicit stack instead of
        // recursion.
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->sceneId_ = sid;
            for (Transform* c : t->children_) stack.push_back(c);
        }
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetEulerAngles(we);
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        // Divides out the new parent's scale: world 6 under a parent of 2 becomes local 3. A zero
        // parent axis gives 0, avoiding a division by zero.
        localScale = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
    }
    // Comes last, so the world sees the new parent and scene when it handles the change.
    if (go->registered_) World::Get().OnActiveChanged(go);
}

}  // namespace engine
