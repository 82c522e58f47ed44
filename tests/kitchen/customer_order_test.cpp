// Customers: matching, serving order, patience, tips and the special customers.
#include "kitchen/customer_fixture.h"
#include "kitchen/gameplay_tutorial.h"
#include "shell/ui_controller.h"

namespace kitchentest {
namespace {

using Items = std::vector<_IngredientDetail*>;

class MatchFoodTest : public KitchenTest {};

// A match needs equal counts and each plate item's id somewhere in the product. Plate {a, a2}
// against product {a, b} passes: two items on both sides, and id 1 is found twice, though b is not
// on the plate at all.
TEST_F(MatchFoodTest, MembershipByIdOnlyAndCountsMustAgree) {
    _IngredientDetail* a = Ing(1, 5);
    _IngredientDetail* b = Ing(2, 6);
    _IngredientDetail* c = Ing(3, 7);
    _IngredientDetail* a2 = Ing(1, 5);  // another item of ingredient 1
    struct Case {
        Items product, plate;
        bool match;
    } cases[] = {
        {{a, b}, {a, b}, true},     {{a, b}, {b, a}, true},  // order never matters
        {{a, b}, {a, b, c}, false}, {{a, b}, {a}, false},    // one more or one less
        {{a, b}, {a, a2}, true},                             // multiplicity is not compared
        {{a, b}, {a, c}, false},    {{}, {}, true},
    };
    for (const Case& k : cases) {
        _ProductManager* p = Product(root, k.product);
        std::vector<Ref<_IngredientDetail>> plate(k.plate.begin(), k.plate.end());
        EXPECT_EQ(p->MatchFood(plate), k.match) << k.product.size() << " vs " << k.plate.size();
    }
    _ProductManager* ab = Product(root, {a, b});
    // The overload taking another product follows the same rule, so order does not matter here
    // either.
    EXPECT_TRUE(ab->MatchFood(*Product(root, {b, a})));
    EXPECT_FALSE(ab->MatchFood(*Product(root, {a, c})));
    EXPECT_TRUE(ab->searchIngredient(2));
    EXPECT_FALSE(ab->searchIngredient(3));
}

TEST_F(MatchFoodTest, PriceIsBaseplusIngredientValuesAtTheirLevels) {
    _IngredientDetail* a = Ing(1, 10);  // 10, 11, 12 by level
    _IngredientDetail* b = Ing(2, 20);
    _IngredientDetail* c = Ing(3, 30);
    // Levels are kept by ingredient id: id 1 at level 0 gives 10, id 2 at level 1 gives 21 and id
    // 3 at level 2 gives 32. With the base of 4 the price is 67.
    MyConstants::IngredientCount[1] = 0;
    MyConstants::IngredientCount[2] = 1;
    MyConstants::IngredientCount[3] = 2;
    _ProductManager* p = Product(root, {a, b, c});
    p->SetPrice(4);
    Frames(1);
    EXPECT_EQ(p->Price(), 4 + 10 + 21 + 32);
    EXPECT_EQ(p->xp, 3);
    // Without a base the price is 63, so a new call replaces the former price and does not add to
    // it.
    p->SetPrice();
    EXPECT_EQ(p->Price(), 10 + 21 + 32);
}

TEST_F(MatchFoodTest, LevelPastTheArrayLogsAndCountsNothing) {
    _IngredientDetail* a = Ing(1, 10);
    // Ing fills levels 0 to 2 only, so level 9 lies outside the array. The item then counts as 0
    // coins and the log says why.
    MyConstants::IngredientCount[1] = 9;
    EXPECT_EQ(a->Coins(), 0);
    EXPECT_TRUE(Logged("CoinsGet has no value for upgrade level 9"));
    // An id with no level set for it is taken as level 0.
    EXPECT_EQ(_IngredientDetail::LevelOf(99), 0);
}

class ServingTest : public KitchenTest {};

// Four customers want the same burger. The first two made are not eligible, so a search that
// merely took the head of the active list would pick the wrong one.
TEST_F(ServingTest, FirstSeatedMatchingCustomerIsServedWalkingAndLeavingNever) {
    _IngredientDetail* bun = Ing(1, 5);
    _IngredientDetail* patty = Ing(2, 6);
    FastFoodCustomers* walking = Seated({{bun, patty}});
    // The flag is changed after Seated, so this customer stays in the active list and must be
    // skipped because of its state.
    walking->isOnSeat = false;
    FastFoodCustomers* leaving = Seated({{bun, patty}});
    leaving->isleaving = true;
    FastFoodCustomers* first = Seated({{bun, patty}});
    FastFoodCustomers* second = Seated({{bun, patty}});
    Frames(1);
    BurgerOrderManager* plate = Plate({bun, patty});
    Frames(1);
    // The tap looks for the customer by itself; the test names none.
    plate->MousedownHoya();
    EXPECT_EQ(first->remainingOrders, 0);
    EXPECT_TRUE(first->isleaving);
    EXPECT_EQ(first->cost, 11 + 1);  // 5 + 6, and the quick service tips int(0 + 0 * 11 + 1)
    EXPECT_EQ(second->remainingOrders, 1);
    EXPECT_EQ(walking->remainingOrders, 1);
    EXPECT_EQ(leaving->remainingOrders, 1);
    // The customer's counts are settled at once, but the plate is still busy. It keeps its serving
    // flag until the move ends, and within half a second it is emptied and free again.
    EXPECT_TRUE(plate->serving);
    EXPECT_EQ(gm->customerServed, 1);
    Seconds(0.5);
    EXPECT_TRUE(plate->Ingredients.empty());
    EXPECT_TRUE(plate->isEmpty);
    EXPECT_FALSE(plate->serving);
}

TEST_F(ServingTest, OneMatchServesOnlyTheFirstSlotAndGivesPatienceBack) {
    _IngredientDetail* cola = Ing(1, 5);
    // Both slots want the same item, so one plate could fill either; each serving must use up just
    // one slot, the lowest first.
    FastFoodCustomers* c = Seated({{cola}, {cola}}, 20);
    Frames(1);
    c->SetPatienceUsed(0.1f);
    std::vector<Ref<_IngredientDetail>> plate{cola};
    // With false the call only asks whether the order fits: it returns true and leaves both orders
    // open. With true it serves.
    EXPECT_TRUE(c->OrderMatch(plate, false));
    EXPECT_EQ(c->remainingOrders, 2);
    EXPECT_TRUE(c->OrderMatch(plate, true));
    EXPECT_TRUE(c->served[0]);
    EXPECT_FALSE(c->served[1]);
    // The used share was 0.1 and this serving gives back 0.25, hence -0.15. A value below 0 means
    // the customer now has more than its full patience left.
    EXPECT_NEAR(c->PatienceUsed(), -0.15f, 1e-5);  // not clamped below 0
    EXPECT_TRUE(c->happy);
    EXPECT_FALSE(c->isleaving);
    EXPECT_TRUE(c->OrderMatch(plate, true));
    EXPECT_TRUE(c->isleaving);
    // The right plate no longer matches once the customer is leaving.
    EXPECT_FALSE(c->OrderMatch(plate, false));
}

// The window is a share of used patience, 0.4 at first, and TipTime widens it by hundredths: 20
// gives 0.6. The limit itself still tips, so the cases sit on it and 0.01 past it.
TEST_F(ServingTest, TipOnlyWithinTheQuickWindow) {
    struct Case {
        float t, tipTime;
        bool tips;
    } cases[] = {{0.4f, 0, true}, {0.41f, 0, false}, {0.6f, 20, true}, {0.61f, 20, false}};
    for (const Case& k : cases) {
        MyConstants::TipTime = k.tipTime;
        _IngredientDetail* a = Ing(1, 5);
        FastFoodCustomers* c = Seated({{a}});
        Frames(1);
        // Set after the frame and right before serving, because a running frame uses patience too
        // and would push 0.4 over the limit.
        c->SetPatienceUsed(k.t);
        ASSERT_TRUE(c->OrderMatch({Ref<_IngredientDetail>(a)}, true));
        EXPECT_EQ(c->hasTip, k.tips) << "t " << k.t << " TipTime " << k.tipTime;
    }
}

TEST_F(ServingTest, BurgerTipFormula) {
    MyConstants::TipAmount = 2;
    // No orders are needed, as the cost is set by hand and the tip is asked for directly.
    FastFoodCustomers* c = Seated({});
    c->_tipMultiple = 0.1f;
    c->cost = 45;
    c->Give_Tips();
    // The sum of 7.5 is cut to a whole 7, then added to the cost: 45 + 7 = 52. The manager's tip
    // total receives the same 7.
    EXPECT_EQ(c->cost, 52);  // int(2 + 4.5 + 1) = 7
    EXPECT_FLOAT_EQ(gm->tip, 7);
    EXPECT_TRUE(c->hasTip);
}

TEST_F(ServingTest, PartlyServedCustomerDropsCoinsAndKeepsItsSeat) {
    _IngredientDetail* a = Ing(1, 5);
    _IngredientDetail* b = Ing(2, 6);
    FastFoodCustomers* c = Seated({{a}, {b}});
    GameObject* coins = Obj("coins 2", root);
    coins->AddComponent<coinTap>();
    // The coins act as a template for the dropped ones, so the template itself stays switched off.
    coins->SetActive(false);
    c->coinPrefab = coins;
    Frames(1);
    // Only the first of the two orders is served, which leaves the customer owing 5 when it goes.
    ASSERT_TRUE(c->OrderMatch({Ref<_IngredientDetail>(a)}, true));
    Transform* seat = c->transform()->parent();
    c->Leave();
    Seconds(2.2);
    // The customer is still the seat's first child at this moment, and the dropped coins are the
    // second.
    ASSERT_EQ(seat->childCount(), 2);
    auto* dropped = seat->GetChild(1)->gameObject()->GetComponent<coinTap>();
    ASSERT_NE(dropped, nullptr);
    // Only the served item is paid for: 5, without the 6 of the order that was never filled.
    EXPECT_EQ(dropped->money, 5);
    // The seat stays taken while the coins lie on it, so no new customer can sit down there. The
    // customer still counts as lost.
    EXPECT_TRUE(seat->gameObject()->GetComponent<HolderScript>()->isFull);
    EXPECT_EQ(gm->customerLeave, 1);
}

TEST_F(ServingTest, UnservedCustomerFreesItsSeatAndGoesBackToThePool) {
    GameObject* tmpl = Obj("Template", root);
    gm->CustomersPrefab = {Ref<GameObject>(tmpl)};
    // Seated bypasses the spawner, so the slot has to be marked as taken by hand for the test to
    // see it freed.
    gm->slots = {true};
    FastFoodCustomers* c = Seated({{Ing(1, 5)}});
    Transform* seat = c->transform()->parent();
    c->Leave();
    Seconds(2.1);
    // Seat and slot are released before the customer has walked out, so the place is open again
    // while the old customer is still on screen.
    EXPECT_FALSE(seat->gameObject()->GetComponent<HolderScript>()->isFull);
    EXPECT_FALSE(gm->slots[0]);
    Seconds(6);  // walks out of the screen
    EXPECT_EQ(seat->childCount(), 0);
    ASSERT_EQ(gm->customers.size(), 1u);
    // The pool gets the template back, not the customer that left, so that the same kind can be
    // spawned again.
    EXPECT_EQ(gm->customers[0].get(), tmpl);
    EXPECT_TRUE(gm->Activecustomers.empty());
}

class PatienceTest : public KitchenTest {};

TEST_F(PatienceTest, FrustratedAtHalfAngryAtSevenTenthsGoneAtTheEnd) {
    // With 30 seconds of patience the changes fall at 15 (half), 21 (seven tenths) and 30. The
    // steps check 0.2 seconds before and 0.3 after each one.
    FastFoodCustomers* c = Seated({{Ing(1, 5)}}, 30);
    Frames(1);
    struct Step {
        double at;
        bool idle, frustrate, angry, leaving;
    } steps[] = {{14.8, true, false, false, false},
                 {15.3, false, true, false, false},
                 {20.8, false, true, false, false},
                 {21.3, false, true, true, false},  // angry keeps the frustrated flag
                 {29.8, false, true, true, false},
                 {30.3, false, true, true, true}};
    double now = 0;
    for (const Step& s : steps) {
        // Only the difference is run, because the customer's patience carries on from step to
        // step: from 14.8 to 15.3 is half a second.
        Seconds(s.at - now, 1.0 / 16);
        now = s.at;
        EXPECT_EQ(c->idle, s.idle) << s.at;
        EXPECT_EQ(c->frustrate, s.frustrate) << s.at;
        EXPECT_EQ(c->angry, s.angry) << s.at;
        EXPECT_EQ(c->isleaving, s.leaving) << s.at;
    }
}

TEST_F(PatienceTest, PausedTutorialAndCelebrityFreezePatience) {
    FastFoodCustomers* c = Seated({{Ing(1, 5)}}, 30);
    auto* tut = Obj("Tutorial", root)->AddComponent<_GamePlayTutorial>();
    c->tutorial = tut;
    tut->_IsTutorialPhaseActive = true;
    Seconds(3);
    EXPECT_FLOAT_EQ(c->PatienceUsed(), 0.f);
    // The first cause is switched off before the second comes on, so that the next zero can only
    // be due to the celebrity.
    tut->_IsTutorialPhaseActive = false;
    gm->CelebrityOn = true;
    Seconds(3);
    EXPECT_FLOAT_EQ(c->PatienceUsed(), 0.f);
    c->isCelebrity = true;  // the celebrity's own patience runs
    Seconds(3);
    // Three seconds of 30 use a share of 0.1; 0.09 leaves room for a frame that did not count.
    EXPECT_GT(c->PatienceUsed(), 0.09f);
}

TEST_F(PatienceTest, CelebrityFrustratedReleasesOthersAndSmellyFrustratesEveryone) {
    FastFoodCustomers* celeb = Seated({{Ing(1, 5)}}, 30);
    celeb->isCelebrity = true;
    FastFoodCustomers* other = Seated({{Ing(2, 5)}}, 30);
    // Called by hand, since a customer made by Seated does not announce itself as special.
    celeb->Check_ForSpecialCustomers(true);
    EXPECT_TRUE(gm->CelebrityOn);
    // Ten seconds are a third of the celebrity's patience, so it is still content and the others
    // stay frozen.
    Seconds(10);
    EXPECT_FLOAT_EQ(other->PatienceUsed(), 0.f);
    // At 16 seconds it has used 16 / 30, about 0.53. Becoming frustrated clears CelebrityOn, and
    // from then on the other customer's patience runs.
    Seconds(6);  // the celebrity passes half its patience
    EXPECT_TRUE(celeb->frustrate);
    EXPECT_FALSE(gm->CelebrityOn);
    Seconds(1);
    EXPECT_GT(other->PatienceUsed(), 0.f);

    FastFoodCustomers* smelly = Seated({{Ing(3, 5)}}, 30);
    smelly->isSmelly = true;
    smelly->Check_ForSpecialCustomers(true);
    // The effect reaches the other customers through the running frames, not within the call.
    Frames(2);
    EXPECT_TRUE(other->frustrate);
    // The smelly customer does not suffer from its own smell.
    EXPECT_FALSE(smelly->frustrate);
    // Passing false ends the effect, and the others fall back to the mood their own patience gives
    // them.
    smelly->Check_ForSpecialCustomers(false);
    Frames(2);
    EXPECT_TRUE(other->idle);  // its own patience is still below half
}

TEST_F(PatienceTest, ZeroPatienceIsLoggedNotDividedBy) {
    // The used share is time over patience, which has no value for 0. Such a customer leaves at
    // once, with a log line to explain it.
    FastFoodCustomers* c = Seated({{Ing(1, 5)}}, 0);
    Frames(2);
    EXPECT_TRUE(c->isleaving);
    EXPECT_TRUE(Logged("CustomerPatience is 0"));
}

// The cases sit on the edges of the bands: 10 and 11, 20 and 21, 45 and 46. At level 46 the
// customer's own constant of 50 applies. The bonus of 4 is added in each band, so level 1 gives 39
// and level 46 gives 54.
TEST_F(PatienceTest, BurgerPatienceByLevelBand) {
    struct Case {
        int level;
        float patience;
    } cases[] = {{1, 35}, {10, 35}, {11, 30}, {20, 30}, {21, 25}, {31, 20}, {45, 20}, {46, 50}};
    MyConstants::customerPatience = 4;
    for (const Case& k : cases) {
        MyConstants::CurrentLevel = k.level;
        auto* c = Obj("Customer", root)->AddComponent<FastFoodCustomers>();
        c->FastFoodCostumer = true;
        c->CONSTANT_CUSTOMER_PATIENCE = 50;
        c->_gameManager = gm;
        // Level, constant and manager are set first, because go() works out the patience from what
        // it finds at that moment.
        c->go();
        EXPECT_FLOAT_EQ(c->CustomerPatience, k.patience + 4) << "level " << k.level;
    }
}

// The spawner's special-customer rules, with real templates and the level list.
class SpecialCustomerTest : public KitchenTest {
  protected:
    void SetUp() override {
        KitchenTest::SetUp();
        ui = Obj("UI", root)->AddComponent<UIcontroller>();
        // The controller is reached through a static pointer, so it must be set anew to this
        // test's own object.
        UIcontroller::_uiController = ui;
        GameObject* seat = Obj("Seat", root);
        seat->AddComponent<HolderScript>();
        GameObject* bubble = Obj("Bubble", root);
        GameObject* row = Obj("Row", bubble);
        for (int i = 0; i < 3; ++i) Obj("Slot", row);
        Obj("Cupcake", bubble);
        GameObject* bar = Obj("Bar", root);
        bar->AddComponent<engine::Image>();
        GameObject* templates = Obj("Templates", root);
        GameObject* ordinary = Obj("Ordinary", templates);
        ordinary->AddComponent<FastFoodCustomers>();
        GameObject* special = Obj("Celebrity", templates);
        auto* sc = special->AddComponent<FastFoodCustomers>();
        sc->isSpecial = sc->isCelebrity = true;
        // The id becomes part of the settings key, SpecialCustomer0, which records that the panel
        // has been shown.
        sc->id = 0;
        panel = Obj("Panel", root);
        panel->SetActive(false);
        GameObject* product = Obj("Product", templates);
        product->AddComponent<_ProductManager>()->Ingredients.emplace_back(Ing(1, 5));
        auto* list = Obj("Levels", root)->AddComponent<customerOrderArray>();
        // Level n is read from index n - 1, so ten entries cover levels 8 and 9 used below.
        list->levels.resize(10);
        for (LevelDetail& l : list->levels) {
            Customer rec;
            rec.orders.emplace_back(product->transform());
            // Three records, as many as the customers announced to the manager further down.
            l.customers = {rec, rec, rec};
        }
        customerOrderArray::_customerOrderArray = list;
        gm->Holders = {Ref<Transform>(seat->transform())};
        gm->popups = {Ref<GameObject>(bubble)};
        gm->bars = {Ref<GameObject>(bar)};
        gm->CustomersPrefab = {Ref<GameObject>(ordinary)};
        // The pool starts as a copy of the prefab list; spawning draws from the pool and leaves
        // the list whole for refilling it.
        gm->customers = gm->CustomersPrefab;
        gm->SpecialCustomers = {Ref<GameObject>(special)};
        gm->SpTutorial = {Ref<GameObject>(panel)};
        gm->slots = {false};
        gm->noOfCustomer = gm->customerLeft = 3;
        // One serve is already on record, because no special customer comes before the first.
        gm->customerServed = 1;
        seatT = seat->transform();
    }
    // One spawn tick; the customer it seated (or null).
    FastFoodCustomers* Spawn() {
        gm->AddCustomer();
        Seconds(0.2);
        // The newest customer is the last child of the seat.
        return seatT->childCount()
                   ? seatT->GetChild(seatT->childCount() - 1)->gameObject()->GetComponent<FastFoodCustomers>()
                   : nullptr;
    }
    // Makes the only seat ready for the next spawn. The loop ends because DestroyImmediate lowers
    // the child count at once.
    void FreeSeat() {
        while (seatT->childCount()) engine::DestroyImmediate(seatT->GetChild(0)->gameObject());
        seatT->gameObject()->GetComponent<HolderScript>()->isFull = false;
        // A customer destroyed here never walks out, so it cannot return its template to the pool;
        // the pool is refilled by hand.
        gm->customers = gm->CustomersPrefab;
    }
    UIcontroller* ui = nullptr;
    GameObject* panel = nullptr;
    Transform* seatT = nullptr;
};

TEST_F(SpecialCustomerTest, LevelEightNeverLevelNineOnceWithItsPanelOnce) {
    MyConstants::CurrentLevel = 8;
    FastFoodCustomers* c = Spawn();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isSpecial);

    FreeSeat();
    MyConstants::CurrentLevel = 9;
    c = Spawn();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isSpecial);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(ui->GamePause);
    EXPECT_EQ(Settings::GetInt("SpecialCustomer0"), 1);

    FreeSeat();
    // The panel paused the game and nobody closes it here, so the pause is lifted by hand before
    // the next spawn.
    ui->GamePause = false;
    c = Spawn();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isSpecial);  // one special customer per level
}

TEST_F(SpecialCustomerTest, PanelSeenBeforeStaysHiddenAndNothingComesBeforeAServe) {
    MyConstants::CurrentLevel = 9;
    gm->customerServed = 0;
    FastFoodCustomers* c = Spawn();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isSpecial);  // nobody served yet

    FreeSeat();
    // Marks the panel as seen in an earlier game: the special customer must still come, but
    // without panel or pause.
    Settings::SetInt("SpecialCustomer0", 1);
    gm->customerServed = 1;
    c = Spawn();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isSpecial);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(ui->GamePause);
}

TEST_F(SpecialCustomerTest, OrdersAreDrawnWithoutRepeats) {
    auto* list = customerOrderArray::_customerOrderArray.get();
    GameObject* p2 = Obj("P2", root);
    GameObject* p3 = Obj("P3", root);
    // Level 2 reads levels[1], whose three records get three different products so that a repeated
    // draw shows.
    MyConstants::CurrentLevel = 2;
    LevelDetail& l = list->levels[1];
    l.customers[1].orders = {Ref<Transform>(p2->transform())};
    l.customers[2].orders = {Ref<Transform>(p3->transform())};
    list->Awake();  // takes the level's records
    std::vector<Transform*> drawn;
    // Four draws from three records: the fourth must still return an order, but only the first
    // three have to differ.
    for (int i = 0; i < 4; ++i) drawn.push_back(list->TakeOrder()->orders[0].get());
    std::vector<Transform*> firstThree(drawn.begin(), drawn.begin() + 3);
    // std::unique drops only equal neighbours, so the list is sorted first. It returns the end
    // when there were no repeats.
    std::sort(firstThree.begin(), firstThree.end());
    EXPECT_EQ(std::unique(firstThree.begin(), firstThree.end()), firstThree.end());
}

}  // namespace
}  // namespace kitchentest
