// The burger kitchen's stations as the content builds them: a bun, a patty cooked on it, the sausage row
// locked until the city has two levels open, parking when no bun plate can take a patty.
#include "kitchen/burger_order_manager.h"
#include "platform/core/scene.h"
#include "station_fixture.h"

namespace stationtest {
namespace {

// Runs the real station template inside the fixture's kitchen. The fixture is built with no plates
// and no reserve holders of its own, so each plate or holder a patty reaches here belongs to the
// template.
class KitchenContentTest : public StationTest {
  protected:
    // The level count is set before anything is built, replacing the 3 that SetUp leaves, and the
    // single frame lets the new stations start before a test looks at them.
    void Place(int openLevels) {
        MyConstants::currentWorldLEevelCount = openLevels;
        Build(0, 0);
        stations = engine::Instantiate(engine::Templates::Get("BurgerStations"));
        Frames(1);
    }
    // A wrong path records a failure and returns null instead of crashing, but a missing component
    // returns null silently, so callers must assert the result before using it.
    template <class T>
    T* At(const std::string& path) {
        Transform* t = stations->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    // For example, "Patty" and 0 give PattyRow/Stove/Slots/Slot0. The result is not checked here.
    Transform* Slot(const std::string& row, int i) {
        return stations->transform()->Find(row + "Row/Stove/Slots/Slot" + std::to_string(i));
    }
    _CookingScript* ItemIn(Transform* t) {
        for (int k = 0; k < t->childCount(); ++k)
            if (auto* c = t->GetChild(k)->gameObject()->GetComponent<_CookingScript>()) return c;
        return nullptr;
    }
    GameObject* stations = nullptr;
};

TEST_F(KitchenContentTest, SausageRowOpensWithTheSecondLevel) {
    // 1 lies just below the threshold and 2 on it. The kitchen is torn down and set up again in
    // each pass, so stations from the first pass cannot answer for the second.
    for (int open : {1, 2}) {
        SCOPED_TRACE(open);
        TearDown();
        SetUp();
        Place(open);
        EXPECT_EQ(stations->transform()->Find("SausageRow/SausageTray")->gameObject()->activeSelf(),
                  open >= 2);
        EXPECT_EQ(stations->transform()->Find("HotDogRow/Dispenser")->gameObject()->activeSelf(), open >= 2);
        EXPECT_TRUE(stations->transform()->Find("PattyRow/PattyTray")->gameObject()->activeSelf());
        EXPECT_TRUE(Slot("Patty", 0)->gameObject()->activeInHierarchy());
        EXPECT_TRUE(Slot("Patty", 1)->gameObject()->activeInHierarchy());
        EXPECT_FALSE(Slot("Patty", 2)->gameObject()->activeInHierarchy());
    }
}

TEST_F(KitchenContentTest, BunThenPattyMakesABurger) {
    Place(1);
    auto* dispenser = At<_TapIngredient>("BunRow/Dispenser");
    auto* tray = At<_TapIngredientsRaw>("PattyRow/PattyTray");
    auto* plate0 = At<OrderManager>("BunRow/Plates/Plate0");
    ASSERT_TRUE(dispenser && tray && plate0);
    EXPECT_EQ(dispenser->Holder_DishesUnlocked, 2);

    // Two presses with no frame between them must fill two different slots, so both patties cook
    // side by side and are done after the same 8.2 seconds.
    tray->MouseDownHoya();
    tray->MouseDownHoya();
    Frames(1);
    _CookingScript* first = ItemIn(Slot("Patty", 0));
    _CookingScript* second = ItemIn(Slot("Patty", 1));
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(second->totalCookingTime, 8);
    Seconds(8.2);
    ASSERT_TRUE(first->isCooked);

    // No bun on any plate yet: the patty parks on a reserve holder.
    Tap(first);
    EXPECT_TRUE(first->isReserve);
    Seconds(0.2);

    dispenser->MouseDownHoya();
    ASSERT_EQ(plate0->Ingredients.size(), 1u);
    // The Ref turns null when the patty is destroyed, whereas the raw pointer would dangle after
    // the tap.
    Ref<_CookingScript> gone = second;
    Tap(second);
    Frames(1);
    EXPECT_FALSE(gone);
    ASSERT_EQ(plate0->Ingredients.size(), 2u);
    EXPECT_EQ(plate0->Ingredients[1]->Id(), 2) << "the patty";
    EXPECT_FALSE(Slot("Patty", 1)->GetComponent<HolderScript>()->isFull);
}

}  // namespace
}  // namespace stationtest
