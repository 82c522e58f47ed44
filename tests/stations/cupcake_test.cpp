/*
 * Sells cupcakes in a burger level built in code and checks what each sale leaves behind. The
 * stock held by the data controller fills two trays. A tap on a cupcake passes the pause and
 * tutorial gates, reaches a seated customer and comes back as a higher cost, a lower stock and a
 * changed save. Make wires the whole scene and has to run before the helpers or pointers are used,
 * while levels and upgrades are put into MyConstants before it. The last test leaves the trays
 * aside and times the customer's popup.
 */
#include "stations/cupcake.h"
#include "data/data_controller.h"
#include "kitchen/burger_game_manager.h"
#include "kitchen/customer_order_controller.h"
#include "station_fixture.h"

namespace stationtest {
namespace {

constexpr int kCupcake = 26;

// A burger level whose statistics hold `stock` cupcakes, a tray of eight places and one of six, and
// seated customers with cupcake popups.
class CupcakeTest : public StationTest {
  protected:
    // C is the cupcake class under test. Cake looks the component up as CupcakeBooster, so C has
    // to be found under that type.
    template <class C = _CupcakeScript>
    void Make(int stock, int seated = 2) {
        GameObject* stage = Stage("Level");
        ui = Obj("UI", stage)->AddComponent<UIcontroller>();
        tut = Obj("Tutorial", stage)->AddComponent<_GamePlayTutorial>();
        stats = Obj("Stats", stage)->AddComponent<FastFoodDataController>();
        stats->CupcakeCount = stock;
        manager = Obj("GameManager", stage)->AddComponent<BurgerGameManager>();
        manager->tutorial = tut;
        cupcake = engine::World::Get().NewObject("Cupcake", engine::World::kTemplateScene);
        cupcake->AddComponent<engine::SpriteRenderer>()->sortingOrder = 3;
        auto* d = cupcake->AddComponent<_IngredientDetail>();
        d->SetId(kCupcake);
        // The entry is picked by the cupcake's upgrade level: a customer at cost 30 goes to 45 at
        // level 0 and to 50 at level 1.
        d->CoinsGet = {15, 20};
        d->UnlockAt = 2;
        cupcake->AddComponent<C>();
        tray = Obj("Tray", stage)->AddComponent<cupcakeManager>();
        tray->Cupcake = cupcake;
        tray->scale = {0.4f, 0.4f, 1};
        tray->bottom_obj = Obj("Bottom", stage);
        for (int i = 0; i < 8; ++i)
            tray->holders.push_back(Obj("Place" + std::to_string(i), tray->gameObject()));
        flan = Obj("Flan", stage)->AddComponent<FLanManager>();
        flan->Cupcake = cupcake;
        for (int i = 0; i < 6; ++i)
            flan->holders.push_back(Obj("FlanPlace" + std::to_string(i), flan->gameObject()));
        guests.clear();
        for (int i = 0; i < seated; ++i) {
            GameObject* g = Obj("Guest" + std::to_string(i), stage);
            g->transform()->localPosition = Vector3(static_cast<float>(i) * 3 - 3, 1, 0);
            auto* c = g->AddComponent<_CustomerOrderController>();
            c->cupcakePopup = Obj("CupcakePopup", g);
            c->CupcakeActive = true;
            c->cost = 30;
            guests.push_back(c);
            // The order of this list is the seating order by which taps serve, so guests[0] comes
            // first.
            manager->Activecustomers.emplace_back(c);
        }
        // Activation comes after all the wiring, so that the components start with their stock,
        // places and customers already set.
        stage->SetActive(true);
        Frames(1);
        ui->GamePause = false;  // the manager holds the level until it starts
    }
    // Counts the objects really standing on the places, not a number kept by the tray.
    int OnTray(cupcakeManager* t) {
        int n = 0;
        for (auto& h : t->holders) n += h->transform()->childCount();
        return n;
    }
    // Gives null for an empty place. Tap calls straight through its pointer, so only a filled
    // place may be tapped.
    CupcakeBooster* Cake(int place) {
        Transform* h = tray->holders[static_cast<size_t>(place)]->transform();
        return h->childCount() ? h->GetChild(0)->GetComponent<CupcakeBooster>() : nullptr;
    }
    void Tap(CupcakeBooster* c) {
        engine::PointerEventData e;
        c->OnPointerDown(e);
    }
    // Reads the stock as text from the save file, which shows that a sale got further than the
    // counter in memory.
    std::string SavedStock() { return At("GamePlayData.dat", "/item/Burger/Data/@CupcakeCount"); }

    // Make fills these, so it has to run again after each TearDown and SetUp pair before they are
    // used.
    FastFoodDataController* stats = nullptr;
    BurgerGameManager* manager = nullptr;
    GameObject* cupcake = nullptr;
    cupcakeManager* tray = nullptr;
    FLanManager* flan = nullptr;
    std::vector<_CustomerOrderController*> guests;
};

// The trays show the stock up to their places; a locked cupcake switches them off.
TEST_F(CupcakeTest, TraysShowTheStock) {
    struct Case {
        int stock, eight, six;
    };
    // Stock 3 fits both trays, 20 is cut to the 8 and 6 places, and 0 leaves them empty.
    for (const Case& c : {Case{3, 3, 3}, Case{20, 8, 6}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.stock);
        // The framework runs these two once per test, so each further case rebuilds the fixture by
        // hand.
        TearDown();
        SetUp();
        Make(c.stock);
        EXPECT_EQ(OnTray(tray), c.eight);
        EXPECT_EQ(flan->cupcaketray, c.six);
        EXPECT_FALSE(tray->bottom_obj->activeSelf());
        // With no stock Cake(0) is null, so the scale is checked only when something stands there.
        if (c.eight) {
            EXPECT_EQ(Cake(0)->transform()->localScale, Vector3(0.4f, 0.4f, 1));
        }
    }
    TearDown();
    SetUp();
    // One level short of the cupcake's UnlockAt of 2; it is set before Make because the trays
    // check it as they start.
    MyConstants::currentWorldLEevelCount = 1;
    Make(5);
    EXPECT_FALSE(tray->gameObject()->activeSelf());
    EXPECT_FALSE(flan->gameObject()->activeSelf());
}

// Taps serve the seated customers in the order they sat, skipping one that leaves; each adds the
// cupcake's coins at its level, hides the wish and lowers the restaurant's saved stock at once; the
// cupcake goes 0.3 s later.
TEST_F(CupcakeTest, TapServesTheFirstCustomerWhoWantsOne) {
    MyConstants::IngredientCount[kCupcake] = 1;
    Make(4, 3);
    guests[0]->isleaving = true;
    // A Ref, unlike a plain pointer, turns false once its object is destroyed, which the check
    // after the delay relies on.
    Ref<CupcakeBooster> first = Cake(0);
    Tap(first.get());
    EXPECT_EQ(guests[1]->cost, 50);
    EXPECT_FALSE(guests[1]->CupcakeActive);
    EXPECT_FALSE(guests[1]->cupcakePopup->activeSelf());
    EXPECT_EQ(guests[0]->cost, 30);
    EXPECT_EQ(stats->CupcakeCount, 3);
    Frames(1);
    EXPECT_EQ(SavedStock(), "3");
    Tap(first.get());
    EXPECT_EQ(guests[2]->cost, 30) << "a cupcake on its way takes no second tap";
    Seconds(0.35);
    EXPECT_FALSE(first);

    Tap(Cake(1));
    EXPECT_EQ(guests[2]->cost, 50);
    // One guest is leaving and two are served, so this tap finds no taker and the stock stays at
    // 2.
    Tap(Cake(2));
    EXPECT_TRUE(Cake(2)) << "nobody left to take it: it stays";
    EXPECT_EQ(stats->CupcakeCount, 2);
}

// Every cupcake class lowers the stock of the restaurant it is served in, but the serving manager's.
TEST_F(CupcakeTest, StockOfTheCurrentRestaurant) {
    Make<Cupcakes>(4);
    Tap(Cake(0));
    EXPECT_EQ(stats->CupcakeCount, 3) << "a bakery cupcake in the burger kitchen";
    TearDown();
    SetUp();
    Make<_CupcakeServingManager>(4);
    Tap(Cake(0));
    // The sale itself goes through, 30 + 15, so the unchanged stock below is not the result of a
    // refused tap.
    EXPECT_EQ(guests[0]->cost, 45);
    EXPECT_EQ(stats->CupcakeCount, 4);
}

// Refused taps leave the cupcake in place, so the same one is tried at each gate and sells only at
// the last: pause, then a tutorial step for something else, then the cupcake's own step.
TEST_F(CupcakeTest, TapGates) {
    Make(4);
    ui->GamePause = true;
    Tap(Cake(0));
    EXPECT_EQ(guests[0]->cost, 30);
    ui->GamePause = false;
    tut->_IsTutorialPhaseActive = true;
    tut->currentPref = "Bun";
    Tap(Cake(0));
    EXPECT_EQ(guests[0]->cost, 30);
    ::Tutorials seq;
    for (int i = 0; i < 3; ++i) seq.tutorialSequence.push_back(Obj("Step" + std::to_string(i)));
    seq.SetTutotrialCount(1);
    tut->Tutorials = {seq};
    tut->currentPref = "CTutorial";
    Tap(Cake(0));
    EXPECT_EQ(guests[0]->cost, 45);
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 2) << "at its step 1 the tap advances the tutorial";
}

// The popup's countdown: shown for 4 of its 10 s, served, then shown again for the next customer, it runs
// its whole time again.
TEST_F(CupcakeTest, PopupCountdownStartsFullAtEachShowing) {
    Make(4, 0);
    GameObject* popup = Obj("Popup");
    popup->SetActive(false);
    auto* bar = Obj("Bar", popup)->AddComponent<engine::Image>();
    auto* cs = popup->AddComponent<CupcakeScript>();
    cs->ingredientPrefab = cupcake->GetComponent<_IngredientDetail>();
    cupcake->GetComponent<_IngredientDetail>()->Timer = {10};
    cs->bar = bar;
    popup->SetActive(true);
    Seconds(4);
    EXPECT_NEAR(bar->fillAmount(), 0.6f, 0.01f);
    popup->SetActive(false);
    popup->SetActive(true);
    // No frame has run since the popup was shown, so the bar has to be refilled by the activation
    // itself.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
    // With the first 4 s this makes 10.5 s, so a countdown carried over from the first showing
    // would have closed the popup by now.
    Seconds(6.5);
    EXPECT_TRUE(popup->activeSelf());
    ui->GamePause = true;
    // 6.5 + 5 s is past the 10 s, so the popup is still up only because the pause stops its clock.
    // The last 3.6 s bring the unpaused time to 10.1 s.
    Seconds(5);
    EXPECT_TRUE(popup->activeSelf());
    ui->GamePause = false;
    Seconds(3.6);
    EXPECT_FALSE(popup->activeSelf());
}

}  // namespace
}  // namespace stationtest
