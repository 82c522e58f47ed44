#include "data/settings_keys.h"
#include "station_fixture.h"

namespace stationtest {
namespace {

class StoveTest : public StationTest {
  protected:
    // A running tutorial step, as the tutorial shows it.
    void Phase(const std::string& pref, int id = 0) {
        tut->_IsTutorialPhaseActive = true;
        tut->currentPref = pref;
        tut->CurrentTutorialId = id;
    }
    // Holds the product on every plate, so no plate can take another.
    void FillPlates() {
        for (OrderManager* p : plates) {
            GameObject* g = engine::Instantiate(patty, p->transform());
            p->AddIngredient(g->GetComponent<_IngredientDetail>());
        }
    }
    void FillReserves() {
        for (HolderScript* r : reserves) r->isFull = true;
    }
    int OnPlate(int i, int id) {
        int n = 0;
        for (auto& d : plates[static_cast<size_t>(i)]->Ingredients) n += d && d->Id() == id;
        return n;
    }
};

// Cooking takes the stove's time at the stove's level; a tutorial phase cooks three times as fast;
// burn protection and a time of 0 cook at once.
TEST_F(StoveTest, CookingTimes) {
    struct Case {
        const char* what;
        int stoveLevel;
        std::vector<int> timer;
        bool tutorial, burnProof;
        double notYet, done;  // seconds: still raw after the first, cooked after the second
    };
    const Case cases[] = {
        {"level 0", 0, {10, 6}, false, false, 9.8, 10.2},
        {"level 1", 1, {10, 6}, false, false, 5.8, 6.2},
        {"tutorial", 0, {9, 6}, true, false, 2.9, 3.1},
        {"burn protection", 0, {10, 6}, false, true, 0, 2.0 / 60},
        {"time 0", 0, {0}, false, false, 0, 1.0 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        MyConstants::IngredientCount[kStoveId] = c.stoveLevel;
        if (c.burnProof) Settings::SetInt(Keys::City1BurnProof, 1);
        Build();
        stoveDef->Timer = c.timer;
        if (c.tutorial) {
            Phase("Other");
            tray->canTAp = true;
        }
        _CookingScript* item = PlaceItem();
        ASSERT_NE(item, nullptr);
        if (c.notYet > 0) {
            EXPECT_FALSE(Collider(item->gameObject())) << "a raw item takes no tap";
            Seconds(c.notYet - 1.0 / 60);
            EXPECT_FALSE(item->isCooked);
            Seconds(c.done - c.notYet);
        } else {
            Frames(static_cast<int>(c.done * 60 + 0.5));
        }
        EXPECT_TRUE(item->isCooked);
        EXPECT_EQ(item->GetComponent<engine::SpriteRenderer>()->sprite.path, std::string("cooked0.svg"));
        EXPECT_TRUE(Collider(item->gameObject()));
        EXPECT_EQ(item->canvas->activeSelf(), !c.tutorial && !c.burnProof);
        EXPECT_TRUE(item->_redBar->enabled());
        EXPECT_FALSE(item->_greenbar->enabled());
    }
}

// The tray hands the stove's definition to every item, so the second slot cooks as long as the first.
TEST_F(StoveTest, EverySlotKnowsTheCookingTime) {
    Build();
    _CookingScript* first = PlaceItem();
    _CookingScript* second = PlaceItem();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform()->parent()->gameObject(), slots[1]);
    EXPECT_FLOAT_EQ(first->totalCookingTime, 10);
    EXPECT_FLOAT_EQ(second->totalCookingTime, 10);
}

// Cooked, it burns over 8 s; a second later it is over-burnt and nothing more happens.
TEST_F(StoveTest, BurnsAndOverBurns) {
    Build();
    _CookingScript* item = PlaceItem();
    CookFully(item);
    Seconds(7.9);
    EXPECT_FALSE(item->isburn);
    EXPECT_NEAR(item->_redBar->fillAmount(), 7.9f / 8, 0.02f);
    Seconds(0.2);
    EXPECT_TRUE(item->isburn);
    EXPECT_TRUE(gm->hasburn);
    EXPECT_FALSE(item->canvas->activeSelf());
    EXPECT_EQ(item->GetComponent<engine::SpriteRenderer>()->sprite.path, std::string("burnt0.svg"));
    EXPECT_FALSE(item->overBurn);
    Seconds(1.1);
    EXPECT_TRUE(item->overBurn);
    const float o = item->o;
    Seconds(1);
    EXPECT_FLOAT_EQ(item->o, o);
}

// While a tutorial other than the burn one runs, a cooked item neither burns nor is binned by a double tap.
TEST_F(StoveTest, TutorialPhaseHoldsBurning) {
    Build(0, 0);
    _CookingScript* item = PlaceItem();
    CookFully(item);
    Phase("Other");
    Seconds(20);
    EXPECT_FALSE(item->isburn);
    EXPECT_FLOAT_EQ(item->b, 0);
    Tap(item);
    Frames(6);
    Tap(item);
    Frames(2);
    EXPECT_TRUE(item);
    EXPECT_EQ(ItemOn(0), item);
}

TEST_F(StoveTest, BurnProtectionNeverBurns) {
    Settings::SetInt(Keys::City1BurnProof, 1);
    Build(0, 0);
    _CookingScript* item = PlaceItem();
    EXPECT_FALSE(item->canvas->activeSelf());
    Seconds(30);
    EXPECT_TRUE(item->isCooked);
    EXPECT_FALSE(item->isburn);
    EXPECT_FALSE(gm->hasburn);
}

TEST_F(StoveTest, PauseAndLevelEndStopTheClock) {
    Build();
    _CookingScript* item = PlaceItem();
    Seconds(2);
    const float t = item->t;
    ui->GamePause = true;
    Seconds(20);
    EXPECT_FLOAT_EQ(item->t, t);
    ui->GamePause = false;
    gm->EndGame = true;
    Seconds(20);
    EXPECT_FLOAT_EQ(item->t, t);
}

// Two taps within the window bin the item for half its product's value, rounded down; taps further apart
// do not. A burnt item ignores one tap and is binned by two.
TEST_F(StoveTest, DoubleTapBins) {
    struct Case {
        const char* what;
        bool burnt;
        double gap;
        bool binned;
    };
    const Case cases[] = {
        {"cooked, 0.4 s", false, 0.4, true},
        {"cooked, 0.6 s", false, 0.6, false},
        {"burnt, 0.3 s", true, 0.3, true},
        {"burnt, one tap", true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Build(0, 0);  // nowhere to go: a tap leaves the item in place
        gm->SetTotalCoin(20);
        Ref<_CookingScript> item = PlaceItem();
        CookFully(item.get());
        if (c.burnt) Seconds(8.2);
        ASSERT_EQ(item->isburn, c.burnt);
        Frames(2);
        Tap(item.get());
        if (c.gap >= 0) {
            Seconds(c.gap);
            Tap(item.get());
        }
        Frames(3);
        EXPECT_EQ(!item, c.binned);
        EXPECT_EQ(gm->TotalCoin(), c.binned ? 18 : 20);
        EXPECT_EQ(slots[0]->GetComponent<HolderScript>()->isFull, !c.binned);
    }
}

TEST_F(StoveTest, BinningDuringTheBurnTutorialStepsIt) {
    Build(0, 0);
    Ref<_CookingScript> item = PlaceItem();
    CookFully(item.get());
    Seconds(8.2);
    ASSERT_TRUE(item->isburn);
    EXPECT_EQ(tut->currentPref, "BurnTutorial");
    EXPECT_TRUE(tut->_IsTutorialPhaseActive);
    Frames(2);
    Tap(item.get());
    Seconds(0.2);
    Tap(item.get());
    Frames(2);
    EXPECT_FALSE(item);
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 1);
}

// A tap sends a cooked item to the first plate that is active, lacks the product and holds the compulsory
// item when one is required; the slot it leaves is free again.
TEST_F(StoveTest, TapPlacesOnTheFirstPlateThatQualifies) {
    struct Case {
        const char* what;
        bool firstInactive, firstHolds, compulsory;
        int plate;  // -1: none takes it
    };
    const Case cases[] = {
        {"first plate", false, false, false, 0},
        {"first inactive", true, false, false, 1},
        {"first holds it", false, true, false, 1},
        {"compulsory on none", false, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Build(2, 0);
        if (c.firstInactive) plates[0]->gameObject()->SetActive(false);
        if (c.firstHolds) {
            GameObject* g = engine::Instantiate(patty, plates[0]->transform());
            plates[0]->AddIngredient(g->GetComponent<_IngredientDetail>());
        }
        Ref<_CookingScript> item = PlaceItem();
        item->pos = {0.1f, 0.2f, 0};
        if (c.compulsory) {
            item->hasCompulsoryItem = true;
            item->CompulsoryItem = Template("Cheese", kCheeseId)->GetComponent<_IngredientDetail>();
        }
        CookFully(item.get());
        Frames(2);
        Tap(item.get());
        Frames(1);
        if (c.plate < 0) {
            EXPECT_TRUE(item);
            EXPECT_FALSE(item->beginDrag);
            EXPECT_TRUE(item->canvas->activeSelf()) << "the bar shows again";
            continue;
        }
        EXPECT_FALSE(item);
        EXPECT_EQ(OnPlate(c.plate, kPattyId), 1 + (c.firstHolds && c.plate == 0));
        EXPECT_FALSE(slots[0]->GetComponent<HolderScript>()->isFull);
        Transform* product = plates[static_cast<size_t>(c.plate)]->Ingredients.back()->transform();
        EXPECT_EQ(product->localPosition, Vector3(0.1f, 0.2f, 0));
        EXPECT_EQ(product->localScale, Vector3(1, 1, 1));
    }
}

// With no plate free the item parks on the first free reserve holder, where it never burns; a later tap
// sends it to a plate that has room.
TEST_F(StoveTest, ReserveParking) {
    Build(1, 2);
    FillPlates();
    reserves[0]->isFull = true;
    Ref<_CookingScript> item = PlaceItem();
    item->reserve_plate_pos = {0, 0.3f, 0};
    item->reserve_plate_scale = {0.7f, 0.7f, 1};
    CookFully(item.get());
    Frames(2);
    Tap(item.get());
    EXPECT_TRUE(item->isReserve);
    EXPECT_EQ(item->transform()->parent(), reserves[1]->transform());
    EXPECT_TRUE(reserves[1]->isFull);
    EXPECT_TRUE(reserves[1]->Light->enabled());
    EXPECT_FALSE(slots[0]->GetComponent<HolderScript>()->isFull);
    EXPECT_TRUE(item->beginDrag) << "the move lasts until SetOrder";
    Tap(item.get());  // refused while the move is under way
    EXPECT_EQ(item->tapcount, 1);
    Seconds(0.15);
    EXPECT_FALSE(item->beginDrag);
    EXPECT_EQ(item->transform()->localPosition, Vector3(0, 0.3f, 0));
    Seconds(1);
    EXPECT_EQ(item->transform()->localScale, Vector3(0.7f, 0.7f, 1));
    EXPECT_FALSE(item->canvas->activeSelf());

    Seconds(20);
    EXPECT_FALSE(item->isburn);
    EXPECT_FALSE(gm->hasburn);

    plates[0]->EmptyList();
    Tap(item.get());
    Frames(1);
    EXPECT_FALSE(item);
    EXPECT_EQ(OnPlate(0, kPattyId), 1);
    EXPECT_FALSE(reserves[1]->isFull);
    EXPECT_FALSE(reserves[1]->Light->enabled());
}

TEST_F(StoveTest, NowhereToGoLeavesTheItemBurning) {
    Build(1, 1);
    FillPlates();
    FillReserves();
    Ref<_CookingScript> item = PlaceItem();
    CookFully(item.get());
    Seconds(1);
    const float b = item->b;
    Tap(item.get());
    EXPECT_EQ(item->transform()->parent()->gameObject(), slots[0]);
    EXPECT_FALSE(item->beginDrag);
    EXPECT_TRUE(item->canvas->activeSelf());
    Seconds(1);
    EXPECT_GT(item->b, b);
}

// A burn counts once per item: the City1 task by one, achievement 27 by one, achievements 2 and 19 back
// to 0, achievement 12 one second later.
TEST_F(StoveTest, BurnCountsOncePerItem) {
    for (const char* city : {"City1", "City2"}) {
        SCOPED_TRACE(city);
        TearDown();
        SetUp();
        Build(0, 0);
        Progress();
        MyConstants::CurrentWorld = city;
        for (int i = 0; i < 3; ++i) {
            ach->IncreaseTaskCount(2);
            ach->IncreaseTaskCount(19);
        }
        ASSERT_EQ(AchievementCount(2), 3);
        _CookingScript* item = PlaceItem();
        CookFully(item);
        Seconds(8.5);
        ASSERT_TRUE(item->isburn);
        EXPECT_EQ(TaskCount("Task1"), std::string(city) == "City1" ? 1 : 0);
        EXPECT_EQ(AchievementCount(2), 0);
        EXPECT_EQ(AchievementCount(19), 0);
        EXPECT_EQ(AchievementCount(27), 1);
        EXPECT_EQ(AchievementCount(12), 0);
        Seconds(1);
        EXPECT_EQ(AchievementCount(12), 1);
        Seconds(2);
        EXPECT_EQ(AchievementCount(12), 1);
        EXPECT_EQ(AchievementCount(27), 1);
    }
}

TEST_F(StoveTest, WarningBlinksWhileItWaits) {
    Build(0, 0);
    _CookingScript* item = PlaceItem();
    CookFully(item);
    EXPECT_TRUE(item->redImage->activeSelf());
    Seconds(0.6);
    EXPECT_FALSE(item->redImage->activeSelf());
    Seconds(1.0);
    EXPECT_TRUE(item->redImage->activeSelf());
    Seconds(9);  // burnt: the blink ends hidden
    EXPECT_FALSE(item->redImage->activeSelf());
}

TEST_F(StoveTest, CookingEndsTheStovesTutorialStep) {
    Build(0, 0);
    tray->canTAp = true;
    Phase("Patty");
    tut->Tutorials[0].SetTutotrialCount(1);
    _CookingScript* item = PlaceItem();
    CookFully(item);
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 2);
}

}  // namespace
}  // namespace stationtest
