// Which object a press lands on: interface over world, topmost canvas, last sibling, raycast targets only.
#include "platform/input/physics.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using engine::Vector2;

class HitTest : public UiTest {
  protected:
    // Points are given in canvas units from the screen's centre. The query covers both interface
    // and world, so a result may be a canvas element or an object with a collider.
    engine::GameObject* At(Vector2 canvasUnits) { return engine::InputSystem::HitTest(Screen(canvasUnits)); }
    // A miss becomes the string "none", so that hits and misses can be compared in one table.
    static std::string Name(engine::GameObject* g) { return g ? g->name() : "none"; }
};

TEST_F(HitTest, InterfaceElementsCoverTheWorld) {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>();
    engine::GameObject* stove = engine::GameObject::Create("Stove");
    // At 72 pixels per world unit the collider reaches 144 pixels from the centre. The point (150,
    // 0) is 100 pixels out: inside the collider, but beyond the panel's edge at 33.
    stove->AddComponent<engine::BoxCollider2D>()->size = {4, 4};
    engine::Canvas* canvas = MakeCanvas("Canvas");
    Box("Panel", canvas->gameObject(), {0, 0}, {100, 100});
    Frames();

    EXPECT_EQ(Name(At({0, 0})), "Panel");
    EXPECT_EQ(Name(At({150, 0})), "Stove");  // beside the panel, still over the collider
    EXPECT_TRUE(engine::EventSystem::current() != nullptr);
}

TEST_F(HitTest, OrderAndEligibility) {
    engine::Canvas* low = MakeCanvas("Low", 0);
    engine::Canvas* high = MakeCanvas("High", 5);
    Box("LowBack", low->gameObject(), {0, 0}, {400, 400});
    Box("HighPanel", high->gameObject(), {0, 0}, {100, 100});
    engine::GameObject* first = Box("First", low->gameObject(), {300, 0}, {100, 100});
    engine::GameObject* second = Box("Second", low->gameObject(), {300, 0}, {100, 100});
    engine::GameObject* glass = Box("Glass", low->gameObject(), {-300, 0}, {100, 100});
    glass->GetComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject* under = Box("UnderGlass", low->gameObject(), {-300, 0}, {50, 50});
    // Made after Glass, it is moved behind it, so only the switched-off raycastTarget can let the
    // hit through. LowBack ends at x = -200 and does not reach this spot.
    under->transform()->SetAsFirstSibling();
    engine::GameObject* hidden = Box("Hidden", low->gameObject(), {0, 300}, {100, 100});
    engine::GameObject* shrunk = Box("Shrunk", low->gameObject(), {-300, 300}, {100, 100});
    Frames();

    struct Case {
        const char* what;
        Vector2 at;
        const char* expect;
    };
    // Both changes come after the last frame, so the hits must follow the current state of the
    // objects and not one saved when they were drawn.
    hidden->SetActive(false);
    shrunk->transform()->localScale = {0, 0, 0};  // a popup hidden by scale
    const Case cases[] = {
        {"higher sorting order first", {0, 0}, "HighPanel"},
        {"last sibling first", {300, 0}, "Second"},
        {"raycast targets only", {-300, 0}, "UnderGlass"},
        {"inactive objects are ignored", {0, 300}, "none"},
        {"scaled to nothing", {-300, 300}, "none"},
        {"outside everything", {800, 450}, "none"},
        {"lower canvas beside the top one", {150, 150}, "LowBack"},
    };
    for (const Case& c : cases) EXPECT_EQ(Name(At(c.at)), c.expect) << c.what;

    // Second takes over First's index and pushes First behind it in the list, so First is now
    // drawn later and on top.
    second->transform()->SetSiblingIndex(first->transform()->GetSiblingIndex());
    EXPECT_EQ(Name(At({300, 0})), "First") << "sibling order is drawing order";
    // The same point gave HighPanel before.
    high->SetEnabled(false);
    EXPECT_EQ(Name(At({0, 0})), "LowBack") << "a disabled canvas takes nothing";
}

TEST_F(HitTest, MasksClipHitsToTheirRectangle) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::GameObject* view = MakeUi("View", canvas->gameObject());
    RT(view)->sizeDelta = {200, 200};
    view->AddComponent<engine::RectMask2D>();
    Box("Row", view, {0, 0}, {600, 50});
    Frames();
    // The mask spans x -100 to 100 and the row -300 to 300, so 50 lies in both and 250 in the row
    // alone. The view has no image and is no target itself.
    EXPECT_EQ(Name(At({50, 0})), "Row");
    EXPECT_EQ(Name(At({250, 0})), "none") << "the row runs on outside the mask but is cut there";
}

}  // namespace
}  // namespace uitest
