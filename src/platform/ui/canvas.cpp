#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "platform/core/renderer.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/input/events.h"
#include "platform/render/graphics.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace engine {

bool Affine2::Invert(Affine2& out) const {
    float dt = det();
    if (std::fabs(dt) < 1e-9f) return false;
    float ia = d / dt, ib = -b / dt, ic = -c / dt, id = a / dt;
    out = {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    return true;
}

namespace {

struct CanvasEntry {
    Canvas* canvas;
    std::uint64_t seq;
};

struct UiState {
    std::vector<CanvasEntry> canvases;  // enabled canvases, in the order they were enabled
    std::set<int> passes;               // drawing passes added since the last Install
    std::uint64_t nextSeq = 1;
};
UiState& S() {
    static UiState* s = new UiState;  // never destroyed: canvases may end after other statics at exit
    return *s;
}

// How a canvas's space reaches the screen: directly (overlay) or through the main camera (world).
struct Projector {
    bool world = false;
    const Camera* camera = nullptr;
    bool ok = true;
    Affine2 operator()(const Affine& m) const {
        if (!world) return Affine2::FromAffine(m);
        Vector3 p0 = camera->WorldToScreenPoint(m.MultiplyPoint({0, 0, 0}));
        Vector3 px = camera->WorldToScreenPoint(m.MultiplyPoint({1, 0, 0}));
        Vector3 py = camera->WorldToScreenPoint(m.MultiplyPoint({0, 1, 0}));
        return {px.x - p0.x, px.y - p0.y, py.x - p0.x, py.y - p0.y, p0.x, p0.y};
    }
};

// The matrix of a root canvas's own space and how it reaches the screen.
bool CanvasBase(const Canvas* root, Affine& base, Projector& pj) {
    if (root->takesPointer()) {
        float s = root->scaleFactor();
        base = Affine::TRS({Screen::width * 0.5f, Screen::height * 0.5f, 0}, {}, {s, s, 1});
        pj = {};
        return true;
    }
    const Camera* cam = Camera::main();
    if (!cam) return false;
    base = root->transform()->localToWorld();
    pj = {true, cam, true};
    return true;
}

const Affine& LocalTRS(const Transform* t) {
    return t->localMatrix();
}

Rect Bounds(const Affine2& m, const Rect& r) {
    Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}),
                    m.Apply({r.x + r.width, r.y + r.height}), m.Apply({r.x + r.width, r.y})};
    return BoundsOfPoints(p, 4);
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Screen clip (engine pixels, y up) to the backend's (y down).
IntRect ToBackendClip(const Rect& r) {
    float h = static_cast<float>(Graphics::backend().ScreenSize().height);
    int x0 = static_cast<int>(std::floor(r.x)), x1 = static_cast<int>(std::ceil(r.x + r.width));
    int top = static_cast<int>(std::floor(h - (r.y + r.height))),
        bottom = static_cast<int>(std::ceil(h - r.y));
    return {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

template <class T>
T* EnabledComponent(const GameObject* g) {
    for (auto& c : g->components())
        if (auto* p = detail::ComponentAs<T>(c.get()); p && p->enabled()) return p;
    return nullptr;
}

// Visits every enabled graphic of a canvas in drawing order, with its screen map and clip.
struct Visit {
    Graphic* graphic;
    Affine2 toScreen;
    std::optional<Rect> clip;
};
template <class F>
void WalkGraphics(const Transform* t, const Canvas* sortingRoot, const Affine& m, const Projector& pj,
                  std::optional<Rect> clip, F& visit) {
    const GameObject* g = t->gameObject();
    if (!g->activeInHierarchy()) return;
    if (t != sortingRoot->transform())
        if (Canvas* nested = EnabledComponent<Canvas>(g); nested && nested->overrideSorting) return;
    Affine2 s = pj(m);
    for (auto& c : g->components())
        if (auto* gr = detail::ComponentAs<Graphic>(c.get()); gr && gr->enabled()) visit(Visit{gr, s, clip});
    if (EnabledComponent<RectMask2D>(g))
        if (auto* rt = detail::ComponentAs<RectTransform>(t)) {
            Rect b = Bounds(s, rt->rect());
            clip = clip ? Intersect(*clip, b) : b;
        }
    for (Transform* child : t->children())
        WalkGraphics(child, sortingRoot, m * LocalTRS(child), pj, clip, visit);
}

// The map of a sorting root's own space: a root canvas's base, or the chain down to a nested canvas.
bool SortingRootMap(const Canvas* c, Affine& m, Projector& pj, float& pixelScale) {
    const Canvas* root = c->rootCanvas();
    if (!CanvasBase(root, m, pj)) return false;
    pixelScale = std::sqrt(std::fabs(pj(m).det()));
    std::vector<const Transform*> chain;
    for (const Transform* t = c->transform(); t && t != root->transform(); t = t->parent())
        chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = m * LocalTRS(*it);
    return true;
}

std::vector<CanvasEntry> SortingRoots(bool pointerOnly) {
    std::vector<CanvasEntry> r;
    for (const CanvasEntry& e : S().canvases) {
        Canvas* c = e.canvas;
        if (!c->isActiveAndEnabled() || !c->isSortingRoot()) continue;
        if (pointerOnly && !c->rootCanvas()->takesPointer()) continue;
        r.push_back(e);
    }
    std::stable_sort(r.begin(), r.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        int pa = a.canvas->passOrder(), pb = b.canvas->passOrder();
        if (pa != pb) return pa < pb;
        int la = SortingLayers::IndexOf(a.canvas->sortingLayerName),
            lb = SortingLayers::IndexOf(b.canvas->sortingLayerName);
        if (la != lb) return la < lb;
        return a.seq < b.seq;
    });
    return r;
}

void DrawCanvas(Canvas* c) {
    Affine m;
    Projector pj;
    float pixelScale = 1;
    if (!SortingRootMap(c, m, pj, pixelScale)) return;
    auto visit = [&](const Visit& v) {
        UiDrawContext ctx;
        ctx.toScreen = v.toScreen;
        if (v.clip) ctx.clip = ToBackendClip(*v.clip);
        ctx.pixelScale = pixelScale;
        if (ctx.clip && (ctx.clip->width == 0 || ctx.clip->height == 0)) return;
        World::Guard(v.graphic, "drawing", [&] { v.graphic->Draw(ctx); });
    };
    WalkGraphics(c->transform(), c, m, pj, std::nullopt, visit);
}

void EnsurePass(int order) {
    if (!S().passes.insert(order).second) return;
    Graphics::AddPass(order, [order] { UiSystem::DrawPass(order); });
}

// The layout's part in a component: a layout group places the children, a control updates its look.
// One walk up the type's description tells both (never a dynamic_cast).
enum class LayoutRole { None, Group, Control };
LayoutRole RoleOf(const Component* c) {
    static const TypeInfo* const grid = &GridLayoutGroup::StaticType();
    static const TypeInfo* const selectable = &Selectable::StaticType();
    for (const TypeInfo* t = &c->type(); t; t = t->base) {
        if (t == grid) return LayoutRole::Group;
        if (t == selectable) return LayoutRole::Control;
    }
    return LayoutRole::None;
}

void LayOutComponent(Component* c, LayoutRole role) {
    if (role == LayoutRole::Group) {
        if (auto* g = static_cast<GridLayoutGroup*>(c); g->enabled()) g->SetLayout();
    } else if (role == LayoutRole::Control) {
        if (auto* s = static_cast<Selectable*>(c); s->enabled()) s->UpdateLook();
    }
}

// Lays out one tree: positions from anchors, layout groups, then the controls' looks. Below an enabled
// canvas no element can be a root canvas, so the walk looks for canvases only above the first one.
void LayoutWalk(Transform* t, const Rect* parentRect, bool underCanvas) {
    GameObject* g = t->gameObject();
    if (!g->activeInHierarchy()) return;
    bool childrenUnderCanvas = underCanvas;
    if (!underCanvas)
        if (Canvas* c = g->GetComponent<Canvas>(); c && c->enabled()) childrenUnderCanvas = true;
    auto* rt = detail::ComponentAs<RectTransform>(t);
    Rect r;
    if (rt) r = rt->LayOut(parentRect, underCanvas);
    for (auto& c : g->components()) LayOutComponent(c.get(), RoleOf(c.get()));
    for (Transform* child : t->children()) LayoutWalk(child, rt ? &r : nullptr, childrenUnderCanvas);
}

// The layout of every root canvas as a flat list of steps in walk order, kept while the world's
// structure (parents, sibling order, activation, components, enabled flags) stays as it was. A frame
// then runs the steps without walking the tree, telling types or testing activation; the steps do
// exactly what the walk would, in its order.
struct LayoutProgram {
    struct Step {
        RectTransform* rect;    // a node step lays out this element...
        const Canvas* ownRoot;  // ...with its own root canvas, if any (RectTransform::OwnRootCanvas)
        Component* component;   // a component step runs this layout group or control instead
        LayoutRole role;
        // A node step's parent element: the index of its step, or kOuter (a root canvas: the element
        // above it, if any, is `outer`), or kNone (its parent is a plain transform).
        int parent;
        const RectTransform* outer;
    };
    static constexpr int kOuter = -1, kNone = -2;
    std::vector<Step> steps;
    std::vector<Rect> rects;
    std::uint64_t structure = 0;
    bool valid = false;

    // Plain transforms get no step of their own: nothing in them is laid out, and their children get no
    // parent rect.
    void Record(Transform* t, int parent, bool underCanvas) {
        GameObject* g = t->gameObject();
        if (!g->activeInHierarchy()) return;
        bool childrenUnderCanvas = underCanvas;
        if (!underCanvas)
            if (Canvas* c = g->GetComponent<Canvas>(); c && c->enabled()) childrenUnderCanvas = true;
        int self = kNone;
        if (auto* rt = detail::ComponentAs<RectTransform>(t)) {
            self = static_cast<int>(steps.size());
            steps.push_back({rt, !underCanvas ? rt->OwnRootCanvas() : nullptr, nullptr, LayoutRole::None,
                             parent,
                             parent == kOuter ? detail::ComponentAs<RectTransform>(t->parent()) : nullptr});
        }
        for (auto& c : g->components())
            if (LayoutRole role = RoleOf(c.get()); role != LayoutRole::None)
                steps.push_back({nullptr, nullptr, c.get(), role, kNone, nullptr});
        for (Transform* child : t->children()) Record(child, self, childrenUnderCanvas);
    }

    // False when a step changed the structure: the rest of the frame's layout is then walked anew.
    bool Run() {
        rects.resize(steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& st = steps[i];
            if (st.component) {
                LayOutComponent(st.component, st.role);
                if (World::Get().structureVersion() != structure) return false;
                continue;
            }
            const Rect* parentRect = nullptr;
            Rect outer;
            if (st.parent >= 0) {
                parentRect = &rects[static_cast<size_t>(st.parent)];
            } else if (st.outer) {
                outer = st.outer->rect();
                parentRect = &outer;
            }
            rects[i] = st.rect->LayOutAs(parentRect, st.ownRoot);
        }
        return true;
    }
};

LayoutProgram& Program() {
    static LayoutProgram* p = new LayoutProgram;  // never destroyed, like the canvas list
    return *p;
}

// Whether an enabled canvas stands above `t` (not at it).
bool CanvasAbove(const Transform* t) {
    for (const Transform* p = t->parent(); p; p = p->parent())
        if (Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return true;
    return false;
}

void HandleKeys() {
    InputField* f = UiInput::focused();
    if (!f) return;
    if (Input::GetMouseButtonDown(0)) {
        // A press anywhere but on the field ends editing.
        GameObject* hit = UiSystem::Raycast({Input::mousePosition.x, Input::mousePosition.y});
        if (!hit || !(hit == f->gameObject() || hit->transform()->IsChildOf(f->transform()))) {
            f->DeactivateInputField();
            return;
        }
    }
    if (Input::GetKeyDown(KeyCode::Backspace)) f->Backspace();
    if (Input::GetKeyDown(KeyCode::Return)) f->DeactivateInputField();
}

}  // namespace

// ---------------- Canvas ----------------

Canvas::Canvas() {
    SetWantsUpdate(false);
}
Canvas::~Canvas() {
    OnDisable();
}

float Canvas::scaleFactor() const {
    if (scale_.width == Screen::width && scale_.height == Screen::height &&
        scale_.reference == referenceResolution && scale_.match == matchWidthOrHeight)
        return scale_.scale;
    float w = static_cast<float>(Screen::width) / std::max(1.f, referenceResolution.x);
    float h = static_cast<float>(Screen::height) / std::max(1.f, referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    const float scale = (w <= 0 || h <= 0) ? 1 : std::pow(w, 1 - m) * std::pow(h, m);
    scale_ = {Screen::width, Screen::height, referenceResolution, matchWidthOrHeight, scale};
    return scale;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* r = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) r = c;
    return const_cast<Canvas*>(r);
}

bool Canvas::isSortingRoot() const {
    return overrideSorting || rootCanvas() == this;
}

int Canvas::passOrder() const {
    // World-space canvases draw right after the world; overlays above it, below the engine's own overlays.
    if (!rootCanvas()->takesPointer()) return 1;
    return std::clamp(100 + sortingOrder, 2, 9999);
}

void Canvas::OnEnable() {
    auto& list = S().canvases;
    if (std::none_of(list.begin(), list.end(), [this](auto& e) { return e.canvas == this; }))
        list.push_back({this, S().nextSeq++});
}

void Canvas::OnDisable() {
    auto& list = S().canvases;
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& e) { return e.canvas == this; }),
               list.end());
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.field("renderMode", &Canvas::renderMode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("sortingLayerName", &Canvas::sortingLayerName)
        .field("overrideSorting", &Canvas::overrideSorting)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

TM_REGISTER(Canvas)
TM_REGISTER(RectMask2D)

// ---------------- UiSystem ----------------

void UiSystem::Install() {
    S().passes.clear();
    Program().valid = false;
    InputSystem::SetUiRaycaster(&UiSystem::Raycast);
    World::Get().AddHook(Phase::Animation, [] {
        HandleKeys();
        UpdateLayout();
        if (Graphics::paint)  // without painting no interface pass runs
            for (const CanvasEntry& e : SortingRoots(false)) EnsurePass(e.canvas->passOrder());
    });
}

std::vector<Canvas*> RootCanvases() {
    std::vector<Canvas*> roots;
    for (const CanvasEntry& e : S().canvases)
        if (e.canvas->isActiveAndEnabled() && e.canvas->rootCanvas() == e.canvas) roots.push_back(e.canvas);
    return roots;
}

void UiSystem::UpdateLayout() {
    LayoutProgram& prog = Program();
    const std::uint64_t now = World::Get().structureVersion();
    if (!prog.valid || prog.structure != now) {
        prog.steps.clear();
        for (Canvas* c : RootCanvases()) prog.Record(c->transform(), LayoutProgram::kOuter, false);
        prog.structure = now;
        prog.valid = true;
    }
    if (prog.Run()) return;
    // A step changed the structure: lay out the current tree by walking it (laying out twice
    // changes nothing).
    prog.valid = false;
    for (Canvas* c : RootCanvases()) {
        Transform* t = c->transform();
        auto* parent = detail::ComponentAs<RectTransform>(t->parent());
        Rect pr = parent ? parent->rect() : Rect{};
        LayoutWalk(t, parent ? &pr : nullptr, false);
    }
}

void UiSystem::LayoutNow(Transform* root) {
    if (!root) return;
    auto* parent = detail::ComponentAs<RectTransform>(root->parent());
    Rect pr = parent ? parent->rect() : Rect{};
    LayoutWalk(root, parent ? &pr : nullptr, CanvasAbove(root));
}

void UiSystem::DrawPass(int passOrder) {
    for (const CanvasEntry& e : SortingRoots(false))
        if (e.canvas->passOrder() == passOrder) DrawCanvas(e.canvas);
}

GameObject* UiSystem::Raycast(Vector2 screen) {
    UpdateLayout();
    std::vector<CanvasEntry> roots = SortingRoots(true);
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        Affine m;
        Projector pj;
        float pixelScale = 1;
        if (!SortingRootMap(it->canvas, m, pj, pixelScale)) continue;
        std::vector<Visit> hits;
        auto collect = [&](const Visit& v) {
            if (v.graphic->raycastTarget) hits.push_back(v);
        };
        WalkGraphics(it->canvas->transform(), it->canvas, m, pj, std::nullopt, collect);
        for (auto h = hits.rbegin(); h != hits.rend(); ++h) {
            if (h->clip && !h->clip->Contains(screen)) continue;
            const RectTransform* rt = h->graphic->rectTransform();
            Affine2 inv;
            if (!rt || !h->toScreen.Invert(inv)) continue;
            if (rt->rect().Contains(inv.Apply(screen))) return h->graphic->gameObject();
        }
    }
    return nullptr;
}

bool UiSystem::ElementToScreen(const RectTransform* rt, Affine2& out) {
    Canvas* c = rt->canvas();
    if (!c || !c->gameObject()->activeInHierarchy()) return false;
    Affine m;
    Projector pj;
    if (!CanvasBase(c, m, pj)) return false;
    std::vector<const Transform*> chain;
    for (const Transform* t = rt; t && t != c->transform(); t = t->parent()) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = m * LocalTRS(*it);
    out = pj(m);
    return true;
}

bool UiSystem::ScreenToLocal(const RectTransform* rt, Vector2 screen, Vector2& local) {
    Affine2 m, inv;
    if (!ElementToScreen(rt, m) || !m.Invert(inv)) return false;
    local = inv.Apply(screen);
    return true;
}

bool UiSystem::ScreenBounds(const GameObject* g, Rect& out) {
    auto* rt = detail::ComponentAs<RectTransform>(g->transform());
    Affine2 m;
    if (!rt || !ElementToScreen(rt, m)) return false;
    out = Bounds(m, rt->rect());
    return true;
}

}  // namespace engine
