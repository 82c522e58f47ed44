/*
 * Feeds pointer and key events into the input system, runs whole frames and checks which objects
 * are told, in what order, and what Input reports. Tracker components append "object:event"
 * strings to one shared list. A test queues input, then calls Step, which runs a frame and hands
 * back what was recorded since the last call. Queued input takes effect when the frame runs, so
 * expectations about its outcome come after Step. Held buttons, keys and presses carry over from
 * one frame to the next within a test.
 */
#include <stdexcept>

#include "input_fixture.h"

using namespace engine;
using inputtest::TestRenderer;
using Type = PointerEvent::Type;

namespace {

// The list is a function-local static, built on first use and shared by the trackers of all
// objects, so the order between different objects is kept too. It outlives a single test.
std::vector<std::string>& Events() {
    static std::vector<std::string> e;
    return e;
}
// Reads the name through the component's object, so it must be called while the component is still
// attached. A press on "item" gives "item:MouseDown" or "item:Down".
void Note(const Component* c, const std::string& what) {
    Events().push_back(c->gameObject()->name() + ":" + what);
}

// Records the callbacks inherited through Behaviour, as opposed to the handler interfaces that
// PressTracker implements. The "Mouse" prefix in the recorded names lets a test tell the two
// delivery paths apart when both trackers sit on one object.
class MouseTracker : public Behaviour {
    TM_OBJECT(MouseTracker, Behaviour)
    void OnMouseDown() override { Note(this, "MouseDown"); }
    void OnMouseDrag() override { Note(this, "MouseDrag"); }
    void OnMouseUp() override { Note(this, "MouseUp"); }
};
TM_REGISTER(MouseTracker)

class PressTracker : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
    TM_OBJECT(PressTracker, Behaviour)
    bool throwOnDown = false;
    // A copy of the data from the latest call of any of the three handlers, so it can be read
    // after the frame. After a full click it holds what OnPointerClick received.
    PointerEventData last;
    void OnPointerDown(PointerEventData& e) override {
        last = e;
        Note(this, "Down");
        // Thrown after the event is noted, so a failing handler still leaves its "Down" in the
        // list and the test can see that it was called.
        if (throwOnDown) throw std::runtime_error("down failed");
    }
    void OnPointerUp(PointerEventData& e) override {
        last = e;
        Note(this, "Up");
    }
    void OnPointerClick(PointerEventData& e) override {
        last = e;
        Note(this, "Click");
    }
};
TM_REGISTER(PressTracker)

class DragTracker : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    // The three drag handlers overwrite the same copy. When BeginDrag and Drag come in one frame,
    // a test that reads it afterwards sees the data of Drag.
    TM_OBJECT(DragTracker, Behaviour)
    PointerEventData last;
    void OnBeginDrag(PointerEventData& e) override {
        last = e;
        Note(this, "BeginDrag");
    }
    void OnDrag(PointerEventData& e) override {
        last = e;
        Note(this, "Drag");
    }
    void OnEndDrag(PointerEventData& e) override {
        last = e;
        Note(this, "EndDrag");
    }
};
TM_REGISTER(DragTracker)

class PointerTest : public inputtest::InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        // Events left by an earlier test would otherwise turn up in this test's first Step.
        Events().clear();
        MakeCamera();
    }
    // The events of one frame, cleared for the next.
    std::vector<std::string> Step() {
        Frames(1);
        std::vector<std::string> e;
        // Swapping with a new, empty vector takes the events out and empties the shared list in
        // one go. Anything noted between two frames would appear in the next call's result.
        e.swap(Events());
        return e;
    }
    using List = std::vector<std::string>;
};

// ---- Hit order ----

TEST_F(PointerTest, TopmostColliderWinsBySortingLayerThenOrderThenZ) {
    // The defaults let a case spell out fields only up to the last one it changes. For example
    // {"L5", 0, 0, true, false} keeps the collider on and makes the object inactive.
    struct Body {
        const char* sortingLayer;  // null: no renderer
        int order = 0;
        float z = 0;
        bool colliderOn = true;
        bool active = true;
        bool rendererOnParent = false;
        int layer = 0;
    };
    struct Case {
        const char* name;
        Body a, b;
        const char* winner;
    };
    // The loser usually has the edge in a lower-ranking criterion, which proves the ranking. In
    // the first row b has order 10 and the nearer z of -5, yet a wins by its sorting layer alone.
    // In the "unknown layer" row a is nearer at z -3, so it would win if its layer were treated as
    // Default. In the "passed over" rows, a would otherwise win by layer L5.
    const Case cases[] = {
        {"layer beats order and z", {"L1", 0, 0}, {"Default", 10, -5}, "a"},
        {"order beats z", {"Default", 5, 0}, {"Default", 2, -5}, "a"},
        {"nearer z on a tie", {"Default", 0, 0}, {"Default", 0, -1}, "b"},
        {"no renderer sorts as Default 0", {nullptr, 0, -3}, {"Default", 1, 0}, "b"},
        {"renderer on a parent counts", {nullptr, 0, -3}, {"L0", 0, 0, true, true, true}, "b"},
        {"unknown layer sorts below Default", {"Foreground", 0, -3}, {nullptr, 0, 0}, "b"},
        {"disabled collider is passed over", {"L5", 0, 0, false}, {"Default", 0, 0}, "b"},
        {"inactive object is passed over", {"L5", 0, 0, true, false}, {"Default", 0, 0}, "b"},
        {"Ignore Raycast layer is passed over", {"L5", 0, 0, true, true, false, 2}, {"Default", 0, 0}, "b"},
        {"behind the camera is passed over", {"L5", 0, -20}, {"Default", 0, 0}, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> made;
        for (auto [name, body] : {std::pair{"a", c.a}, std::pair{"b", c.b}}) {
            // Both bodies get a parent, whether or not the renderer goes there, so cases with and
            // without rendererOnParent differ in the renderer's place and not in the hierarchy.
            GameObject* holder = Make(std::string(name) + "-parent", {0, 0, 0});
            GameObject* g = Make(name, {0, 0, body.z}, holder);
            g->layer = body.layer;
            Box(g)->SetEnabled(body.colliderOn);
            if (body.sortingLayer) {
                auto* r = (body.rendererOnParent ? holder : g)->AddComponent<TestRenderer>();
                r->sortingLayerName = body.sortingLayer;
                r->sortingOrder = body.order;
            }
            g->SetActive(body.active);
            made.push_back(holder);
        }
        // Both bodies sit at x = y = 0 and differ in depth, so this one screen point has to fall
        // on both of them and the sorting rules alone decide.
        Collider2D* hit = InputSystem::ColliderAt({640, 360});
        // Stops the test here on a miss, because the next line dereferences hit.
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->gameObject()->name(), c.winner);
        // Clears the field for the next case, since a leftover collider at the same point would
        // compete for the hit. Only the parents are collected; the bodies are their children.
        for (GameObject* g : made) DestroyImmediate(g);
    }
}

// The world's collider, 20 by 20, covers both screen points used here, so it would answer at
// either if nothing came before it. The button has no collider and can be found only through the
// raycaster.
TEST_F(PointerTest, InterfaceElementsTakeThePressBeforeColliders) {
    GameObject* world = Make("world", {0, 0, 0});
    Box(world, {20, 20});
    world->AddComponent<MouseTracker>();
    GameObject* button = Make("button", {0, 0, 0});
    button->AddComponent<PressTracker>();
    bool uiHere = true;
    InputSystem::SetUiRaycaster(
        [&](Vector2 p) -> GameObject* { return uiHere && p.x > 600 ? button : nullptr; });

    // At x = 640 the raycaster returns the button, and the collider behind it hears nothing. At x
    // = 300 it returns null and the search falls through to the colliders.
    Pointer(Type::Press, {640, 360});
    Pointer(Type::Release, {640, 360});
    EXPECT_EQ(Step(), (List{"button:Down", "button:Up", "button:Click"}));
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());

    Pointer(Type::Press, {300, 360});  // no interface element there
    EXPECT_EQ(Step(), (List{"world:MouseDown"}));
    Pointer(Type::Release, {300, 360});
    EXPECT_EQ(Step(), (List{"world:MouseUp"}));
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());

    // A failing raycaster is contained and the colliders still answer.
    InputSystem::SetUiRaycaster([](Vector2) -> GameObject* { throw std::runtime_error("broken canvas"); });
    Pointer(Type::Press, {640, 360});
    EXPECT_EQ(Step(), (List{"world:MouseDown"}));
    // back() on an empty vector is undefined, so the test must stop here if nothing was logged.
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("broken canvas"), std::string::npos);
}

// ---- Routing ----

TEST_F(PointerTest, ReleaseGoesToThePressedObjectAndClicksOnlyOverIt) {
    GameObject* item = Make("item", {0, 0, 0});
    Box(item);
    item->AddComponent<MouseTracker>();
    item->AddComponent<PressTracker>();
    GameObject* other = Make("other", {4, 0, 0});
    Box(other);
    other->AddComponent<MouseTracker>();
    other->AddComponent<PressTracker>();
    Vector2 onItem = ScreenOf({0, 0, 0}), onOther = ScreenOf({4, 0, 0});

    Pointer(Type::Press, onItem);
    // On one object the OnMouse* callback comes before the pointer handler of the same kind. The
    // frame of the press has no MouseDrag yet; that starts with the next held frame.
    EXPECT_EQ(Step(), (List{"item:MouseDown", "item:Down"}));
    EXPECT_EQ(Step(), (List{"item:MouseDrag"}));  // held: every frame
    Pointer(Type::Move, onOther);
    EXPECT_EQ(Step(), (List{"item:MouseDrag"}));  // no drag handler: moving changes nothing else
    Pointer(Type::Release, onOther);
    EXPECT_EQ(Step(), (List{"item:MouseUp", "item:Up"}));  // released elsewhere: no click, nothing for other
    EXPECT_EQ(Step(), List{});

    // Out and back in before the release still clicks.
    Pointer(Type::Press, onItem);
    Pointer(Type::Move, onOther);
    // Runs the press and the move away in one frame and drops their events, so the next list holds
    // just what the release causes.
    Step();
    Pointer(Type::Release, onItem);
    EXPECT_EQ(Step(), (List{"item:MouseUp", "item:Up", "item:Click"}));
    auto* press = item->GetComponent<PressTracker>();
    // The click was the last call, so these fields describe it.
    EXPECT_EQ(press->last.pointerPress, item);
    EXPECT_EQ(press->last.pointerEnter, item);
    EXPECT_EQ(press->last.pressPosition, onItem);
}

// The parent carries a MouseTracker as well, so "parent:MouseDown" would show up in the list if
// the OnMouse* callbacks climbed the hierarchy like the pointer handlers do.
TEST_F(PointerTest, HandlersBubbleToTheFirstParentWithThatKind) {
    GameObject* parent = Make("parent", {0, 0, 0});
    parent->AddComponent<PressTracker>();
    parent->AddComponent<MouseTracker>();
    GameObject* child = Make("child", {0, 0, 0}, parent);
    Box(child);
    child->AddComponent<MouseTracker>();
    Vector2 at = ScreenOf({0, 0, 0});

    Pointer(Type::Press, at);
    Pointer(Type::Release, at);
    // OnMouse* stay on the collider's object; pointer handlers are found up the parents.
    EXPECT_EQ(Step(), (List{"child:MouseDown", "parent:Down", "child:MouseUp", "parent:Up", "parent:Click"}));

    // A disabled handler does not count: the search goes on past it (and finds none here).
    parent->GetComponent<PressTracker>()->SetEnabled(false);
    Pointer(Type::Press, at);
    Pointer(Type::Release, at);
    EXPECT_EQ(Step(), (List{"child:MouseDown", "child:MouseUp"}));
}

TEST_F(PointerTest, DragBeginsPastTheThresholdAndStillClicksOnTheSameObject) {
    GameObject* knob = Make("knob", {0, 0, 0});
    Box(knob, {5, 5});
    knob->AddComponent<PressTracker>();
    auto* drag = knob->AddComponent<DragTracker>();
    Vector2 start = ScreenOf({0, 0, 0});

    Pointer(Type::Press, start);
    EXPECT_EQ(Step(), (List{"knob:Down"}));
    Pointer(Type::Move, start + Vector2{6, 0});
    EXPECT_EQ(Step(), List{});  // under 10 px
    // The threshold is measured from the press: neither step exceeds 6 px, but the pointer is now
    // 12 px from the start.
    Pointer(Type::Move, start + Vector2{12, 0});
    EXPECT_EQ(Step(), (List{"knob:BeginDrag", "knob:Drag"}));
    // The delta counts from the previous position, not from the press: 12 - 6 = 6.
    EXPECT_EQ(drag->last.delta, (Vector2{6, 0}));
    EXPECT_EQ(drag->last.pointerDrag, knob);
    EXPECT_TRUE(drag->last.dragging);
    EXPECT_EQ(Step(), List{});  // no movement, no drag call
    Pointer(Type::Move, start + Vector2{12, 8});
    EXPECT_EQ(Step(), (List{"knob:Drag"}));
    EXPECT_EQ(drag->last.delta, (Vector2{0, 8}));
    Pointer(Type::Release, start + Vector2{12, 8});
    // The release is at the last position, so there is no further Drag. The click survives because
    // the same object took both the press and the drag; compare the next test.
    EXPECT_EQ(Step(), (List{"knob:Up", "knob:Click", "knob:EndDrag"}));
}

TEST_F(PointerTest, DragTakenByAParentEndsTheChildsPress) {
    GameObject* view = Make("view", {0, 0, 0});
    view->AddComponent<DragTracker>();
    GameObject* cell = Make("cell", {0, 0, 0}, view);
    Box(cell, {5, 5});
    cell->AddComponent<PressTracker>();
    Vector2 start = ScreenOf({0, 0, 0});

    Pointer(Type::Press, start);
    Pointer(Type::Move, start + Vector2{0, 30});
    // The press goes to the cell, but 30 px of movement starts a drag whose handler is on the
    // view. The cell therefore gets its Up at once, before BeginDrag, and no Click.
    EXPECT_EQ(Step(), (List{"cell:Down", "cell:Up", "view:BeginDrag", "view:Drag"}));
    Pointer(Type::Release, start);  // back over the cell: the press is over, no click
    // The release itself moves the pointer 30 px back to the start, which gives one more Drag
    // before EndDrag.
    EXPECT_EQ(Step(), (List{"view:Drag", "view:EndDrag"}));
}

TEST_F(PointerTest, TapWithinOneFrameAndPointerState) {
    GameObject* item = Make("item", {0, 0, 0});
    Box(item);
    item->AddComponent<PressTracker>();
    Vector2 at = ScreenOf({0, 0, 0});

    Pointer(Type::Press, at);
    Pointer(Type::Release, at);
    EXPECT_EQ(Step(), (List{"item:Down", "item:Up", "item:Click"}));
    // Both edges are reported for a frame that contains press and release, while GetMouseButton
    // gives the state after the last event. The ended touch still counts for this frame and is
    // gone in the next.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount, 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(PointerTest, TouchMirrorsThePointerFrameByFrame) {
    struct Frame {
        std::vector<PointerEvent> events;
        bool down, held, up;
        int touches;
        TouchPhase phase;
        Vector2 delta;
    };
    // Each row continues from the state the previous one left, so their order matters. The delta
    // covers the whole frame: two moves take the pointer from (100, 200) to (120, 190), giving
    // (20, -10). The release at (130, 190) adds a last (10, 0). A second press while down, or a
    // second release while up, makes no new edge.
    const Frame frames[] = {
        {{{Type::Move, {50, 50}}}, false, false, false, 0, TouchPhase::Stationary, {}},  // hovering
        {{{Type::Press, {100, 200}}}, true, true, false, 1, TouchPhase::Began, {}},  // starts where it lands
        {{}, false, true, false, 1, TouchPhase::Stationary, {}},
        {{{Type::Move, {110, 195}}, {Type::Move, {120, 190}}},
         false,
         true,
         false,
         1,
         TouchPhase::Moved,
         {20, -10}},
        {{{Type::Press, {120, 190}}}, false, true, false, 1, TouchPhase::Stationary, {}},  // already down
        {{{Type::Release, {130, 190}}}, false, false, true, 1, TouchPhase::Ended, {10, 0}},
        {{{Type::Release, {130, 190}}}, false, false, false, 0, TouchPhase::Stationary, {}},
    };
    int i = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << "frame " << i++);
        for (const PointerEvent& e : f.events) Input::QueuePointer(e);
        Step();
        EXPECT_EQ(Input::GetMouseButtonDown(0), f.down);
        EXPECT_EQ(Input::GetMouseButton(0), f.held);
        EXPECT_EQ(Input::GetMouseButtonUp(0), f.up);
        EXPECT_FALSE(Input::GetMouseButton(1));
        EXPECT_EQ(Input::touchCount, f.touches);
        if (!f.events.empty()) {
            EXPECT_EQ(Input::mousePosition, Vector3(f.events.back().position));
        }
        // With no touch there is nothing for GetTouch to return, so phase and delta in rows with 0
        // touches are placeholders.
        if (f.touches) {
            Touch t = Input::GetTouch(0);
            EXPECT_EQ(t.phase, f.phase);
            EXPECT_EQ(t.deltaPosition, f.delta);
            EXPECT_EQ(t.position, (Vector2{Input::mousePosition.x, Input::mousePosition.y}));
        }
    }
}

TEST_F(PointerTest, FailingHandlersAreContained) {
    GameObject* item = Make("item", {0, 0, 0});
    Box(item);
    item->AddComponent<PressTracker>()->throwOnDown = true;
    item->AddComponent<PressTracker>();
    Vector2 at = ScreenOf({0, 0, 0});
    Pointer(Type::Press, at);
    Pointer(Type::Release, at);
    // Two trackers on one object are both called for each event. The first one's exception stops
    // neither the second nor the Up and Click that follow.
    EXPECT_EQ(Step(), (List{"item:Down", "item:Down", "item:Up", "item:Up", "item:Click", "item:Click"}));
    // Only Down throws, so one entry is expected; the assertion also guards the indexing below.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("item"), std::string::npos);
    EXPECT_NE(logs[0].find("down failed"), std::string::npos);
}

TEST_F(PointerTest, PressedObjectDestroyedBeforeTheRelease) {
    GameObject* item = Make("item", {0, 0, 0});
    Box(item);
    item->AddComponent<MouseTracker>();
    item->AddComponent<PressTracker>();
    Vector2 at = ScreenOf({0, 0, 0});
    Pointer(Type::Press, at);
    Step();
    DestroyImmediate(item);
    // The press was still held when its object went away. Neither the held frame nor the release
    // may reach the destroyed trackers, and dropping the press is not logged as an error.
    EXPECT_EQ(Step(), List{});  // no drag for a destroyed object
    Pointer(Type::Release, at);
    EXPECT_EQ(Step(), List{});
    EXPECT_TRUE(logs.empty());
}

TEST_F(PointerTest, APressClearsTheSelectionAndDestroyedSelectionReadsNull) {
    GameObject* button = Make("button", {0, 0, 0});
    EventSystem* es = EventSystem::current();
    es->SetSelectedGameObject(button);
    EXPECT_EQ(es->currentSelectedGameObject(), button);
    // The button has no collider, so this press does not land on it; the selection is cleared all
    // the same.
    Pointer(Type::Press, {1, 1});
    Step();
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
    es->SetSelectedGameObject(button);
    DestroyImmediate(button);
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
}

// ---- Keys ----

TEST_F(PointerTest, KeyEdgesLastOneFrame) {
    struct Frame {
        std::vector<std::pair<const char*, bool>> keys;
        bool down, held, up;
    };
    // The rows run in sequence on one key. "escape", "Escape", "esc" and "back" all lead to
    // KeyCode::Escape, so a key pressed under one name can be released under another. In the
    // "back" row the key goes down and up within the frame: both edges are true, held is false.
    const Frame frames[] = {
        {{{"escape", true}}, true, true, false},
        {{}, false, true, false},
        {{{"Escape", true}}, false, true, false},  // already held
        {{{"esc", false}}, false, false, true},
        {{}, false, false, false},
        {{{"back", true}, {"escape", false}}, true, false, true},  // a "key" command: down and up at once
        {{}, false, false, false},
    };
    int i = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << "frame " << i++);
        for (auto [name, d] : f.keys) EXPECT_TRUE(Input::QueueKey(name, d));
        Step();
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), f.down);
        EXPECT_EQ(Input::GetKey(KeyCode::Escape), f.held);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), f.up);
        EXPECT_EQ(Input::GetKeyUp("escape"), f.up);
        EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    }
    // An unknown name is refused through the return value.
    EXPECT_FALSE(Input::QueueKey("hyper", true));
}

TEST_F(PointerTest, KeyNames) {
    // Letter case does not matter, and several names may share a code, as "enter" and "return" do.
    // Anything unrecognised, such as "alpha" without a digit, gives None.
    const std::pair<const char*, KeyCode> names[] = {
        {"escape", KeyCode::Escape}, {"a", KeyCode::A},
        {"Z", KeyCode::Z},           {"r", KeyCode::R},
        {"0", KeyCode::Alpha0},      {"alpha9", KeyCode::Alpha9},
        {"space", KeyCode::Space},   {"return", KeyCode::Return},
        {"enter", KeyCode::Return},  {"backspace", KeyCode::Backspace},
        {"up", KeyCode::UpArrow},    {"LeftArrow", KeyCode::LeftArrow},
        {"f11", KeyCode::F11},       {"", KeyCode::None},
        {"ab", KeyCode::None},       {"alpha", KeyCode::None},
        {"f12", KeyCode::None},
    };
    for (auto [name, key] : names) EXPECT_EQ(KeyCodeFromName(name), key) << name;
    // Round trip over the codes from 1 up to Count: a code whose name is missing or does not parse
    // back to it fails here.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(static_cast<KeyCode>(k))), static_cast<KeyCode>(k)) << k;
}

TEST_F(PointerTest, InstallStartsFromAClearState) {
    Input::QueueKey(KeyCode::Space, true);
    Pointer(Type::Press, {10, 10});
    Step();
    ASSERT_TRUE(Input::GetKey(KeyCode::Space));
    // Queued but not yet delivered by a frame when the reset comes. Space covers state already
    // held, A covers input still waiting; neither may survive.
    Input::QueueKey(KeyCode::A, true);
    World::Reset();
    InputSystem::Install();
    Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount, 0);
}

}  // namespace
