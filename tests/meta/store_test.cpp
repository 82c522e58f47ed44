// The upgrade store: its file, selection, purchases, badges and the burger store's own rules.
#include "data/achivement_controller.h"
#include "data/settings_keys.h"
#include "kitchen/burger_game_manager.h"
#include "meta/store_fixture.h"

namespace {

using storetest::StoreTest;

// Runs the upgrade store against real save files and checks money, item levels, statistics, badges
// and records together. Open builds the items, sets the city's level and starts the scene; a test
// then selects an item, buys through UpdateClick or a tap, and steps a frame before it reads the
// files. Item levels live in MyConstants::IngredientCount by ID, while the store's own list and
// its buttons go by index. Save files and stale memory values have to be in place before the
// start, since that is when the store reads its records.
class UpgradeStoreTest : public StoreTest {
  protected:
    // Three items of three levels, 1000 coins and 5 gems, the city at level 5.
    void Open(int coins = 1000, int gems = 5, int items = 3) {
        BuildScene(coins, gems);
        std::vector<StoreItem> list;
        // IDs start at 1 and indexes at 0, so Select(0) picks the item whose record and level have
        // ID 1.
        for (int i = 1; i <= items; ++i) list.push_back(Item(i));
        BuildStore(std::move(list));
        // Set before Start, because locks and recommendations are worked out from the city's level
        // when the store starts.
        stats->levelCount = 5;
        Settings::SetInt(Keys::StoreTutorial, 1);
        Start();
    }
    void Select(int index) {
        // The call comes from code with no tapped button behind it, and this flag tells OnCLick
        // so.
        store->NOT_FROM_BUTTON = true;
        store->OnCLick(index);
    }
};

TEST_F(UpgradeStoreTest, AFirstStartCreatesTheRestaurantsElementAndASecondRestaurantAddsItsOwn) {
    WriteSave(
        "StoreData.dat",
        R"(<item><SportsStore><Ingredient ID="1" Seen="True" UpgradeCount="2" IsDirty="False"/></SportsStore></item>)");
    // Both restaurants use ID 1, so this level must not leak into the new element; the check below
    // expects 0.
    MyConstants::IngredientCount[1] = 2;  // the sports store's level, still in memory
    Open();
    Frames(1);
    EXPECT_EQ(Shape("StoreData.dat"),
              "item{SportsStore{Ingredient[ID,Seen,UpgradeCount,IsDirty]} "
              "BurgerStore{Ingredient[ID,Seen,UpgradeCount,IsDirty] Ingredient[ID,Seen,UpgradeCount,IsDirty] "
              "Ingredient[ID,Seen,UpgradeCount,IsDirty]}}");
    for (int id = 1; id <= 3; ++id) {
        // Record looks an ingredient up by its position in the element, which works here because
        // the records are written in ID order from 1.
        EXPECT_EQ(Record(id, "UpgradeCount"), "0");
        EXPECT_EQ(Record(id, "IsDirty"), "False");
        EXPECT_EQ(MyConstants::IngredientCount[id], 0);
    }
    EXPECT_EQ(At("StoreData.dat", "/item/SportsStore/Ingredient/@UpgradeCount"), "2");
}

TEST_F(UpgradeStoreTest, TheReaderZeroesFirstClampsLevelsAndIgnoresExtraRecords) {
    WriteSave("StoreData.dat", R"(<item><BurgerStore>
        <Ingredient ID="1" Seen="True" UpgradeCount="9" IsDirty="True"/>
        <Ingredient ID="2" Seen="False" UpgradeCount="-2" IsDirty="False"/>
        <Ingredient ID="3" Seen="true" UpgradeCount="1" IsDirty="false"/>
        <Ingredient ID="4" Seen="True" UpgradeCount="1" IsDirty="True"/></BurgerStore></item>)");
    // Stale values for an ID that no item has. They show that the reader clears memory before it
    // reads, as nothing would overwrite them later.
    MyConstants::IngredientCount[4] = 3;
    MyConstants::DirtyIngredients[4] = true;
    Open();
    EXPECT_EQ(MyConstants::IngredientCount[1], 3);  // clamped to TotalUpdates
    EXPECT_EQ(MyConstants::IngredientCount[2], 0);
    EXPECT_EQ(MyConstants::IngredientCount[3], 1);
    EXPECT_EQ(MyConstants::IngredientCount[4], 0);  // an extra record is not read
    EXPECT_FALSE(MyConstants::DirtyIngredients[4]);
    EXPECT_TRUE(store->storeItems[0].seen);
    // Four records against three items is logged, and the start still goes through.
    EXPECT_TRUE(Logged("records for 3 items"));
}

TEST_F(UpgradeStoreTest, ABoughtLevelCostsItsPriceOnceAndIsWrittenAsDirty) {
    Open();
    Select(0);
    EXPECT_EQ(store->UpgradeCost->text, "100");
    EXPECT_FALSE(store->reqgem->activeInHierarchy());  // -1: no gem cost shown
    // The ingredient's coins are 5 + level, so level 0 gives 5 and level 1 gives 6.
    EXPECT_EQ(store->CoinsBefore->text, "5");
    EXPECT_EQ(store->CoinsUpdated->text, "6");
    store->UpdateClick();
    Frames(1);
    // Level 1 costs 100 of the 1000 coins. Its gem entry of -1 hides the cost and must not be
    // added to or taken from the gems.
    EXPECT_EQ(money->totalcurrency, 900);
    EXPECT_EQ(money->totalgems, 5);
    EXPECT_EQ(MyConstants::IngredientCount[1], 1);
    EXPECT_EQ(Record(1, "UpgradeCount"), "1");
    EXPECT_EQ(Record(1, "IsDirty"), "True");
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@TotalCurrency"), "900");
    EXPECT_EQ(stats->totalUpdates, 1);
    // The panel moved on to level 2: 200 coins, a gem cost of 0 shown, time and dishes.
    EXPECT_EQ(store->UpgradeCost->text, "200");
    EXPECT_TRUE(store->reqgem->activeInHierarchy());
    EXPECT_EQ(store->RequiredGemsText->text, "0");
    EXPECT_TRUE(store->timeTag->activeInHierarchy());
    EXPECT_TRUE(store->DishTag->activeInHierarchy());
    EXPECT_FALSE(store->coinsTag->activeInHierarchy());
    // The dish time is 8 - level: 7 at the level just bought, 6 at the next one.
    EXPECT_EQ(store->timeBefore->text, "7");
    EXPECT_EQ(store->timeUpdated->text, "6");
}

TEST_F(UpgradeStoreTest, TapsTwiceInOneFrameAndAcrossFramesChargeEachLevelOnce) {
    // 350 coins cover levels 1 and 2 at 100 + 200 and leave 50, too little for the 300 of level 3.
    Open(350, 5);
    Select(1);
    // Two taps in one frame buy levels 1 and 2, each at its own price; a third finds coins short.
    Tap(store->UpgradeBtn->gameObject(), false);
    Tap(store->UpgradeBtn->gameObject(), false);
    Frames(1);
    EXPECT_EQ(MyConstants::IngredientCount[2], 2);
    EXPECT_EQ(money->totalcurrency, 50);
    Tap(store->UpgradeBtn->gameObject());
    Frames(2);
    EXPECT_EQ(MyConstants::IngredientCount[2], 2);
    EXPECT_EQ(money->totalcurrency, 50);
    EXPECT_EQ(money->totalgems, 5);
    // The refused tap opens the out of coins popup and changes neither the level nor the money.
    EXPECT_TRUE(ui->outOfCoins->activeInHierarchy());
    EXPECT_EQ(Record(2, "UpgradeCount"), "2");
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@TotalCurrency"), "50");
}

TEST_F(UpgradeStoreTest, TheLastLevelShowsAllDoneAndTakesItsGems) {
    Open(1000, 2);
    Select(0);
    store->UpdateClick();
    store->UpdateClick();
    store->UpdateClick();  // level 3 costs 300 coins and 2 gems
    Frames(1);
    EXPECT_EQ(MyConstants::IngredientCount[1], 3);
    // 1000 - 100 - 200 - 300 = 400. The gem entries -1, 0 and 2 take 2 in total, which uses up
    // both gems.
    EXPECT_EQ(money->totalcurrency, 400);
    EXPECT_EQ(money->totalgems, 0);
    EXPECT_TRUE(store->Alldone->gameObject()->activeInHierarchy());
    EXPECT_FALSE(store->UpgradeBtn->interactable);
    for (auto& t : store->storeItems[0].ticks) EXPECT_TRUE(t->activeSelf());
    // Called directly, past the disabled button, so the purchase code itself has to stop at the
    // last level.
    store->UpdateClick();  // nothing more to buy
    EXPECT_EQ(money->totalcurrency, 400);
    EXPECT_EQ(store->UpgradeCost->text, "0");
}

TEST_F(UpgradeStoreTest, NothingSelectedBuysNothingAndSwitchesTheButtonOff) {
    Open();
    // Clears the selection, so the purchase below has no item to act on.
    store->reset_item();
    store->UpdateClick();
    EXPECT_FALSE(store->UpgradeBtn->interactable);
    EXPECT_EQ(money->totalcurrency, 1000);
}

TEST_F(UpgradeStoreTest, AFailedRecordWriteDoesNotHoldBackTheNextOne) {
    Open();
    const std::string element = store->ElementName;
    // With this name the record cannot be written. The failed attempt must still clear inProgress,
    // or later writes would wait in readyQueue for good.
    store->ElementName = "not an element";
    store->UpdateCount(1);
    EXPECT_FALSE(store->inProgress);
    store->ElementName = element;
    // UpdateCount takes an ID and writes the level held in memory, so the level has to be set
    // first.
    MyConstants::IngredientCount[2] = 1;
    store->UpdateCount(2);  // written at once, not queued
    EXPECT_TRUE(store->readyQueue.empty());
    Frames(1);
    EXPECT_EQ(Record(2, "UpgradeCount"), "1");
}

TEST_F(UpgradeStoreTest, WholeWritesAlwaysKeepSeenAndARecordWriteFromALevelLeavesIt) {
    Open();
    store->storeItems[0].seen = true;
    // The message marks the player as coming from a level. A whole write stores Seen regardless of
    // it.
    MyConstants::message = "From GamePlay";
    store->Savetask();
    Frames(1);
    EXPECT_EQ(Record(1, "Seen"), "True");
    // Memory now disagrees with the file. Seen still reading True after UpdateCount shows that a
    // record write leaves that attribute alone, while the level does change to 2.
    store->storeItems[0].seen = false;
    MyConstants::IngredientCount[1] = 2;
    store->UpdateCount(1);
    Frames(1);
    EXPECT_EQ(Record(1, "Seen"), "True");
    EXPECT_EQ(Record(1, "UpgradeCount"), "2");
}

TEST_F(UpgradeStoreTest, TheNewBadgeOfAnUnseenItemMarksThatItemAloneWhenItComesIntoView) {
    Open();
    EXPECT_TRUE(store->storeItems[1].newImg->gameObject()->activeSelf());
    // The badges are in view, so these frames are enough for each one to mark its own item and
    // have the record written.
    Frames(2);
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(Record(id, "Seen"), "True") << id;
    // A badge off screen (the popup hidden) is not seen.
    store->storeItems[2].seen = false;
    store->Savetask();
    // Scaling the popup to zero leaves its objects active but takes them off the screen, so being
    // active alone must not count as seen.
    store->buttons->transform()->parent()->localScale = Vector3::zero();
    Frames(2);
    EXPECT_EQ(Record(3, "Seen"), "False");
}

TEST_F(UpgradeStoreTest, ALockedItemCannotBeTappedAndShowsItsUnlockLevel) {
    BuildScene(1000, 5);
    // The second item has ID 2, three levels and unlocks at 9, above the city's level of 5. Open
    // offers no unlock level, so the scene is built by hand.
    BuildStore({Item(1), Item(2, 3, 9)});
    stats->levelCount = 5;
    Start();
    auto* button = Button(1)->GetComponent<engine::Button>();
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(store->storeItems[1].unlocksat->text, "9");
    EXPECT_TRUE(store->storeItems[1].lockImg->gameObject()->activeSelf());
    EXPECT_FALSE(store->storeItems[0].lockImg->gameObject()->activeSelf());
    // A locked item is unseen too, but its new badge stays off until it is unlocked.
    EXPECT_FALSE(store->storeItems[1].newImg->gameObject()->activeSelf());
}

TEST_F(UpgradeStoreTest, TheRecommendationGoesToTheFirstListedZeroLevelUnlockedItemFromLevelThree) {
    struct Case {
        int levelCount;
        int expected;  // index recommended, -1 for none
    };
    for (Case c : {Case{2, -1}, Case{3, 2}}) {
        engine::World::Reset();
        SetUp();
        BuildScene(1000, 5);
        BuildStore({Item(1), Item(2, 3, 9), Item(3)});
        // Entries are indexes in order of preference. At level 3, index 1 is skipped because it
        // unlocks at 9, index 2 is taken, and index 0 comes too late although it would qualify. At
        // level 2 nothing is recommended.
        store->recomendedList = {1, 2, 0};
        stats->levelCount = c.levelCount;
        Start();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(store->storeItems[static_cast<size_t>(i)].recommend->enabled(), i == c.expected)
                << "level count " << c.levelCount << " item " << i;
    }
}

TEST_F(UpgradeStoreTest, ATappedButtonSaysWhichItemItIsAndTheTabsPickTheirItems) {
    Open();
    // Here the selection does come from a button, the opposite of what Select sets.
    store->NOT_FROM_BUTTON = false;
    Tap(Button(2));
    EXPECT_EQ(store->currentItem, 2);
    // One item is moved to the appliances, so each tab has something to show. A tab hides the
    // other kind's buttons and selects the first item of its own: index 0 here, then index 1 for
    // food.
    store->storeItems[0].itemType = StoreItem::ItemType::Appliances;
    store->Show_Appliances();
    EXPECT_EQ(store->currentItem, 0);
    EXPECT_TRUE(Button(0)->activeSelf());
    EXPECT_FALSE(Button(1)->activeSelf());
    store->Show_Food();
    EXPECT_EQ(store->currentItem, 1);
    EXPECT_FALSE(Button(0)->activeSelf());
}

TEST_F(UpgradeStoreTest, ResetAllPutsEveryLevelBackToZeroInMemoryAndInTheFile) {
    Open();
    Select(0);
    store->UpdateClick();
    Select(2);
    store->UpdateClick();
    store->ResetAll();
    Frames(1);
    for (int id = 1; id <= 3; ++id) {
        EXPECT_EQ(MyConstants::IngredientCount[id], 0);
        EXPECT_EQ(Record(id, "UpgradeCount"), "0");
    }
    // The reset touches the item levels but not the count of purchases made, which stays at two.
    EXPECT_EQ(stats->totalUpdates, 2);
}

TEST_F(UpgradeStoreTest, StatisticsGainTheCoinOrTimeStepOfTheLevelBought) {
    // All three levels cost 600 coins and 2 gems, so no purchase here fails for lack of money.
    Open(5000, 10);
    Select(0);
    store->UpdateClick();  // Coins: 5 -> 6
    EXPECT_EQ(stats->coinsUpgraded, 1);
    store->UpdateClick();  // DishTime: 7 -> 6
    EXPECT_EQ(stats->currentTimeDecreased, 1);
    // The step is added by the type of the level bought. CoinDish adds to neither sum, yet it
    // still counts as an update.
    store->UpdateClick();  // CoinDish: nothing more
    EXPECT_EQ(stats->coinsUpgraded, 1);
    EXPECT_EQ(stats->currentTimeDecreased, 1);
    EXPECT_EQ(stats->totalUpdates, 3);
}

TEST_F(UpgradeStoreTest, TheCupcakeRefillTakesOneGemForEightCupcakes) {
    struct Case {
        int gems, gemsAfter, cupcakesAfter;
    };
    // Without a gem the refill is refused and the stock stays at 8; with 3 gems one is taken and 8
    // + 8 = 16.
    for (Case c : {Case{0, 0, 8}, Case{3, 2, 16}}) {
        engine::World::Reset();
        SetUp();
        Open(1000, c.gems);
        // The refill item and its label are set before Select, since selecting the item fills in
        // the count.
        store->refillItem = 1;
        store->currentCupcakeCount = TextAt("Cupcakes", canvas);
        Select(1);
        EXPECT_EQ(store->currentCupcakeCount->text, "8");
        store->OnClickRefill();
        EXPECT_EQ(money->totalgems, c.gemsAfter);
        EXPECT_EQ(stats->CupcakeCount, c.cupcakesAfter);
    }
}

TEST_F(UpgradeStoreTest, TheBurnProofSwitchNeedsTheMachineBought) {
    Open();
    store->enableBtn = Ui("Knob", canvas)->AddComponent<engine::Image>();
    store->offPos = -40;
    store->onPos = 40;
    Select(0);
    // The machine is still at level 0, so this press must leave the setting off. After the
    // purchase each press flips it and moves the knob between -40 and 40.
    store->OnClickSpecialMachine();
    EXPECT_EQ(Settings::GetInt(Keys::City1BurnProof), 0);
    store->UpdateClick();
    store->OnClickSpecialMachine();
    EXPECT_EQ(Settings::GetInt(Keys::City1BurnProof), 1);
    EXPECT_FLOAT_EQ(store->enableBtn->transform()->localPosition.x, 40);
    store->OnClickSpecialMachine();
    EXPECT_EQ(Settings::GetInt(Keys::City1BurnProof), 0);
    EXPECT_FLOAT_EQ(store->enableBtn->transform()->localPosition.x, -40);
}

TEST_F(UpgradeStoreTest, APurchaseThatCrossesTheTargetOpensTheLevelUpPopupWithThePaidAmounts) {
    Open();
    // Raised from the fixture's 10 points so that a single purchase crosses the target. The list
    // needs one entry for each of the three levels.
    for (StoreItem& i : store->storeItems) i.RewardedXp = {50, 50, 50};
    Select(0);
    store->UpdateClick();
    EXPECT_EQ(money->CurrentExperienceLevel, 1);
    EXPECT_TRUE(screen->levelUpPopup->activeSelf());
    // The popup counts its rewards up frame by frame, so the final amounts are read after the
    // count has run out.
    Frames(70);
    EXPECT_EQ(screen->LevelupCoins->text, "0");  // the rule pays 50 x 0 coins from level 0
    EXPECT_EQ(screen->LevelupGem->text, "3");
    EXPECT_EQ(store->levelno, 1);
}

// ---- in a level ----

TEST_F(UpgradeStoreTest, AnUpgradeSeenInALevelWritesItsRecordWithoutAStore) {
    // Written before the level wakes, because the level loads its ingredient counts and dirty
    // marks from this file at that moment.
    WriteSave("StoreData.dat", R"(<item><BurgerStore>
        <Ingredient ID="1" Seen="True" UpgradeCount="1" IsDirty="True"/>
        <Ingredient ID="2" Seen="False" UpgradeCount="2" IsDirty="True"/></BurgerStore></item>)");
    GameObject* level = Stage("Level");
    Obj("GameManager", level)->AddComponent<BurgerGameManager>();
    auto* ing = Obj("Stove", level)->AddComponent<_IngredientDetail>();
    // The ID ties the station to the second record, the one expected to change.
    ing->SetId(2);
    auto* sparkle = Obj("Sparkle", ing->gameObject())->AddComponent<engine::ParticleSystem>();
    auto* mark = ing->gameObject()->AddComponent<NewImages>();
    mark->IsGp = true;
    mark->_refRenceIng = ing;
    mark->_updateSeen = sparkle;  // no level manager set: a station template finds the scene's
    level->SetActive(true);       // the level reads the levels the store saved
    EXPECT_EQ(MyConstants::IngredientCount[2], 2);
    EXPECT_TRUE(MyConstants::DirtyIngredients[2]);
    mark->OnBecameVisible();
    // The mark is cleared after a delay, not in the call above, so time has to pass before memory
    // and file are checked.
    Seconds(2.1);
    EXPECT_FALSE(MyConstants::DirtyIngredients[2]);
    EXPECT_EQ(Record(2, "IsDirty"), "False");
    // Clearing IsDirty must not disturb the rest of the record, nor the dirty mark of ingredient
    // 1, which was not looked at.
    EXPECT_EQ(Record(2, "UpgradeCount"), "2");
    EXPECT_EQ(Record(2, "Seen"), "False");
    EXPECT_EQ(Record(1, "IsDirty"), "True");
    EXPECT_EQ(MyConstants::message, "From GamePlay");
}

}  // namespace
