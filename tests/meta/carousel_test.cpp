/*
 * Drives the level carousel with queued pointer events and checks which point it rests on and
 * whether a press counts as a swipe or a tap. The fixture supplies a camera, the input and tween
 * systems and a city whose level count decides the starting page. Make builds a carousel after
 * that count is set, and Swipe plays one whole press, frame by frame. The tests then read the
 * current point, the row's position and the shop panel.
 */
#include <gtest/gtest.h>

#include "data/data_controller.h"
#include "data/my_constants.h"
#include "data/selection_files_controller.h"
#include "meta/globe.h"
#include "platform/core/core_fixture.h"
#include "platform/input/events.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::PointerEvent;

class CarouselTest : public coretest::CoreTest {
  protected:
    // The stats object stays inactive for the whole test, so the city list and the shared
    // controller pointer are wired by hand here.
    void SetUp() override {
        CoreTest::SetUp();
        engine::InputSystem::Install();
        engine::Tweens::Install();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->transform()->localPosition = {0, 0, -10};
        cam->AddComponent<engine::Camera>();
        GameObject* stats = GameObject::Create("Stats");
        stats->SetActive(false);
        city = stats->AddComponent<FastFoodDataController>();
        auto* cities = stats->AddComponent<SelectionFilesController>();
        cities->Gameplays = {city};
        SelectionFilesController::_selectionfilecontroller = cities;
        MyConstants::CurrentWorld = "City1";
    }
    // The level count is stored first because the carousel picks its starting point from it: 17
    // levels start on point 2, at x = -20. The object stays inactive until its fields are filled,
    // so it never starts with a half-built row.
    SelectionHandlerForNew* Make(int levels) {
        city->levelCount = levels;
        GameObject* go = GameObject::Create("Carousel");
        go->SetActive(false);
        auto* c = go->AddComponent<SelectionHandlerForNew>();
        c->RotatingObject = GameObject::Create("Row");
        c->RotatingPoints = {0, -10, -20, -30, -40};
        GameObject* shop = GameObject::Create("Shop");  // a tappable object at the view's centre
        shop->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
        c->Resturents = {shop};
        c->Panals = {GameObject::Create("ShopPanel")};
        c->Panals[0]->SetActive(false);
        go->SetActive(true);
        Frames(1);
        return c;
    }
    // Press at the screen's centre, move by DX pixels over a few frames, release there.
    void Swipe(float dx) {
        const engine::Vector2 at{640, 360};
        Input::QueuePointer({PointerEvent::Type::Press, at});
        Frames(1);
        // The distance is split over four frames as a real drag would be: -6 arrives as -1.5, -3,
        // -4.5 and -6, so only the last move passes the 5-pixel limit.
        for (int i = 1; i <= 4; ++i) {
            Input::QueuePointer({PointerEvent::Type::Move, {at.x + dx * static_cast<float>(i) / 4, at.y}});
            Frames(1);
        }
        Input::QueuePointer({PointerEvent::Type::Release, {at.x + dx, at.y}});
        Frames(1);
    }
    FastFoodDataController* city = nullptr;
};

// A page holds eight levels, so 8 is still page 0 and 9 opens page 1. Level 40 ends the fifth
// page, and 41 gives -1 because no page is left for it.
TEST(Carousel, PageOfTheNewestLevel) {
    const int cases[][2] = {{1, 0}, {8, 0}, {9, 1}, {17, 2}, {24, 2}, {32, 3}, {40, 4}, {41, -1}};
    for (auto [levels, page] : cases) EXPECT_EQ(SelectionHandlerForNew::PageOf(levels), page) << levels;
}

TEST_F(CarouselTest, StartsOnTheNewestPageAndSwipesOnePointAPress) {
    SelectionHandlerForNew* c = Make(17);
    EXPECT_EQ(c->Currentpoint, 2);
    EXPECT_EQ(c->RotatingObject->transform()->localPosition.x, -20);
    Swipe(-6);  // a left swipe: the next page
    EXPECT_EQ(c->Currentpoint, 3);
    EXPECT_FALSE(c->Panals[0]->activeSelf()) << "a press that swipes opens nothing";
    Swipe(-5);  // exactly 5 pixels is no swipe: a tap
    EXPECT_EQ(c->Currentpoint, 3);
    EXPECT_TRUE(c->Panals[0]->activeSelf());
    c->Panals[0]->SetActive(false);
    Swipe(-300);  // however long, one point per press
    EXPECT_EQ(c->Currentpoint, 4);
    Swipe(-300);  // the last point stays
    EXPECT_EQ(c->Currentpoint, 4);
    Frames(60);
    EXPECT_NEAR(c->RotatingObject->transform()->localPosition.x, -40, 0.5);
    // Four swipes bring the row from point 4 to point 0; the other two press against the end.
    for (int i = 0; i < 6; ++i) Swipe(300);
    EXPECT_EQ(c->Currentpoint, 0) << "and the first point stays too";
}

TEST_F(CarouselTest, ATapWithoutASwipeOpensThePanel) {
    SelectionHandlerForNew* c = Make(3);
    Swipe(0);
    EXPECT_TRUE(c->Panals[0]->activeSelf());
    EXPECT_EQ(c->Currentpoint, 0);
}

}  // namespace
