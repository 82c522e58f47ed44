// Rectangles from anchors, pivots and sizes; positions kept in line with localPosition; grid layout.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "ui_fixture.h"

namespace uitest {
namespace {

using engine::Rect;
using engine::Vector2;

// One row of the table: the layout values put into a RectTransform and the rectangle they must
// give.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect expectCanvas;  // lower-left and size in canvas units, origin at the canvas's lower-left corner
};

// The parameter is the screen's width and height in pixels.
class RectAtScreen : public UiTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(RectAtScreen, AnchorsAndPivotsPlaceTheRectangleOnScreen) {
    auto [w, h] = GetParam();
    // Set before the canvas is made, so that its scale comes from the size under test.
    engine::Screen::width = w;
    engine::Screen::height = h;
    // In the top-right case the pivot lands at (1920 - 10, 1080 - 10), and taking off the size
    // gives (1810, 1020). For a stretched rectangle sizeDelta is added to the anchored span: 1920
    // - 20 = 1900 wide. The left pivot case has y = 540 - 100 - 30 = 410.
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {860, 490, 200, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {10, 20, 1900, 1040}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {1810, 1020, 100, 50}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 5}, {0, 5, 1920, 80}},
        {"left pivot offset", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {300, 60}, {40, -100}, {40, 410, 300, 60}},
    };
    engine::Canvas* canvas = MakeCanvas("Canvas");
    float s = canvas->scaleFactor();
    // The scale is the geometric mean of the two ratios to 1920 x 1080: 2/3 at 1280 x 720 and 1 at
    // full size.
    EXPECT_NEAR(s, std::sqrt(w / 1920.f * h / 1080.f), 1e-5f);
    // The root canvas measures itself in its own units, 1280 / (2/3) = 1920, so one table of
    // expectations serves both screens.
    EXPECT_FLOAT_EQ(RT(canvas->gameObject())->rect().width, w / s);
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* g = MakeUi(c.name, canvas->gameObject());
        engine::RectTransform* rt = RT(g);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->SetAnchoredPosition(c.anchored);
        EXPECT_FLOAT_EQ(rt->rect().width, c.expectCanvas.width);
        EXPECT_FLOAT_EQ(rt->rect().height, c.expectCanvas.height);
        Vector2 corners[4];
        ASSERT_TRUE(rt->GetScreenCorners(corners));
        // Corner 0 is the lower left and corner 2 the upper right, so these two fix the whole
        // rectangle. Canvas units times the scale give pixels.
        EXPECT_NEAR(corners[0].x, c.expectCanvas.x * s, 1e-2f);
        EXPECT_NEAR(corners[0].y, c.expectCanvas.y * s, 1e-2f);
        EXPECT_NEAR(corners[2].x, (c.expectCanvas.x + c.expectCanvas.width) * s, 1e-2f);
        EXPECT_NEAR(corners[2].y, (c.expectCanvas.y + c.expectCanvas.height) * s, 1e-2f);
        // An overlay canvas at the root puts world space in screen pixels.
        engine::Vector3 world[4];
        rt->GetWorldCorners(world);
        EXPECT_NEAR(world[1].x, corners[1].x, 1e-2f);
        EXPECT_NEAR(world[1].y, corners[1].y, 1e-2f);
    }
}

// Names each run after its screen, such as 1280x720; test names may hold only letters, digits and
// underscores.
std::string ScreenName(const ::testing::TestParamInfo<std::pair<int, int>>& c) {
    return std::to_string(c.param.first) + "x" + std::to_string(c.param.second);
}
INSTANTIATE_TEST_SUITE_P(Screens, RectAtScreen,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}), ScreenName);

TEST_F(UiTest, LocalPositionAndAnchoredPositionStayInLine) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::GameObject* panel = MakeUi("Panel", canvas->gameObject());
    RT(panel)->sizeDelta = {400, 200};
    engine::GameObject* badge = MakeUi("Badge", panel);
    engine::RectTransform* b = RT(badge);
    b->anchorMin = b->anchorMax = {1, 1};  // the panel's top-right corner
    b->sizeDelta = {20, 20};
    b->SetAnchoredPosition({-5, -5});
    // The panel's top-right corner is (200, 100) from its centre, where localPosition is measured
    // from; 5 units in from it is (195, 95).
    EXPECT_FLOAT_EQ(b->localPosition.x, 195);
    EXPECT_FLOAT_EQ(b->localPosition.y, 95);

    // Game code moves it through localPosition: the anchored position follows.
    b->localPosition = {100, 0, 0};
    // Measured back from the corner: 100 - 200 and 0 - 100.
    EXPECT_EQ(b->anchoredPosition(), (Vector2{-100, -100}));

    // The parent grows: the badge keeps to the corner.
    RT(panel)->sizeDelta = {600, 200};
    Frames();
    // The corner is now at x = 300, and the kept offset of -100 gives 200. So a resize holds the
    // anchored position and recomputes localPosition, the reverse of the step before.
    EXPECT_FLOAT_EQ(b->localPosition.x, 200);
    EXPECT_EQ(b->anchoredPosition(), (Vector2{-100, -100}));

    // The anchors meet in one point here, so the width is the size set, whatever the parent
    // measures.
    b->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(b->rect().width, 50);
}

// The data puts anchoredPosition before the anchors it is measured from and adds a conflicting
// localPosition. Applied field by field, in that order, the label would end up elsewhere.
TEST_F(UiTest, SceneDataSetsAnchoredPositionWhateverTheFieldOrder) {
    auto dir = std::filesystem::temp_directory_path() / ("tm_ui_rect_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream f(dir / "rects.json");
        f << R"({"objects": [{"name": "Canvas", "transform": {"type": "RectTransform"},
              "components": [{"type": "Canvas"}],
              "children": [{"name": "Label",
                 "transform": {"type": "RectTransform", "localPosition": [7, 7, 0], "anchoredPosition": [-30, 20],
                               "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [60, 40]}}]}]})";
    }
    engine::Content::sceneDirs = {dir.string()};
    engine::SceneManager::LoadNow("rects");
    engine::Content::sceneDirs.clear();
    std::filesystem::remove_all(dir);
    Frames();
    // The cast gives null if the loader made a plain transform, and the ASSERT stops before it is
    // used.
    auto* rt = dynamic_cast<engine::RectTransform*>(engine::GameObject::Find("Canvas/Label")->transform());
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{-30, 20}));
    // The anchor is the canvas's lower-right corner, (960, -540) from the centre. The 7s from the
    // data must leave no trace.
    EXPECT_FLOAT_EQ(rt->localPosition.x, 960 - 30);
    EXPECT_FLOAT_EQ(rt->localPosition.y, -540 + 20);
}

// A template whose root holds a canvas is no canvas on the screen: copying it (which reads its anchored
// position) must not place it as one, or the copy nested under a canvas lands off centre.
TEST_F(UiTest, ATemplateWithACanvasNestsStretchedUnderItsNewParent) {
    auto dir = std::filesystem::temp_directory_path() / ("tm_ui_nest_" + std::to_string(::getpid()));
    // This test points the content root itself at the temporary directory, so scenes and prefabs
    // each need their own folder in it.
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
    // Used for the template's root and for its child, so that both should fill whatever they are
    // placed in.
    const char* stretch =
        R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the load. The same goes for the scene below.
    std::ofstream(dir / "prefabs/Promo.json")
        << R"({"objects": [{"name": "Promo", "transform": )" << stretch
        << R"(, "components": [{"type": "Canvas"}], "children": [{"name": "Dim", "transform": )" << stretch
        << R"(, "components": [{"type": "Image"}]}]}]})";
    std::ofstream(dir / "scenes/nest.json")
        << R"({"objects": [{"name": "Canvas", "transform": {"type": "RectTransform"},
              "components": [{"type": "Canvas"}],
              "children": [{"prefab": "Promo", "name": "Promo",
                            "components": [{"type": "Canvas", "overrideSorting": true, "sortingOrder": 5}]},
                           {"prefab": "Promo", "name": "Again"}]}]})";
    // A copy, not a reference, since the static it comes from is overwritten on the next line and
    // put back after the load.
    const std::string content = engine::Content::dir;
    engine::Content::dir = dir.string();
    engine::SceneManager::LoadNow("nest");
    engine::Content::dir = content;
    std::filesystem::remove_all(dir);
    Frames();
    // The second copy shows a template changed by the first.
    for (const char* path : {"Canvas/Promo", "Canvas/Promo/Dim", "Canvas/Again/Dim"}) {
        SCOPED_TRACE(path);
        engine::GameObject* g = engine::GameObject::Find(path);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(RT(g)->anchoredPosition(), (Vector2{0, 0}));
        Rect r;
        ASSERT_TRUE(engine::UiSystem::ScreenBounds(g, r));
        EXPECT_NEAR(r.x, 0, 0.01);
        EXPECT_NEAR(r.y, 0, 0.01);
        // Stretched through every level, each of them covers the full 1280 x 720 pixels; a copy
        // placed off centre would show up in x and y.
        EXPECT_NEAR(r.width, 1280, 0.01);
        EXPECT_NEAR(r.height, 720, 0.01);
    }
}

TEST_F(UiTest, GridPlacesActiveChildrenInRowsOfItsColumnCount) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::GameObject* grid = MakeUi("Grid", canvas->gameObject());
    RT(grid)->sizeDelta = {500, 400};
    auto* g = grid->AddComponent<engine::GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    g->padding.left = 20;
    g->padding.top = 30;
    g->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    std::vector<engine::GameObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(MakeUi("Cell" + std::to_string(i), grid));
    cells[1]->SetActive(false);  // skipped: the others close up
    // Lays the grid out at once, so the positions can be read without running a frame.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(RT(grid));

    // Cell centres relative to the grid's top-left corner (x right, y down).
    const Vector2 expect[] = {{70, 55}, {0, 0}, {180, 55}, {70, 110}, {180, 110}};
    for (int i : {0, 2, 3, 4}) {
        SCOPED_TRACE(i);
        engine::RectTransform* c = RT(cells[static_cast<size_t>(i)]);
        EXPECT_EQ(c->sizeDelta, (Vector2{100, 50}));
        // localPosition counts from the grid's centre with y up, so the top-left corner of the 500
        // x 400 grid is (-250, 200).
        EXPECT_FLOAT_EQ(c->localPosition.x, -250 + expect[i].x);
        EXPECT_FLOAT_EQ(c->localPosition.y, 200 - expect[i].y);
    }

    // Flexible: as many columns as fit the width.
    g->constraint = engine::GridLayoutGroup::Constraint::Flexible;
    Frames();
    // Four columns need 20 + 4 * 100 + 3 * 10 = 450 of the 500 units and a fifth would not fit.
    // The last cell is the fourth active one, so it moves up to the end of the first row, three
    // steps of 110 along.
    EXPECT_FLOAT_EQ(RT(cells[4])->localPosition.x, -250 + 20 + 3 * 110 + 50);
}

}  // namespace
}  // namespace uitest
