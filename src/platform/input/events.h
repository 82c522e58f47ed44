#pragma once
// Pointer routing: which object a press belongs to, and the handler calls that follow it.
#include <functional>

#include "platform/core/gameobject.h"
#include "platform/input/input.h"

namespace engine {

class Collider2D;

// What handlers learn about the pointer. Positions are screen pixels.
struct PointerEventData {
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;                       // since the previous pointer event
    GameObject* pointerPress = nullptr;  // the object that took the press (down handler, else click handler)
    GameObject* pointerDrag = nullptr;   // the object that takes the drag
    GameObject* pointerEnter = nullptr;  // what the press (or the release, in up and click calls) landed on
    bool dragging = false;
    bool eligibleForClick = false;
    int button = 0;
};

// Handler interfaces a component implements next to Behaviour. Each call goes to the components of the
// first object, from the one hit up through its parents, that has a handler of that kind.
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// A release over the object that took the press, with no drag taken by another object in between.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// The interface toolkit's shared state. Not a scene component: there is always exactly one.
class EventSystem {
  public:
    static EventSystem* current();

    // The selected interface element (buttons set it when pressed); null once it is destroyed.
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_.reset(go); }
    // Whether an interface element is under the pointer now.
    bool IsPointerOverGameObject() const;

    // How far (pixels) the pointer must move from the press before a drag begins.
    int pixelDragThreshold = 10;

  private:
    Ref<GameObject> selected_;
};

class InputSystem {
  public:
    // Adds the input phase to the world: applies the queued events, then routes the pointer. Call once
    // after each World::Reset; it also clears the input state. The interface raycaster is kept.
    static void Install();

    // The interface's hit test: the topmost interface element that takes pointer input at a screen point,
    // or null. Interface elements take precedence over colliders.
    static void SetUiRaycaster(std::function<GameObject*(Vector2 screen)> raycaster);

    // The collider a press at this screen point would go to through the main camera: the topmost by
    // sorting layer, then sorting order (of a Renderer on its object or a parent), then the smallest z.
    // Colliders on the "Ignore Raycast" layer are passed over.
    static Collider2D* ColliderAt(Vector2 screen);
    // The object a press at this point would go to: an interface element, else a collider's object.
    static GameObject* HitTest(Vector2 screen);

  private:
    static void RunFrame();
};

}  // namespace engine
