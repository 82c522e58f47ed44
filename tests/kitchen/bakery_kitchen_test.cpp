// The bakery's own rules: its tray in its three roles (counter tray, oven tray, cake stand) with one
// carrier each, the hand-over and its refusals, the bins it opens, the batter's look in the tin and the
// 0.3 s double tap; its level manager's pace, start and win record.
#include "data/data_controller.h"
#include "data/progress_fixture.h"
#include "kitchen/bakery_game_manager.h"
#include "kitchen/bakery_order_manager.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/ingredient_detail.h"
#include "platform/render/sprite_renderer.h"

namespace {

using engine::SpriteRenderer;

// Three trays form a chain in which a press hands the cake on, from counter to oven and from oven
// to plate. Each tray lists its receivers in bins.
class BakeryTrayTest : public progresstest::ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        EnterScene("BakeryGamePlay");
        MyConstants::CurrentWorld = "City3";
        stage = Stage("Kitchen");
        counter = Tray("Counter");
        oven = Tray("Oven");
        plate = Tray("Plate");
        oven->isOven = true;
        counter->bins = {oven};
        oven->bins = {plate};
        baked = Item("Baked", 24);
        // The baked item has id 24. The refusal test puts the same id on the counter tray to make
        // a cake that is already baked.
        counter->OvenObj = baked->GetComponent<_IngredientDetail>();
        // Activated last, so that the trays start with their roles, bins and baked item already
        // set.
        stage->SetActive(true);
        Frames(1);
    }
    // A holder with its carrier child.
    BakeryOrderManager* Tray(const std::string& name) {
        GameObject* g = Obj(name, stage);
        // The carrier is the tray's only child. Items hang under it and the batter's look is drawn
        // on its renderer, so the tests count children on both levels.
        GameObject* spot = Obj("Spot", g);
        spot->AddComponent<SpriteRenderer>();
        return g->AddComponent<BakeryOrderManager>();
    }
    GameObject* Item(const std::string& name, int id) {
        GameObject* g = Obj(name, stage);
        g->AddComponent<SpriteRenderer>()->sprite =
            engine::Sprite::Load("kitchen/bakery/food/cake_board.svg");
        g->AddComponent<_IngredientDetail>()->SetId(id);
        return g;
    }
    // Makes a new item on each call, so the same id can be put on a tray again after a hand-over
    // or an emptying.
    void Put(BakeryOrderManager* tray, int id) {
        tray->AddIngredient(Item("Item" + std::to_string(id), id)->GetComponent<_IngredientDetail>());
    }
    static SpriteRenderer* Look(BakeryOrderManager* tray) {
        return tray->Carrier()->gameObject()->GetComponent<SpriteRenderer>();
    }
    GameObject* stage = nullptr;
    GameObject* baked = nullptr;
    BakeryOrderManager *counter = nullptr, *oven = nullptr, *plate = nullptr;
};

TEST_F(BakeryTrayTest, AHandOverMovesTheCakeIntoTheReceiversCarrierAndKeepsTheGiversForTheNextOne) {
    counter->uncookedV = {engine::Sprite::Load("kitchen/bakery/stations/tin_v_0.svg")};
    Put(counter, 7);
    Put(counter, 8);
    counter->MousedownHoya();
    ASSERT_FALSE(oven->isEmpty);
    EXPECT_TRUE(counter->isEmpty);
    EXPECT_EQ(oven->Ingredients.size(), 2u);
    // One child each: the items changed trays, but each tray kept its own carrier and can take the
    // next cake without a new one.
    for (BakeryOrderManager* t : {counter, oven}) EXPECT_EQ(t->transform()->childCount(), 1) << t->path();
    EXPECT_EQ(oven->Carrier()->childCount(), 2);
    EXPECT_EQ(counter->Carrier()->childCount(), 0);
    // The batter's look went with the cake; the giver's carrier is bare.
    EXPECT_EQ(Look(oven)->sprite.path, "kitchen/bakery/stations/tin_v_0.svg");
    // If the tin's look stayed behind, the empty counter tray would still seem to hold batter.
    EXPECT_TRUE(Look(counter)->sprite.path.empty());
    // The next cake is made on the same tray at once, and stays there while the oven is taken.
    Put(counter, 7);
    Put(counter, 8);
    EXPECT_EQ(counter->Carrier()->childCount(), 2);
    Frames(60);
    counter->MousedownHoya();
    // The oven still holds the first cake, so this press moves nothing and both trays keep their
    // two items.
    EXPECT_EQ(counter->Ingredients.size(), 2u);
    EXPECT_EQ(oven->Ingredients.size(), 2u);
}

TEST_F(BakeryTrayTest, ACounterTrayKeepsACakeThatCannotGoIntoTheOven) {
    struct Case {
        const char* what;
        std::vector<int> items;
        bool cooked;
    } cases[] = {
        {"a single item", {7}, false}, {"a baked cake", {7, 8, 24}, false}, {"a cooked tray", {7, 8}, true}};
    for (const Case& c : cases) {
        for (int id : c.items) Put(counter, id);
        // The third case has the same two items that go into the oven in the hand-over test, so
        // the cooked flag alone must cause the refusal.
        counter->isCooked = c.cooked;
        counter->MousedownHoya();
        EXPECT_TRUE(oven->isEmpty) << c.what;
        EXPECT_EQ(counter->Ingredients.size(), c.items.size()) << c.what;
        // All cases share one tray, so items and flag are cleared before the next. A cooked flag
        // left over would make a later case pass for the wrong reason.
        counter->EmptyList();
        counter->isCooked = false;
        Frames(60);
    }
}

TEST_F(BakeryTrayTest, WithEveryReceiverTakenOrHiddenAPressChangesNothing) {
    Put(plate, 7);
    Put(oven, 7);
    Put(oven, 8);
    oven->MousedownHoya();
    EXPECT_EQ(oven->Ingredients.size(), 2u);
    // The plate is emptied before it is hidden, so that being inactive is the only reason left to
    // refuse the cake.
    plate->EmptyList();
    plate->gameObject()->SetActive(false);
    Frames(60);
    oven->MousedownHoya();
    EXPECT_EQ(oven->Ingredients.size(), 2u);
}

TEST_F(BakeryTrayTest, OpensTheBinsOfItsUpgradeLevelAndLogsPastTheLastOne) {
    GameObject* second = Obj("Second", stage);
    second->AddComponent<BakeryOrderManager>();
    second->SetActive(false);
    GameObject* lock0 = Obj("Lock0", stage);
    GameObject* lock1 = Obj("Lock1", stage);
    plate->gameObject()->SetActive(false);
    // The plates' definition sits on the first bin itself.
    plate->gameObject()->AddComponent<_IngredientDetail>()->Dishes = {1, 2, 5};
    plate->GetComponent<_IngredientDetail>()->SetId(11);
    oven->bins = {plate, second->GetComponent<BakeryOrderManager>()};
    oven->HolderhasLockImages = true;
    oven->lockobjects = {lock0, lock1};

    MyConstants::IngredientCount[11] = 1;
    oven->UnlockCakePostions();
    EXPECT_EQ(oven->Holder_DishesUnlocked, 2);
    EXPECT_TRUE(plate->gameObject()->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_FALSE(lock0->activeSelf());
    EXPECT_FALSE(lock1->activeSelf());

    MyConstants::IngredientCount[11] = 2;
    // Level 2 asks for Dishes[2] = 5 bins, but only two exist, and the lock list is now shorter
    // still. Opening must stop at the second bin and log each shortage rather than index past
    // either list.
    oven->lockobjects = {lock0};
    oven->UnlockCakePostions();
    EXPECT_EQ(oven->Holder_DishesUnlocked, 2);
    EXPECT_TRUE(Logged("5 dishes at level 2 but 2 bins"));
    EXPECT_TRUE(Logged("no lock picture 1"));
}

TEST_F(BakeryTrayTest, ABatterShowsTheTinsLookForItsLevelOrKeepsItsOwnPastTheArray) {
    counter->uncookedC = {engine::Sprite::Load("kitchen/bakery/stations/tin_c_0.svg"),
                          engine::Sprite::Load("kitchen/bakery/stations/tin_c_1.svg"),
                          engine::Sprite::Load("kitchen/bakery/stations/tin_c_2.svg")};
    // The look depends on the level stored under id 7, the cake tin, and not on the batter's own
    // id 10. Level 2 picks the third sprite, tin_c_2.
    MyConstants::IngredientCount[7] = 2;
    Put(counter, 10);
    _IngredientDetail* batter = counter->Ingredients.back().get();
    EXPECT_EQ(Look(counter)->sprite.path, "kitchen/bakery/stations/tin_c_2.svg");
    // The carrier shows the batter in its tin, so the item's own picture is turned off to avoid
    // drawing both. cooked() turns it on again.
    EXPECT_FALSE(batter->GetComponent<SpriteRenderer>()->enabled());
    counter->cooked();
    EXPECT_TRUE(batter->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_TRUE(counter->isCooked);

    counter->EmptyList();
    Frames(1);
    // The sprites cover levels 0 to 2, so level 3 has none. The batter then keeps its own picture
    // and stays visible.
    MyConstants::IngredientCount[7] = 3;
    Put(counter, 10);
    EXPECT_TRUE(counter->Ingredients.back()->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_TRUE(Logged("uncookedC has no sprite for cake tin level 3"));
}

TEST_F(BakeryTrayTest, ASecondPressWithinThreeTenthsOfASecondBinsTheCake) {
    for (double gap : {0.25, 0.35}) {
        Put(plate, 7);
        Put(plate, 8);
        plate->MousedownHoya();
        Seconds(gap);
        plate->MousedownHoya();
        Seconds(1);
        // 0.25 s is inside the 0.3 s limit and bins the cake; 0.35 s is outside it, so the two
        // presses stay single and the cake remains.
        EXPECT_EQ(plate->isEmpty, gap < 0.3) << gap;
        plate->EmptyList();
        // Keeps the next round's first press well away from the last press of this one, which
        // could otherwise pair up with it.
        Seconds(1);
    }
}

TEST_F(BakeryTrayTest, EmptyingClearsTheBatterLookWithTheItems) {
    counter->uncookedV = {engine::Sprite::Load("kitchen/bakery/stations/tin_v_0.svg")};
    Put(counter, 7);
    Put(counter, 8);
    counter->EmptyList();
    Frames(1);
    EXPECT_TRUE(Look(counter)->sprite.path.empty());
    EXPECT_EQ(counter->Carrier()->childCount(), 0);
    // Emptying removes the items and the look but not the carrier, which the next cake needs.
    EXPECT_EQ(counter->transform()->childCount(), 1);
}

// ---- the level manager ----

class BakeryManagerTest : public progresstest::ProgressTest {
  protected:
    // The stage is left inactive, so a test can set delays or global values before the level
    // manager starts and activate it when it is ready.
    void SetUp() override {
        ProgressTest::SetUp();
        EnterScene("BakeryGamePlay");
        MyConstants::CurrentWorld = "City3";
        MyConstants::CurrentLevel = 1;
        stage = Stage("Level");
        stats = Obj("Stats", stage)->AddComponent<BakeryDataManager>();
        gm = Obj("GameManager", stage)->AddComponent<BakeryGameManager>();
    }
    GameObject* stage = nullptr;
    BakeryDataManager* stats = nullptr;
    BakeryGameManager* gm = nullptr;
};

TEST_F(BakeryManagerTest, TheCustomerPaceFollowsTheDifficultyWithNormalAtTheEasyPace) {
    gm->DelayEasy = 7;
    gm->DelayMedium = 5;
    gm->DelayHard = 3;
    using D = LevelDetail::Difficulty;
    // Interval() takes the difficulty as an int. Normal has no delay of its own and shares the 7 s
    // of Easy, so changing DelayEasy changes the pace of both.
    for (auto [d, want] : {std::pair{D::Hard, 3.f}, {D::Intermediate, 5.f}, {D::Normal, 7.f}, {D::Easy, 7.f}})
        EXPECT_EQ(gm->Interval(static_cast<int>(d)), want) << static_cast<int>(d);
}

TEST_F(BakeryManagerTest, ALevelStartsWithoutTheInteriorBonusesOfTheOtherRestaurants) {
    MyConstants::TipAmount = 4;
    MyConstants::customerPatience = 6;
    MyConstants::ExtraClient = 2;
    MyConstants::TipTime = 3;
    // The four values are static and outlive a scene, so they can arrive here from another
    // restaurant. They are set before activation, and the bakery's start must zero them all.
    stage->SetActive(true);
    Frames(1);
    EXPECT_EQ(MyConstants::TipAmount, 0);
    EXPECT_EQ(MyConstants::customerPatience, 0);
    EXPECT_EQ(MyConstants::ExtraClient, 0);
    EXPECT_EQ(MyConstants::TipTime, 0);
}

TEST_F(BakeryManagerTest, AWinAddsTheServedCustomersAndTheCupcakesComeFromTheBakerysStock) {
    stage->SetActive(true);
    Frames(1);
    EXPECT_EQ(gm->GetCupcakeCount(), 8);
    gm->customerServed = 4;
    gm->OnWinExtraWork();
    EXPECT_EQ(stats->count1, 4);
    // The win in level 1 moves the saved level on to 2, while the four served customers go into
    // the bakery's own count.
    EXPECT_EQ(stats->levelCount, 2);
    gm->UpdateCupcake();
    Frames(1);
    // Using one cupcake takes the stock from 8 to 7. The check reads the Bakery entry of the file,
    // so it covers both the save and the restaurant it was saved under.
    EXPECT_EQ(At("GamePlayData.dat", "/item/Bakery/Data/@CupcakeCount"), "7");
}

}  // namespace
