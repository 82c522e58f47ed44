// Serving plates: taps, the bin penalty, double-tap binning and the bun holder.
#include "kitchen/customer_fixture.h"
#include "kitchen/gameplay_tutorial.h"
#include "shell/ui_controller.h"

namespace kitchentest {
namespace {

// Taps and bins plates, then reads the outcome from the coin total, the serving and binning flags,
// the ingredient list and the customers' remaining orders. A tap serves a seated customer whose
// order matches the plate, while a second quick tap on an unserved plate bins it at a cost in
// coins. Both actions set their flag at once and finish over time, so the tests check flags
// straight away and wait before looking for an emptied plate.
class PlateTest : public KitchenTest {};

TEST_F(PlateTest, BinPenaltyIsHalfTheValuesInIntegerDivision) {
    BurgerOrderManager* plate = Plate({Ing(1, 5), Ing(2, 6)});
    // The values 5 and 6 add up to 11, and half of that without the remainder is 5, so 20 coins
    // become 15 below.
    EXPECT_EQ(plate->BinPenalty(), 5);
    gm->SetTotalCoin(20);
    Frames(1);
    plate->GotoBin();
    EXPECT_EQ(gm->TotalCoin(), 15);
    EXPECT_TRUE(plate->binning);
    // The coins go at once but the ingredients stay until the bin movement is over, so the list is
    // checked only after this wait.
    Seconds(0.5);
    EXPECT_TRUE(plate->Ingredients.empty());
    EXPECT_FALSE(plate->binning);
}

TEST_F(PlateTest, NoBinDuringTutorialOrWhenEmpty) {
    auto* tut = Obj("Tutorial", root)->AddComponent<_GamePlayTutorial>();
    BurgerOrderManager* plate = Plate({Ing(1, 5)});
    plate->tutorial = tut;
    gm->SetTotalCoin(20);
    tut->_IsTutorialPhaseActive = true;
    plate->GotoBin();
    EXPECT_EQ(plate->Ingredients.size(), 1u);
    tut->_IsTutorialPhaseActive = false;
    BurgerOrderManager* empty = Plate({});
    empty->GotoBin();
    EXPECT_FALSE(empty->binning);
    // One total covers both refusals: binning the first plate would have cost 5 / 2 = 2 coins and
    // left 18.
    EXPECT_EQ(gm->TotalCoin(), 20);
}

TEST_F(PlateTest, DoubleTapWithinHalfASecondBins) {
    // The gaps lie on both sides of the half second. No customer is seated, so the first tap
    // serves nothing and leaves the plate full for the second.
    struct Case {
        double gap;
        bool binned;
    } cases[] = {{0.2, true}, {0.45, true}, {0.7, false}};
    for (const Case& k : cases) {
        BurgerOrderManager* plate = Plate({Ing(1, 5)});
        Frames(1);
        plate->MousedownHoya();
        Seconds(k.gap);
        plate->MousedownHoya();
        Frames(1);
        EXPECT_EQ(plate->binning, k.binned) << "gap " << k.gap;
        Seconds(0.6);
        EXPECT_EQ(plate->Ingredients.empty(), k.binned) << "gap " << k.gap;
    }
}

TEST_F(PlateTest, ServingPlateRefusesTapsSoNothingIsServedTwiceOrBinned) {
    _IngredientDetail* a = Ing(1, 5);
    FastFoodCustomers* first = Seated({{a}});
    // A second customer with the same order makes a repeated serve visible: its order count would
    // fall to 0.
    FastFoodCustomers* second = Seated({{a}});
    BurgerOrderManager* plate = Plate({a});
    gm->SetTotalCoin(20);
    Frames(1);
    plate->MousedownHoya();
    ASSERT_TRUE(plate->serving);
    plate->MousedownHoya();  // the second tap of a double tap
    Frames(2);
    EXPECT_EQ(first->remainingOrders, 0);
    EXPECT_EQ(second->remainingOrders, 1);
    EXPECT_FALSE(plate->binning);
    EXPECT_EQ(gm->TotalCoin(), 20);
}

TEST_F(PlateTest, BinningPlateRefusesTaps) {
    _IngredientDetail* a = Ing(1, 5);
    BurgerOrderManager* plate = Plate({a});
    Frames(1);
    plate->GotoBin();
    // The customer sits down only after binning has begun and wants exactly what the plate holds,
    // so an accepted tap would serve it.
    FastFoodCustomers* c = Seated({{a}});
    Frames(1);
    plate->MousedownHoya();
    EXPECT_EQ(c->remainingOrders, 1);
}

TEST_F(PlateTest, TapsRefusedWhilePausedAfterTheEndOrWithoutTheCompulsoryItem) {
    _IngredientDetail* a = Ing(1, 5);
    _IngredientDetail* bun = Ing(2, 3);
    auto* ui = Obj("UI", root)->AddComponent<UIcontroller>();
    UIcontroller::_uiController = ui;
    FastFoodCustomers* c = Seated({{a}});
    BurgerOrderManager* plate = Plate({a});
    Frames(1);
    ui->GamePause = true;
    plate->MousedownHoya();
    ui->GamePause = false;
    gm->EndGame = true;
    plate->MousedownHoya();
    gm->EndGame = false;
    plate->hasCompulsaryItem = true;
    // The plate holds only id 1, so the compulsory id 2 is absent. Each earlier block is lifted
    // before the next is set, so every refusal has a single cause.
    plate->CompulsryItem = bun;
    plate->MousedownHoya();
    EXPECT_EQ(c->remainingOrders, 1);
    plate->hasCompulsaryItem = false;
    // The same plate and customer now succeed, which shows that the three refusals came from the
    // conditions and not from a mismatched order.
    plate->MousedownHoya();
    EXPECT_EQ(c->remainingOrders, 0);
}

TEST_F(PlateTest, SingleTouchAreaServesFromTheFirstFilledPlate) {
    _IngredientDetail* a = Ing(1, 5);
    BurgerOrderManager* empty = Plate({});
    BurgerOrderManager* filled = Plate({a});
    // This plate could serve the order too, so only its later place in _Holders keeps it from
    // being used.
    BurgerOrderManager* third = Plate({Ing(1, 5)});
    FastFoodCustomers* c = Seated({{a}});
    auto* area = Obj("Area", root)->AddComponent<_SingleColliderHolders>();
    area->_isOrderManager = true;
    area->_gameManager = gm;
    area->_Holders = {Ref<GameObject>(empty->gameObject()), Ref<GameObject>(filled->gameObject()),
                      Ref<GameObject>(third->gameObject())};
    Frames(1);
    area->OnMouseDown();
    EXPECT_EQ(c->remainingOrders, 0);
    EXPECT_TRUE(filled->serving);
    EXPECT_FALSE(third->serving);
}

TEST_F(PlateTest, BurgerServingCountersGoToTheCityKeys) {
    auto* stats = Obj("Stats", root)->AddComponent<FastFoodDataController>();
    FastFoodDataController::_fastFoodDataController = stats;
    BurgerOrderManager* burger = Plate({});
    burger->ishamburger = true;
    BurgerOrderManager* hotdog = Plate({});
    hotdog->isSausage = true;
    BurgerOrderManager* cola = Plate({});
    burger->OnServingExtraWork();
    hotdog->OnServingExtraWork();
    hotdog->OnServingExtraWork();
    // With neither flag set, this plate must leave both city totals as they are.
    cola->OnServingExtraWork();
    EXPECT_EQ(Settings::GetInt("City1Count2"), 1);
    EXPECT_EQ(Settings::GetInt("City1Count3"), 2);
    EXPECT_EQ(stats->count2, 1);
}

TEST_F(PlateTest, BunStackLiftsOnlyOnAFilledBunAndOneAnimationAtATime) {
    BurgerOrderManager* bun = Plate({});
    bun->isbun = true;
    _IngredientDetail* bottom = Ing(1, 1);
    _IngredientDetail* top = Ing(2, 1);
    bun->AddIngredient(bottom);
    bun->AddIngredient(top);
    EXPECT_FALSE(bun->animRunning);  // an empty holder only appends
    // The flag is separate from the list: two items are already in, yet a lift starts only once
    // isEmpty is false.
    bun->isEmpty = false;
    bun->AddIngredient(Ing(3, 1));
    EXPECT_TRUE(bun->animRunning);
    bun->AddIngredient(Ing(4, 1));  // while it runs: no second one, and the flag clears
    EXPECT_FALSE(bun->animRunning);
    // No time has passed since the lift began, so this is the starting height. The lift still runs
    // to its end although the fourth item cleared animRunning.
    float y0 = top->transform()->localPosition.y;
    Seconds(0.5);
    EXPECT_NEAR(top->transform()->localPosition.y, y0 + 0.11f, 0.02f);  // item 1 ends 0.11 higher
}

}  // namespace
}  // namespace kitchentest
