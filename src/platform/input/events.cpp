/*
 * Turns queued input into handler calls on scene objects, once a frame. Install hooks RunFrame
 * into the world's Input phase; it applies each queued event in turn and passes pointer events to
 * OnPress, OnMove or OnRelease. These share one Press record, which fixes the targets at the press
 * and is cleared at the release. The interface raycaster is asked first, and 2D colliders count
 * only where it finds nothing. Targets are held as Refs and tested before use, since a handler may
 * destroy them.
 */
#include "platform/input/events.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/renderer.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/input/physics.h"

namespace engine {

namespace {

// One press, from the press to its release. Every target is fixed at the press, before any handler runs.
struct Press {
    bool active = false;
    Vector2 pressPosition, position, delta;
    Ref<GameObject> receiver;     // what the press landed on
    // Stays empty when the press landed on the interface.
    Ref<GameObject> mouseTarget;  // the collider object that gets OnMouseDown/Drag/Up
    Ref<GameObject> press;        // pointerPress
    Ref<GameObject> down, up, click, beginDrag, drag, endDrag;
    Ref<GameObject> dragObject;  // pointerDrag
    bool dragging = false;
    bool eligibleForClick = false;
    // Set when a drag has already sent OnPointerUp, so that OnRelease does not send it again.
    bool upSent = false;
};

struct System {
    std::function<GameObject*(Vector2)> ui;
    Press p;
};

// The raycaster sits beside the press, not in it, so it survives when the press is cleared.
System& Sys() {
    static System s;
    return s;
}

// A behaviour must be enabled as well as on an active object; other components need only the
// active object.
bool Receives(const Component* c) {
    if (!c->alive()) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
    return c->gameObject()->activeInHierarchy();
}

template <class I>
bool HasHandler(const GameObject* g) {
    // The handler interfaces are separate from Component, so a dynamic_cast across the object's
    // real type is what finds them.
    for (auto& c : g->components())
        if (dynamic_cast<I*>(c.get()) && Receives(c.get())) return true;
    return false;
}

// The first object from `g` up through its parents with a live handler of kind I.
template <class I>
GameObject* FindUp(GameObject* g) {
    for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        if (HasHandler<I>(t->gameObject())) return t->gameObject();
    return nullptr;
}

PointerEventData MakeData(const Press& p, GameObject* enter) {
    PointerEventData d;
    d.position = p.position;
    d.pressPosition = p.pressPosition;
    d.delta = p.delta;
    d.pointerPress = p.press.get();
    d.pointerDrag = p.dragObject.get();
    d.pointerEnter = enter;
    d.dragging = p.dragging;
    d.eligibleForClick = p.eligibleForClick;
    return d;
}

// Calls every live handler of kind I on the target. The list is taken first: a handler may add or
// destroy components.
template <class I, class F>
void Send(const Ref<GameObject>& target, const char* what, const Ref<GameObject>& enter, F call) {
    GameObject* g = target.get();
    if (!g) return;
    std::vector<std::pair<Ref<Component>, I*>> list;
    for (auto& c : g->components())
        if (auto* h = dynamic_cast<I*>(c.get())) list.emplace_back(c.get(), h);
    for (auto& [c, h] : list) {
        // Tested again for each entry, because an earlier handler in the list may have destroyed
        // or disabled this component.
        if (!c || !Receives(c.get())) continue;
        // Built afresh for each handler, so what one writes into its data does not reach the next.
        PointerEventData d = MakeData(Sys().p, enter.get());
        World::Guard(c.get(), what, [&, h = h] { call(*h, d); });
    }
}

void SendMouse(const Ref<GameObject>& target, void (Behaviour::*fn)(), const char* what) {
    GameObject* g = target.get();
    if (!g) return;
    std::vector<Ref<Behaviour>> list;
    for (auto& c : g->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.emplace_back(b);
    for (Ref<Behaviour>& b : list)
        if (b && b->isActiveAndEnabled()) World::Guard(b.get(), what, [&] { (b.get()->*fn)(); });
}

GameObject* UiHit(Vector2 screen) {
    GameObject* r = nullptr;
    // If the raycaster throws, the guard logs it and `r` stays null, which counts as no interface
    // hit.
    if (Sys().ui) World::Guard(nullptr, "interface raycaster", [&] { r = Sys().ui(screen); });
    return r;
}

float Dist2(Vector2 a, Vector2 b) {
    Vector2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

void OnMove(Vector2 pos) {
    Press& p = Sys().p;
    if (!p.active) return;
    // Taken before the position is overwritten, so it is the step since the last pointer event,
    // not the distance from the press.
    p.delta = pos - p.position;
    p.position = pos;
    if (!p.dragging && p.dragObject) {
        float thr = static_cast<float>(EventSystem::current()->pixelDragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64
        // = 100 and starts the drag.
        if (Dist2(pos, p.pressPosition) >= thr * thr) {
            p.dragging = true;
            // A drag taken by another object (a scroll view around a button) ends the press for the
            // pressed one: it hears the release now and gets no click.
            if (p.press && p.press != p.dragObject) {
                p.upSent = true;
                p.eligibleForClick = false;
                Send<IPointerUpHandler>(p.up, "OnPointerUp", p.receiver,
                                        [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
                // Cleared only after the release was sent, so that handler still sees the pressed
                // object in its data, while drag handlers see none.
                p.press = nullptr;
            }
            Send<IBeginDragHandler>(p.beginDrag, "OnBeginDrag", p.receiver,
                                    [](IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); });
        }
    }
    // The move that crosses the threshold sends OnBeginDrag and then OnDrag as well. Events
    // without movement send no drag.
    if (p.dragging && !(p.delta == Vector2{}))
        Send<IDragHandler>(p.drag, "OnDrag", p.receiver,
                           [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); });
}

void OnPress(Vector2 pos) {
    Press& p = Sys().p;
    // Starts from an empty record, so nothing of an earlier press carries over into this one.
    p = Press{};
    p.pressPosition = p.position = pos;
    EventSystem::current()->SetSelectedGameObject(nullptr);  // a button pressed now selects itself again

    GameObject* r = UiHit(pos);
    if (!r)
        if (Collider2D* c = InputSystem::ColliderAt(pos)) {
            r = c->gameObject();
            // Set for collider hits only, so OnMouseDown, OnMouseDrag and OnMouseUp do not reach
            // interface objects.
            p.mouseTarget = r;
        }
    // With nothing hit the press stays inactive, and the moves and release that follow are
    // ignored.
    if (!r) return;
    p.active = true;
    p.eligibleForClick = true;
    p.receiver = r;
    // Each kind of handler is looked up by itself, so they can be on different objects. For a
    // button inside a scroll view, the click may go to the button and the drag to the view.
    p.down = FindUp<IPointerDownHandler>(r);
    p.up = FindUp<IPointerUpHandler>(r);
    p.click = FindUp<IPointerClickHandler>(r);
    // An object that handles only clicks still counts as the pressed one, so a drag taken by
    // another object can end its press.
    p.press = p.down ? p.down : p.click;
    p.beginDrag = FindUp<IBeginDragHandler>(r);
    p.drag = FindUp<IDragHandler>(r);
    p.endDrag = FindUp<IEndDragHandler>(r);
    p.dragObject = p.drag ? p.drag : p.beginDrag ? p.beginDrag : p.endDrag;

    SendMouse(p.mouseTarget, &Behaviour::OnMouseDown, "OnMouseDown");
    Send<IPointerDownHandler>(p.down, "OnPointerDown", p.receiver,
                              [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
}

void OnRelease(Vector2 pos) {
    Press& p = Sys().p;
    if (!p.active) return;
    // A release may come at a new position without a move before it. Running the move first lets
    // that last step start or continue a drag before the click is judged.
    if (!(pos == p.position)) OnMove(pos);
    p.delta = {};
    Ref<GameObject> nowRef(InputSystem::HitTest(pos));  // before any handler changes the scene

    SendMouse(p.mouseTarget, &Behaviour::OnMouseUp, "OnMouseUp");
    if (!p.upSent)
        Send<IPointerUpHandler>(p.up, "OnPointerUp", nowRef,
                                [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
    // The click needs the same click handler object under the pointer, not the same hit object:
    // pressing a button's icon and releasing on its label still counts.
    if (p.eligibleForClick && p.click && nowRef &&
        FindUp<IPointerClickHandler>(nowRef.get()) == p.click.get())
        Send<IPointerClickHandler>(p.click, "OnPointerClick", nowRef,
                                   [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
    if (p.dragging)
        Send<IEndDragHandler>(p.endDrag, "OnEndDrag", nowRef,
                              [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); });
    // Cleared last, because Send builds the event data from this record for each handler above.
    p = Press{};
}

}  // namespace

void InputSystem::RunFrame() {
    Input::BeginFrame();
    // Events are handled one by one in queue order, so a press and its release within one frame
    // both reach their handlers.
    for (const Input::Queued& q : Input::TakeQueue()) {
        if (q.isKey) {
            Input::ApplyKey(q.key, q.down);
            continue;
        }
        switch (Input::ApplyPointer(q.pointer)) {
            case PointerEvent::Type::Press:
                OnPress(q.pointer.position);
                break;
            case PointerEvent::Type::Move:
                OnMove(q.pointer.position);
                break;
            case PointerEvent::Type::Release:
                OnRelease(q.pointer.position);
                break;
        }
    }
    Input::EndFrame();
    // Held since an earlier frame: the pressed collider hears it every frame.
    if (Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0))
        SendMouse(Sys().p.mouseTarget, &Behaviour::OnMouseDrag, "OnMouseDrag");
}

// One instance serves the whole program, so Install has to put its settings back by hand.
EventSystem* EventSystem::current() {
    static EventSystem es;
    return &es;
}

// Counts interface hits only; a collider under the pointer does not make this true.
bool EventSystem::IsPointerOverGameObject() const {
    return UiHit({Input::mousePosition.x, Input::mousePosition.y});
}

// The hook belongs to the current world, so this has to be called again after World::Reset. The
// interface raycaster is left as it was.
void InputSystem::Install() {
    Input::Reset();
    Sys().p = Press{};
    EventSystem* es = EventSystem::current();
    es->SetSelectedGameObject(nullptr);
    es->pixelDragThreshold = 10;
    World::Get().AddHook(Phase::Input, RunFrame);
}

void InputSystem::SetUiRaycaster(std::function<GameObject*(Vector2)> raycaster) {
    Sys().ui = std::move(raycaster);
}

Collider2D* InputSystem::ColliderAt(Vector2 screen) {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
    // The ray runs along the planes of constant z that colliders lie in, so it would not cross
    // them at a definite point.
    if (std::fabs(ray.direction.z) < 1e-7f) return nullptr;
    Collider2D* best = nullptr;
    int bestLayer = 0, bestOrder = 0;
    float bestZ = 0;
    for (Collider2D* c : Collider2D::All()) {
        if (!QueryableCollider(c, Physics2D::DefaultRaycastLayers)) continue;
        float z = c->transform()->position().z;
        // Finds where the ray meets the collider's own z plane. From an origin at z = -9.7
        // pointing along +z, a collider at z = 0 gives t = 9.7. A negative t lies behind the near
        // plane.
        float t = (z - ray.origin.z) / ray.direction.z;
        if (t < 0 || t > cam->farClipPlane) continue;
        Vector3 at = ray.GetPoint(t);
        if (!c->OverlapPoint({at.x, at.y})) continue;
        const Renderer* r = c->GetComponentInParent<Renderer>();
        // A collider with no renderer on itself or above it ranks as layer 0, order 0.
        int layer = r ? r->sortingLayerIndex() : 0, order = r ? r->sortingOrder : 0;
        // Sorting layer decides first, then order, then the smaller z: layer 1 with order 0 beats
        // layer 0 with order 50. On a full tie the collider met first stays.
        bool above = !best || layer > bestLayer || (layer == bestLayer && order > bestOrder) ||
                     (layer == bestLayer && order == bestOrder && z < bestZ);
        if (!above) continue;
        best = c;
        bestLayer = layer;
        bestOrder = order;
        bestZ = z;
    }
    return best;
}

// The interface covers the colliders: they are tried only when the raycaster returns nothing.
// OnPress makes the same choice itself because it must know which kind was hit.
GameObject* InputSystem::HitTest(Vector2 screen) {
    if (GameObject* g = UiHit(screen)) return g;
    Collider2D* c = ColliderAt(screen);
    return c ? c->gameObject() : nullptr;
}

}  // namespace engine
