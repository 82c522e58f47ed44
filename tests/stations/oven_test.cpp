// The bakery's oven: it bakes what lies on its tray over its level's time, burns it over the burning time,
// puts the baked and burnt products on the tray at their sizes, resets when the tray is emptied, and keeps
// to its upgrade level; a time of 0 completes in the next frame and a missing tutorial is looked up.
#include "kitchen/bakery_order_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/ingredient_detail.h"
#include "platform/input/physics.h"
#include "platform/render/sprite_renderer.h"
#include "stations/food_maker.h"
#include "stations/station_fixture.h"

namespace {

using stationtest::StationTest;

// Build wires the oven and Start makes it live, so a test sets times and flags between the two
// calls. Build and tray hide the fixture's members of the same names: the tray here is a
// BakeryOrderManager and none of the stove kitchen exists.
class OvenTest : public StationTest {
  protected:
    static constexpr int kOvenId = 1, kTinId = 7, kBatterId = 8, kBakedId = 24, kBurntId = 25;

    // An oven of level `level` with its tray and the tray's spot, and a cake stand it hands over to.
    void Build(int level = 0, int required = 0) {
        // The upgrade level is stored under the oven's ingredient id, so this key must match the
        // id given to the definition below.
        MyConstants::IngredientCount[kOvenId] = level;
        stage = Stage("Kitchen");
        GameObject* o = Obj("Oven", stage);
        auto* d = o->AddComponent<_IngredientDetail>();
        d->SetId(kOvenId);
        oven = o->AddComponent<_FoodMaker>();
        oven->prefabObj = Template("Baked", kBakedId, {0});
        oven->burnprefabObj = Template("Burnt", kBurntId, {0});
        oven->RequiredUpgrade = required;
        GameObject* t = Obj("Tray", o);
        t->AddComponent<engine::BoxCollider2D>();
        Obj("Spot", t)->AddComponent<engine::SpriteRenderer>();
        tray = t->AddComponent<BakeryOrderManager>();
        tray->isOven = true;
        // The baked and burnt sizes differ so that a test can tell from the scale which of them
        // was applied.
        tray->CakeSizeInPlate = {1, 1, 1};
        tray->CakeSizeInPlate_IfBurned = {0.5f, 0.5f, 1};
        GameObject* p = Obj("Stand", stage);
        Obj("Spot", p)->AddComponent<engine::SpriteRenderer>();
        stand = p->AddComponent<BakeryOrderManager>();
        // The stand is the tray's one destination, so a tap on a finished tray can hand over to
        // nothing else.
        tray->bins = {stand};
    }
    void Start() {
        stage->SetActive(true);
        Frames(1);
    }
    // Raw dough on the tray, as a counter tray's hand-over leaves it.
    void Dough() {
        // The two items go straight into the tray's list without any tap. They stay there while
        // baking adds its products, which is why a burnt tray later hands over four items: these
        // two, the baked one and the burnt one.
        for (int id : {kTinId, kBatterId}) {
            GameObject* g = Obj("Item" + std::to_string(id), stage);
            g->AddComponent<engine::SpriteRenderer>();
            auto* d = g->AddComponent<_IngredientDetail>();
            d->SetId(id);
            tray->AddIngredient(d);
        }
    }
    // Reads the collider Build put on the tray, since a disabled collider receives no taps. It
    // must not be called before Build.
    bool TrayTakesTaps() const { return tray->GetComponent<engine::Collider2D>()->enabled(); }
    GameObject* stage = nullptr;
    _FoodMaker* oven = nullptr;
    BakeryOrderManager *tray = nullptr, *stand = nullptr;
};

TEST_F(OvenTest, BakesInFifteenSecondsAndBurnsTenSecondsLater) {
    Build();
    Start();
    Dough();
    // The waits bracket each limit: 14.9 s is still raw and 15.1 s is baked, then 24.9 s is not
    // yet burnt and 25.2 s is. Burning is therefore counted from the moment of baking, not from
    // the dough's arrival.
    Seconds(14.9);
    EXPECT_FALSE(oven->isCooked);
    EXPECT_FALSE(TrayTakesTaps());
    Seconds(0.2);
    EXPECT_TRUE(oven->isCooked);
    EXPECT_TRUE(tray->isCooked);
    EXPECT_TRUE(tray->SearchIngredient(kBakedId));
    EXPECT_TRUE(TrayTakesTaps());
    Seconds(9.8);
    EXPECT_FALSE(oven->isburn);
    Seconds(0.3);
    EXPECT_TRUE(oven->isburn);
    EXPECT_TRUE(tray->SearchIngredient(kBurntId));
    GameObject* burnt = tray->Ingredients.back()->gameObject();
    EXPECT_EQ(burnt->transform()->localScale, Vector3(1.5f, 1.5f, 1.5f));
}

TEST_F(OvenTest, TimesOfZeroCompleteInTheNextFrame) {
    Build();
    oven->totalCookingTime = 0;
    oven->totalBurningTime = 0;
    Start();
    Dough();
    // Baking and burning each get a frame of their own, so even with both times at 0 the product
    // passes through the baked state.
    Frames(1);
    EXPECT_TRUE(oven->isCooked);
    Frames(1);
    EXPECT_TRUE(oven->isburn);
}

TEST_F(OvenTest, TheLevelsTimeAndTheOvensOfHigherLevelsFollowTheUpgrade) {
    // Level 0 is below the required 1, so that oven is switched off and its baked time is unused.
    // The other two read the timing list by level: index 1 gives 10 s and index 2 gives 8 s.
    struct Case {
        int level, required;
        bool there;
        double baked;
    } cases[] = {{0, 1, false, 0}, {1, 1, true, 10}, {2, 1, true, 8}};
    for (const Case& c : cases) {
        Build(c.level, c.required);
        oven->UseNewTimings = true;
        oven->NewtotalCookingTime = {12, 10, 8};
        Start();
        EXPECT_EQ(oven->gameObject()->activeSelf(), c.there) << c.level;
        if (c.there) {
            Dough();
            Seconds(c.baked - 0.1);
            EXPECT_FALSE(oven->isCooked) << c.level;
            Seconds(0.2);
            EXPECT_TRUE(oven->isCooked) << c.level;
        }
        // Removes this pass's kitchen at once, so the next Build does not leave two ovens running
        // side by side.
        engine::DestroyImmediate(stage);
    }
}

TEST_F(OvenTest, WithoutATutorialLinkItFindsTheScenesOrSaysThereIsNone) {
    Build();
    Start();
    EXPECT_TRUE(Logged("no tutorial in the scene"));
    engine::DestroyImmediate(stage);
    // Without this the message from the first kitchen would still be in the log and fail the last
    // check.
    logs.clear();
    Build();
    auto* tutorial = Obj("Tutorial", stage)->AddComponent<_GamePlayTutorial>();
    Start();
    EXPECT_EQ(oven->tutorial.get(), tutorial);
    EXPECT_FALSE(Logged("no tutorial in the scene"));
}

TEST_F(OvenTest, EmptyingTheTrayStartsTheNextDoughFromNothing) {
    Build();
    Start();
    Dough();
    // 16 s is one second past baking, so both the cooking and the burning clock have run and have
    // something to reset.
    Seconds(16);
    ASSERT_TRUE(oven->isCooked);
    tray->EmptyList();
    Frames(2);
    EXPECT_FALSE(oven->isCooked);
    EXPECT_EQ(oven->t, 0);
    Dough();
    // Stays under the full 15 s, so any cooking time left over from the first dough would show as
    // baked too early.
    Seconds(14.5);
    EXPECT_FALSE(oven->isCooked);
    EXPECT_EQ(oven->b, 0);
}

TEST_F(OvenTest, ABurntCakeTakesItsBurntSizeOnTheStandOnlyWhenTheOvenSaysSo) {
    for (bool burnSize : {false, true}) {
        Build();
        oven->UseBurnSize = burnSize;
        tray->setBurnCakeSizeInOven = true;
        oven->totalCookingTime = 1;
        oven->totalBurningTime = 1;
        Start();
        Dough();
        // One second of baking and one of burning end at 2 s, which leaves half a second to spare.
        Seconds(2.5);
        ASSERT_TRUE(oven->isburn);
        GameObject* burnt = tray->Ingredients.back()->gameObject();
        EXPECT_EQ(burnt->transform()->localScale, Vector3(1, 1, 1));  // the tray keeps it at unit size
        tray->MousedownHoya();
        ASSERT_EQ(stand->Ingredients.size(), 4u);
        // Gives the hand-over time to finish before the sizes are read.
        Seconds(0.5);
        EXPECT_EQ(burnt->transform()->localScale, burnSize ? Vector3(0.5f, 0.5f, 1) : Vector3(1, 1, 1))
            << burnSize;
        EXPECT_EQ(stand->Ingredients.front()->transform()->localScale, Vector3(1, 1, 1)) << burnSize;
        engine::DestroyImmediate(stage);
    }
}

}  // namespace
