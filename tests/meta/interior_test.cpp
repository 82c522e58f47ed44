// The kitchen interior store and its view: the file, timed purchases, speed-up, completion, the view's
// taps, tutorial lock and the dirty sparkle.
#include "data/settings_keys.h"
#include "meta/kitchen_interior.h"
#include "meta/store_fixture.h"
#include "platform/base/datetime.h"

namespace {

using engine::WallClock;
using storetest::StoreTest;

// Open hands this name to the store and the readers below look into the same file, so both sides
// have to use the one constant.
constexpr const char* kFile = "FastFoodKitchenInteriorStore.dat";

// Runs the interior store and its scrollable view on a scene built in code. Open wires each item
// to its view object and its own timer. Buy and SpeedUpClicked then act on the store directly,
// while Press goes through real pointer input. A purchase takes its price at once, but the level
// only lands when a frame runs after the wall clock has passed the wait. Results are read from the
// store file, from Settings and from the static MyConstants. Mind the numbering: Buy, currentItem
// and Items count from 0, while Object, Item, and InteriorIngredientCount count from 1.
class InteriorTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // With the clock fixed, a wait passes only through WallClock::Advance, so no test depends
        // on how long it really runs. SetUp also puts the clock back for tests that call it again
        // in a loop.
        WallClock::SetFixed(engine::DateTime(2024, 3, 1, 12, 0, 0));
    }
    void TearDown() override {
        WallClock::UseSystem();
        StoreTest::TearDown();
    }

    // N interior items in a scrollable kitchen view: item 1 a tip item (tipAmount 2), item 2 waiting time
    // (+4 a level), item 3 an extra customer, the rest tip-window items. Level L costs 100 (L + 1) coins
    // and L gems, gives 20 points and takes 60 (L + 1) seconds.
    void Open(int coins = 2000, int gems = 10, int items = 6) {
        BuildScene(coins, gems);
        // The kitchen interior popup carries the store; its first child is the kitchen view.
        GameObject* popup = Ui("City1KitchenInteriorPopup", canvas, {1600, 900});
        interior = popup->AddComponent<BurgerInteriorStoreManager>();
        interior->Filename = kFile;
        viewRoot = Ui("View", popup, {1600, 900});
        viewRoot->AddComponent<engine::Image>();
        view = viewRoot->AddComponent<scrollClick>();
        GameObject* content = Ui("Content", viewRoot, {3000, 900});
        view->content = static_cast<engine::RectTransform*>(content->transform());
        view->vertical = false;
        objects = Ui("Objects", content, {3000, 900});
        for (int i = 0; i < items; ++i) {
            InteriorItem item;
            GameObject* o = Ui("Object" + std::to_string(i + 1), objects, {120, 120},
                               {-600.f + 200.f * static_cast<float>(i), 0});
            o->AddComponent<engine::Image>();
            Obj("Sparkle", o)->AddComponent<engine::ParticleSystem>();
            auto* d = o->AddComponent<KitchenInteriorItemDetail>();
            d->Id = i + 1;
            d->Name = "Object " + std::to_string(i + 1);
            // Three purchasable levels give the counts 0 to 3, hence four picture slots here and
            // in StoreImgs, but three entries in the price, gem, point and time lists.
            d->UpdateImgs.resize(4);
            d->_interiorStoreManager = interior;
            d->UpdateBtn = Ui("UpdateBtn" + std::to_string(i), canvas, {10, 10});
            // The children are found by position: the one at index 2 shows the coin price, so
            // their order matters.
            for (int k = 0; k < 4; ++k) TextAt("Part" + std::to_string(k), d->UpdateBtn.get());
            d->Timerbtn = Ui("TimerBtn" + std::to_string(i), canvas, {10, 10});
            d->timerText = TextAt("TimerText" + std::to_string(i), canvas);
            d->speedupText = TextAt("SpeedText" + std::to_string(i), canvas);
            // The timer is an object of its own beside the view. Its KEY is the stem of the
            // Settings entries that let a wait outlive the scene, so it must differ for each item.
            auto* timer = Obj("Timer" + std::to_string(i + 1), stage)->AddComponent<InteriorTimer>();
            timer->KEY = "Interior" + std::to_string(i + 1);
            timer->CurrentItem = i;
            timer->_interiorManager = interior;
            timer->upgradetime = {60000, 120000, 180000};
            d->timer = timer;
            item.prefabObj = d;
            item.timer = timer;
            item.upgradeCost = {100, 200, 300};
            item.RequiredGems = {0, 1, 2};
            item.RewardedXp = {20, 20, 20};
            item.StoreImgs.resize(4);
            item.tipAmount = 2;
            item.TimeAmount = 4;
            item.tipTime = 0.3f;
            item.increaseTip = i == 0;
            item.increaseTime = i == 1;
            item.increaseClient = i == 2;
            item.IncreaseTipTime = i > 2;
            interior->Items.push_back(item);
        }
        detail = Ui("Detail", objects, {300, 200});
        detail->SetActive(false);
        // All items share this one detail panel. It is created after the loop, so it is handed to
        // them in a second pass.
        for (auto& item : interior->Items) item.prefabObj->detail = detail;
        interior->tipbar = Ui("TipBar", canvas)->AddComponent<engine::Image>();
        interior->percentageBar = Ui("PercentBar", canvas)->AddComponent<engine::Image>();
        // The bars lie on the same canvas as the view and are created after it. As raycast targets
        // they could take presses meant for the objects.
        interior->tipbar->raycastTarget = interior->percentageBar->raycastTarget = false;
        interior->percentageText = TextAt("Percent", canvas);
        interior->popUp = Ui("ItemPopup", canvas);
        interior->popUp->SetActive(false);
        interior->timerText = TextAt("PopupTimer", interior->popUp.get());
        interior->timerButton = Ui("PopupTimerButton", interior->popUp.get());
        interior->UpgradeBtn = Ui("PopupUpgrade", interior->popUp.get())->AddComponent<engine::Button>();
        interior->SpeedUpBtn = Ui("PopupSpeedUp", interior->popUp.get())->AddComponent<engine::Button>();
        interior->speedupText = TextAt("PopupSpeedText", interior->popUp.get());
        interior->upgradeCost = TextAt("PopupCost", interior->popUp.get());
        interior->upgradeCostGem = TextAt("PopupGems", interior->popUp.get());
        interior->interiorStore = Ui("InteriorPanel", canvas);
        // Comes last because the store, view and timers read the fields set above when they start.
        Start();
    }
    KitchenInteriorItemDetail* Object(int id) {
        return interior->Items[static_cast<size_t>(id - 1)].prefabObj.get();
    }
    void Buy(int index) {
        interior->currentItem = index;
        interior->UpdateClick();
    }
    std::string Item(int k, const char* attr) const {
        return At(kFile, "/item/BurgerStore/Items[" + std::to_string(k) + "]/@" + attr);
    }
    std::string Totals(const char* attr) const {
        return At(kFile, "/item/BurgerStore/OverAllDetails/@" + std::string(attr));
    }
    // Press and release go into separate frames, so the UI sees a button held and then let go, at
    // the centre of the object's screen bounds. A failed ASSERT here leaves only this helper, not
    // the calling test.
    void Press(GameObject* g) {
        engine::Rect r;
        ASSERT_TRUE(engine::UiSystem::ScreenBounds(g, r));
        engine::Input::QueuePointer({engine::PointerEvent::Type::Press, r.center()});
        Frames(1);
        engine::Input::QueuePointer({engine::PointerEvent::Type::Release, r.center()});
        Frames(1);
    }

    BurgerInteriorStoreManager* interior = nullptr;
    scrollClick* view = nullptr;
    GameObject* objects = nullptr;
    GameObject* viewRoot = nullptr;
    GameObject* detail = nullptr;
};

TEST_F(InteriorTest, AFirstStartCreatesTheElementWithNothingBuiltAndNoBonus) {
    // Static values outlive a scene. Starting from 5 shows that loading an empty store writes 0
    // rather than leaving the old bonus alone.
    MyConstants::TipAmount = 5;  // left from nowhere: the load sets every bonus
    Open();
    Frames(1);
    EXPECT_EQ(Shape(kFile),
              "item{BurgerStore{Items[ID,UpgradeCount,isDirty] Items[ID,UpgradeCount,isDirty] "
              "Items[ID,UpgradeCount,isDirty] Items[ID,UpgradeCount,isDirty] Items[ID,UpgradeCount,isDirty] "
              "Items[ID,UpgradeCount,isDirty] "
              "OverAllDetails[Tips,WaitingTime,ExtraClient,TipTime,TotalUpgrades]}}");
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(Item(k, "UpgradeCount"), "0");
    EXPECT_EQ(Totals("Tips"), "0");
    EXPECT_EQ(MyConstants::TipAmount, 0);
    EXPECT_EQ(MyConstants::ExtraClient, 0);
    EXPECT_FLOAT_EQ(MyConstants::customerPatience, 0);
}

TEST_F(InteriorTest, ABoughtLevelCountsDownAndLandsOnceEvenAcrossARestart) {
    Open();
    Buy(0);
    Frames(1);
    EXPECT_EQ(money->totalcurrency, 1900);
    EXPECT_EQ(Item(1, "UpgradeCount"), "0");  // built, not yet done
    EXPECT_EQ(interior->Items[0].timer->r, "0h 01m 00s");
    // The entry is the first item's KEY, "Interior1", followed by "2", and not a twelfth item. It
    // is 1 while a level is being built and 0 once it has landed.
    EXPECT_EQ(Settings::GetInt("Interior12"), 1);
    // The app is left and started again after the minute.
    engine::World::Reset();
    EnterScene("City1Store");
    // The clock moves while no store exists, so the new scene can only find the finished wait in
    // what was saved. 61 s is just over the 60 s of the first level.
    WallClock::Advance(61);
    Open();
    Frames(2);
    EXPECT_EQ(MyConstants::InteriorIngredientCount[1], 1);
    EXPECT_EQ(Item(1, "UpgradeCount"), "1");
    EXPECT_EQ(Item(1, "isDirty"), "True");
    EXPECT_EQ(Totals("Tips"), "1");  // one per level, whatever tipAmount says
    EXPECT_EQ(MyConstants::TipAmount, 1);
    EXPECT_EQ(Settings::GetInt("Interior12"), 0);
    EXPECT_EQ(stats->TotalInteriorUpgradeCount, 1);
    EXPECT_EQ(stats->TipAmount, 1);
    // Further frames must not land the level again: a timer that kept its finished state would
    // raise the count on each of them.
    Frames(10);
    EXPECT_EQ(MyConstants::InteriorIngredientCount[1], 1);  // exactly one level
}

TEST_F(InteriorTest, ASecondTapWhileALevelIsBuiltChargesNothing) {
    Open();
    Buy(1);
    // The second purchase comes in the same frame as the first and the third one frame later, so
    // the refusal may not depend on the timer having run. Only the first level is paid: 2000 - 100
    // = 1900.
    Buy(1);
    Frames(1);
    Buy(1);
    EXPECT_EQ(money->totalcurrency, 1900);
    EXPECT_EQ(money->totalgems, 10);
    EXPECT_GE(money->totalcurrency, 0);
}

// With 2700 s waited, 900 s remain and the price is 1 gem; with 1800 s waited, 1800 s remain and
// it is 2. Both fit the whole half hours left plus one. Holding exactly the price isn't enough: 1
// gem against 1 is refused, 2 gems leave 1.
TEST_F(InteriorTest, TheSpeedUpCostsTheRemainingHalfHoursTruncatedAndNeedsMoreGemsThanItsPrice) {
    struct Case {
        double waitedSeconds;  // of a 3600 s wait
        int gems, gemsAfter;
        bool done;
    };
    for (Case c :
         {Case{2700, 1, 1, false}, Case{2700, 2, 1, true}, Case{1800, 2, 2, false}, Case{1800, 3, 1, true}}) {
        engine::World::Reset();
        // Each case needs a fresh start: the previous one moved the clock and may have finished a
        // level.
        SetUp();
        Open(2000, 10);
        // The hour-long wait has to be in place before Buy, which starts the countdown.
        interior->Items[0].timer->upgradetime = {3600000, 3600000, 3600000};
        Buy(0);
        // Set after the purchase, so the gems held at the speed-up are exactly those of the case.
        money->totalgems = c.gems;
        WallClock::Advance(c.waitedSeconds);
        Frames(1);
        interior->SpeedUpClicked();
        Frames(2);
        EXPECT_EQ(money->totalgems, c.gemsAfter) << c.waitedSeconds << " " << c.gems;
        EXPECT_EQ(MyConstants::InteriorIngredientCount[1], c.done ? 1 : 0)
            << c.waitedSeconds << " " << c.gems;
    }
}

TEST_F(InteriorTest, TheFourthPurchaseIsRefusedAndShowsNoPrice) {
    Open(5000, 10);
    for (int l = 0; l < 3; ++l) {
        Buy(2);
        // 200 s outlast the longest of the three waits (60, 120 and 180 s), so each level lands
        // before the next is bought. A purchase made during the wait would be refused.
        WallClock::Advance(200);
        Frames(2);
    }
    EXPECT_EQ(MyConstants::InteriorIngredientCount[3], 3);
    EXPECT_EQ(MyConstants::ExtraClient, 3);
    const int coins = money->totalcurrency;
    // Three levels are owned and the price list has three entries, so index 3 doesn't exist. The
    // store has to refuse before looking up a price, and the popup must show none.
    Buy(2);
    EXPECT_EQ(money->totalcurrency, coins);
    interior->PopOpen();
    EXPECT_EQ(interior->upgradeCost->text, "");
    EXPECT_FALSE(interior->UpgradeBtn->gameObject()->activeSelf());
    EXPECT_FALSE(Object(3)->UpdateBtn->activeSelf());
}

TEST_F(InteriorTest, TwelveUpgradesShowHalfTheInterior) {
    Open();
    // The share is taken of a fixed 24 levels, not of the items present: 12 / 24 is 50%, while the
    // six items here with three levels each would give 12 / 18, about 67%.
    interior->SetTotalUpgradeCount(12);
    EXPECT_EQ(interior->percentageText->text, "50%");
    EXPECT_FLOAT_EQ(interior->percentageBar->fillAmount(), 0.5f);
}

TEST_F(InteriorTest, DuringTheTutorialOnlyObjectSixAnswersTheViewStaysAndTheSpeedUpIsFree) {
    // 0 means the tutorial is still to be done, and it must be stored before Open because the
    // store picks object 6 (index 5) as it starts.
    Settings::SetInt(Keys::StoreInteriorTutorial, 0);
    Open(2000, 10);
    EXPECT_EQ(interior->currentItem, 5);
    Press(Object(5)->gameObject());
    EXPECT_FALSE(detail->activeSelf());
    const float x = view->content->anchoredPosition().x;
    engine::Rect r;
    engine::UiSystem::ScreenBounds(viewRoot, r);
    // A drag of 200 to the right, begun 20 in from the view's corner. It would move the content if
    // scrolling were on. Each step has its own frame so that it counts as a drag and not as one
    // jump.
    engine::Input::QueuePointer({engine::PointerEvent::Type::Press, {r.x + 20, r.y + 20}});
    Frames(1);
    engine::Input::QueuePointer({engine::PointerEvent::Type::Move, {r.x + 220, r.y + 20}});
    Frames(1);
    engine::Input::QueuePointer({engine::PointerEvent::Type::Release, {r.x + 220, r.y + 20}});
    Frames(1);
    EXPECT_FLOAT_EQ(view->content->anchoredPosition().x, x);
    Press(Object(6)->gameObject());
    EXPECT_TRUE(detail->activeSelf());
    EXPECT_TRUE(Object(6)->check);
    Buy(5);
    // Outside the tutorial a speed-up costs at least one gem in the cases above. Here all 10
    // remain, and finishing the level also ends the tutorial and leaves scrolling enabled.
    interior->SpeedUpClicked();  // free while the tutorial runs
    Frames(2);
    EXPECT_EQ(money->totalgems, 10 - 0);
    EXPECT_EQ(MyConstants::InteriorIngredientCount[6], 1);
    EXPECT_EQ(Settings::GetInt(Keys::StoreInteriorTutorial), 1);
    EXPECT_TRUE(view->enabled());
}

TEST_F(InteriorTest, TappingAnObjectLeavesBoughtOnesWhiteAndUnboughtOnesHalfSeen) {
    Open(5000, 10);
    // Marks object 2 as owned without a purchase. Object 4 is just as unowned as object 1, yet
    // stays fully opaque because it is the one tapped.
    MyConstants::InteriorIngredientCount[2] = 1;
    Press(Object(4)->gameObject());
    EXPECT_FLOAT_EQ(Object(2)->GetComponent<engine::Image>()->color.a, 1);
    EXPECT_FLOAT_EQ(Object(1)->GetComponent<engine::Image>()->color.a, 0.5f);
    EXPECT_FLOAT_EQ(Object(4)->GetComponent<engine::Image>()->color.a, 1);
    EXPECT_EQ(interior->currentItem, 3);
    EXPECT_EQ(
        Object(4)->UpdateBtn->transform()->GetChild(2)->gameObject()->GetComponent<engine::Text>()->text,
        "100");
}

TEST_F(InteriorTest, ADirtyObjectSparklesOnceWhenItComesIntoViewAndTheCounterFollowsTheFlags) {
    Open(5000, 10);
    // Zero scale leaves the view active but with no visible area. The finished objects therefore
    // keep their dirty flags until the scale returns.
    viewRoot->transform()->localScale = Vector3::zero();  // the kitchen out of view
    Buy(0);
    // Different items build side by side, each on its own timer, so one jump of 61 s finishes both
    // 60 s waits.
    Buy(1);
    WallClock::Advance(61);
    Frames(2);
    EXPECT_TRUE(Object(1)->isDirty);
    EXPECT_TRUE(Object(2)->isDirty);
    EXPECT_EQ(stats->NoOfInteriorDirtyITems, 2);
    EXPECT_EQ(Item(2, "isDirty"), "True");
    viewRoot->transform()->localScale = Vector3::one();
    Frames(2);
    EXPECT_FALSE(Object(1)->isDirty);
    EXPECT_EQ(Item(1, "isDirty"), "False");
    EXPECT_EQ(Item(2, "isDirty"), "False");
    EXPECT_EQ(stats->NoOfInteriorDirtyITems, 0);
    // Seen again: nothing more, and the counter never drifts below the flags.
    viewRoot->transform()->localScale = Vector3::zero();
    Frames(1);
    viewRoot->transform()->localScale = Vector3::one();
    Frames(2);
    EXPECT_EQ(stats->NoOfInteriorDirtyITems, 0);
}

}  // namespace
