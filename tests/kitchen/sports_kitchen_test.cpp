// The sports restaurant's own rules: its level manager's pace, win record and tasks; its customer's patience,
// tint and tip; its holders that copy onto plates, refill themselves, leave their slot and count merchandise.
#include "data/data_controller.h"
#include "data/store_files.h"
#include "data/task_filling.h"
#include "data/task_manager.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/product_manager.h"
#include "kitchen/restaurant_fixture.h"
#include "kitchen/sports_customer.h"
#include "kitchen/sports_game_manager.h"
#include "kitchen/sports_order_manager.h"
#include "platform/anim/animation.h"
#include "platform/anim/clip.h"
#include "platform/base/random.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"
#include "shell/ui_controller.h"

namespace {

class SportsKitchenTest : public RestaurantTest<SportsGameManager, SportsGameplayDataManager> {
  protected:
    void SetUp() override { SetUpRestaurant("SportsGamePlay", "City2", 3); }
    // The City2 tasks Task1 (total 1), Task3 and Task9 (total 5).
    void Tasks() { CityTasks({{"Task1", 1}, {"Task3", 5}, {"Task9", 5}}); }
    int TaskCount(const std::string& id) { return tasks->task.at(id)->curentcount; }
    _IngredientDetail* Ing(const std::string& name, int id, int coins = 5) {
        auto* d = Obj(name, stage)->AddComponent<_IngredientDetail>();
        d->SetId(id);
        d->CoinsGet = {coins};
        d->gameObject()->AddComponent<engine::SpriteRenderer>()->sortingOrder = 5;
        return d;
    }
};

// ---- the level manager ----

TEST_F(SportsKitchenTest, CustomerPaceByDifficulty) {
    using D = LevelDetail::Difficulty;
    EXPECT_FLOAT_EQ(SportsGameManager::Interval(static_cast<int>(D::Intermediate)), 6);
    EXPECT_FLOAT_EQ(SportsGameManager::Interval(static_cast<int>(D::Normal)), 5);
    EXPECT_FLOAT_EQ(SportsGameManager::Interval(static_cast<int>(D::Easy)), 7);
    for (int i = 0; i < 50; ++i) {
        const float hard = SportsGameManager::Interval(static_cast<int>(D::Hard));
        EXPECT_GE(hard, 0.5f);
        EXPECT_LE(hard, 1.0f);
    }
}

// A win without a lost customer raises Task1 and Task9; each task it completes counts in the statistics.
// A tip missed holds Task3 back; a lost customer sets Task9 back and leaves Task1.
TEST_F(SportsKitchenTest, WinRecordsTasksAndCountsTheirCompletion) {
    Tasks();
    Start();
    gm->noOfCustomer = gm->customerServed = 3;
    gm->OnWinExtraWork();
    EXPECT_EQ(TaskCount("Task1"), 1);
    EXPECT_EQ(TaskCount("Task9"), 1);
    EXPECT_EQ(TaskCount("Task3"), 1);
    EXPECT_EQ(stats->NoOfTaskCompleted, 1) << "Task1 completed";
    EXPECT_EQ(stats->levelCount, 2);
    Frames(1);
    EXPECT_EQ(At("GamePlayData.dat", "/item/SportsGamePlay/Data/@NoOfTaskCompleted"), "1");

    gm->customerServed = 2;
    gm->tipmissed = true;
    gm->OnWinExtraWork();
    EXPECT_EQ(TaskCount("Task9"), 0);
    EXPECT_EQ(TaskCount("Task3"), 1);
    EXPECT_EQ(stats->NoOfTaskCompleted, 1);

    gm->UpdateTaskCount();
    EXPECT_EQ(stats->NoOfTaskCompleted, 2);
}

// The stock the cupcake tray asks for before the manager starts is the saved one, and serving one lowers it
// and saves it.
TEST_F(SportsKitchenTest, CupcakesComeFromTheSavedStock) {
    stage->SetActive(true);  // awake, not yet started
    stats->CupcakeCount = 3;
    stats->SaveDetails();
    stats->CupcakeCount = 8;  // what a fresh object holds before it reads the save
    EXPECT_EQ(gm->GetCupcakeCount(), 3);
    gm->UpdateCupcake();
    EXPECT_EQ(gm->GetCupcakeCount(), 2);
    EXPECT_EQ(At("GamePlayData.dat", "/item/SportsGamePlay/Data/@CupcakeCount"), "2");
}

// An upgrade seen in the level is written to the store's file with no store in the scene.
TEST_F(SportsKitchenTest, SeenUpgradeIsWrittenWithoutAStore) {
    std::vector<storefiles::UpgradeRecord> records(26);
    records[4] = {2, true, true};
    ASSERT_TRUE(storefiles::WriteUpgrades(MyConstants::pathForDocumentsFile("StoreData.dat"), "SportsStore",
                                          records));
    Start();
    EXPECT_EQ(MyConstants::IngredientCount[5], 2) << "the level reads the store's levels first";
    EXPECT_TRUE(MyConstants::DirtyIngredients[5]);
    gm->OnVisibleDirtyItems(5);
    EXPECT_FALSE(MyConstants::DirtyIngredients[5]);
    EXPECT_EQ(At("StoreData.dat", "/item/SportsStore/Ingredient[5]/@IsDirty"), "False");
    EXPECT_EQ(At("StoreData.dat", "/item/SportsStore/Ingredient[5]/@UpgradeCount"), "2");
    EXPECT_EQ(At("StoreData.dat", "/item/SportsStore/Ingredient[5]/@Seen"), "True");
}

// ---- the customer ----

class SportsCustomerTest : public SportsKitchenTest {
  protected:
    // A sports customer seated on its seat after its spawner's steps, ordering one product of `ings`.
    SportsCustomer* Seat(std::vector<_IngredientDetail*> ings, bool cupcake = false) {
        auto* list = Obj("Levels", stage)->AddComponent<customerOrderArray>();
        GameObject* product =
            engine::World::Get().NewObject("ProductTemplate", engine::World::kTemplateScene);
        auto* p = product->AddComponent<_ProductManager>();
        for (auto* i : ings) p->Ingredients.emplace_back(i);
        LevelDetail level;
        Customer c;
        c.orders.push_back(product->transform());
        c.CupcakeOn = cupcake;
        level.customers.push_back(c);
        list->levels.assign(static_cast<size_t>(MyConstants::CurrentLevel), level);
        GameObject* seat = Obj("Seat", stage);
        seat->AddComponent<HolderScript>()->isFull = true;
        GameObject* bubble = Obj("Bubble", stage);
        GameObject* row = Obj("Orders", bubble);
        for (int k = 0; k < 3; ++k) Obj("Slot" + std::to_string(k), row);
        popup = Obj("CupcakePopup", bubble);
        GameObject* barObj = Obj("Bar", stage);
        bar = barObj->AddComponent<engine::Image>();
        Start();
        // As the spawner does: the customer wakes on its seat, its visit begins, it starts the next frame.
        GameObject* fan = Obj("Fan", seat);
        fan->SetActive(false);
        auto* cust = fan->AddComponent<SportsCustomer>();
        cust->CONSTANT_CUSTOMER_PATIENCE = 20;  // the template's, written over
        cust->popUp = bubble;
        cust->bar = barObj;
        cust->cupcakePopup = popup;
        cust->_gameManager = gm;
        cust->tutorial = tut;
        fan->SetActive(true);
        cust->go();
        Frames(1);
        cust->isOnSeat = true;  // seated without the walk
        return cust;
    }
    Color Tint() const { return bar->color; }

    GameObject* popup = nullptr;
    engine::Image* bar = nullptr;
};

// The base of 40 s is in place before the visit reads it; frustrated past half, angry past 0.7, gone at the
// end, the bar tinted green, yellow and red.
TEST_F(SportsCustomerTest, FortySecondsOfPatienceInThreeTints) {
    MyConstants::customerPatience = 4;
    SportsCustomer* c = Seat({Ing("Wings", 2)});
    EXPECT_FLOAT_EQ(c->CustomerPatience, 44);
    EXPECT_EQ(Tint(), (Color{0, 1, 0, 1}));
    Seconds(22.5);
    EXPECT_TRUE(c->frustrate);
    EXPECT_EQ(Tint(), (Color{1, 0.92156863f, 0.015686275f, 1}));
    Seconds(9);
    EXPECT_TRUE(c->angry);
    EXPECT_EQ(Tint(), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(c->isleaving);
    Seconds(13);
    EXPECT_TRUE(c->isleaving);
}

TEST_F(SportsCustomerTest, NoPatienceLeavesAtOnce) {
    MyConstants::customerPatience = -40;
    SportsCustomer* c = Seat({Ing("Wings", 2)});
    Frames(1);
    EXPECT_TRUE(c->isleaving);
}

// The tip by the level's table: on level 1 the tip total counts 25 and the coins 20; from level 3 on 10.
TEST_F(SportsCustomerTest, TipByTheLevelTable) {
    struct Case {
        int level;
        float tip;
        int paid;
    };
    for (const Case& k : {Case{1, 25, 20}, Case{2, 15, 15}, Case{5, 10, 10}}) {
        SCOPED_TRACE(k.level);
        TearDown();
        SetUp();
        MyConstants::CurrentLevel = k.level;
        SportsCustomer* c = Seat({Ing("Wings", 2, 10)});
        std::vector<Ref<_IngredientDetail>> plate = {
            engine::GameObject::Find("Level/Wings")->GetComponent<_IngredientDetail>()};
        ASSERT_TRUE(c->OrderMatch(plate, true));
        EXPECT_FLOAT_EQ(gm->tip, k.tip);
        EXPECT_EQ(c->cost, 10 + k.paid);
        EXPECT_TRUE(c->hasTip);
    }
}

// A served customer that leaves without a tip is a tip missed; a tipping one is not; nobody served is not.
TEST_F(SportsCustomerTest, ATipMissedIsTold) {
    SportsCustomer* c = Seat({Ing("Wings", 2, 10)});
    std::vector<Ref<_IngredientDetail>> plate = {
        engine::GameObject::Find("Level/Wings")->GetComponent<_IngredientDetail>()};
    c->SetPatienceUsed(0.6f);  // too late for a tip
    ASSERT_TRUE(c->OrderMatch(plate, true));
    EXPECT_FALSE(c->hasTip);
    Frames(1);
    EXPECT_TRUE(gm->tipmissed);

    TearDown();
    SetUp();
    c = Seat({Ing("Wings", 2, 10)});
    plate = {engine::GameObject::Find("Level/Wings")->GetComponent<_IngredientDetail>()};
    ASSERT_TRUE(c->OrderMatch(plate, true));
    Frames(1);
    EXPECT_FALSE(gm->tipmissed);

    TearDown();
    SetUp();
    MyConstants::customerPatience = -40;
    c = Seat({Ing("Wings", 2, 10)});
    Frames(2);
    EXPECT_TRUE(c->isleaving);
    EXPECT_FALSE(gm->tipmissed) << "nothing served: a lost customer, not a missed tip";
}

// A seat's cupcake popup shows only for a customer who wants a cupcake.
TEST_F(SportsCustomerTest, CupcakePopupOnlyForACupcakeWish) {
    SportsCustomer* c = Seat({Ing("Wings", 2)});
    EXPECT_FALSE(c->CupcakeActive);
    EXPECT_FALSE(popup->activeSelf());
}

// ---- the holders ----

class SportsHolderTest : public SportsKitchenTest {
  protected:
    SportsOrderManager* Holder(const std::string& name, GameObject* parent = nullptr) {
        auto* h = Obj(name, parent ? parent : stage)->AddComponent<SportsOrderManager>();
        h->gameObject()->AddComponent<engine::SpriteRenderer>();
        return h;
    }
    // A seated customer (base class, no patience loop) ordering `ings`.
    _CustomerOrderController* Customer(std::vector<_IngredientDetail*> ings) {
        GameObject* seat = Obj("Seat", stage);
        seat->transform()->localPosition = {-4, 1, 0};
        auto* c = Obj("Customer", seat)->AddComponent<_CustomerOrderController>();
        GameObject* slot = Obj("Slot", Obj("Bubble", stage));
        auto* p = Obj("Product", slot)->AddComponent<_ProductManager>();
        for (auto* i : ings) p->Ingredients.emplace_back(i);
        c->Orders[0] = slot->transform();
        c->currentOrders = c->remainingOrders = 1;
        c->CustomerPatience = 30;
        c->_gameManager = gm;
        c->isOnSeat = true;
        gm->Activecustomers.emplace_back(c);
        return c;
    }
    static void Tap(OrderManager* h) { h->MousedownHoya(); }
    int Count(OrderManager* h, int id) {
        int n = 0;
        for (auto& i : h->Ingredients) n += i && i->Id() == id;
        return n;
    }
};

// A scoop holder puts its ice cream on top of the first cup that holds a drink and lacks it, full size; with
// no such cup it serves like any holder.
TEST_F(SportsHolderTest, CopiesItsItemOntoAPlate) {
    _IngredientDetail* soda = Ing("Soda", 7);
    _IngredientDetail* ice = Ing("IceCream", 18);
    SportsOrderManager* emptyCup = Holder("EmptyCup");
    SportsOrderManager* offCup = Holder("OffCup");
    SportsOrderManager* cup = Holder("Cup");
    SportsOrderManager* scoop = Holder("Scoop");
    scoop->IsIceCream = true;
    scoop->CompulsryItem = ice;
    scoop->bins = {emptyCup, offCup, cup};
    Start();
    offCup->AddIngredient(soda);
    offCup->gameObject()->SetActive(false);
    cup->AddIngredient(soda);
    scoop->PlaceItem(ice->gameObject(), {}, {});
    Frames(1);
    Tap(scoop);
    ASSERT_EQ(Count(cup, 18), 1);
    GameObject* copy = cup->Ingredients[1]->gameObject();
    EXPECT_EQ(copy->transform()->localPosition, Vector3(0.25f, 0.35f, 0));
    EXPECT_EQ(copy->transform()->localScale, Vector3(1, 1, 1));
    EXPECT_TRUE(scoop->isEmpty);
    EXPECT_TRUE(scoop->Ingredients.empty());
    EXPECT_EQ(Count(emptyCup, 18) + Count(offCup, 18), 0);

    // Without IsIceCream the copy sits at the plate's middle at half size.
    scoop->IsIceCream = false;
    cup->Ingredients.erase(cup->Ingredients.begin() + 1);
    scoop->PlaceItem(ice->gameObject(), {}, {});
    Seconds(0.6);  // past the double tap's window
    Tap(scoop);
    GameObject* half = cup->Ingredients.back()->gameObject();
    EXPECT_EQ(half->transform()->localPosition, Vector3(0, 0, 0));
    EXPECT_EQ(half->transform()->localScale, Vector3(0.5f, 0.5f, 0.5f));

    // Every cup holds ice cream: the scoop serves a cone customer instead.
    _CustomerOrderController* fan = Customer({ice});
    scoop->PlaceItem(ice->gameObject(), {}, {});
    Seconds(0.6);
    Tap(scoop);
    EXPECT_EQ(fan->remainingOrders, 0);
    EXPECT_TRUE(scoop->serving);
}

// A rack refills itself once served: the refill shows, counts as empty (a double tap bins nothing), serves
// again, keeps its sorting order, and each merchandise served is counted and saved.
TEST_F(SportsHolderTest, RackRefillsCountsAsEmptyAndCountsMerchandise) {
    _IngredientDetail* cap = Ing("CapTemplate", 6, 18);
    cap->gameObject()->SetActive(false);
    SportsOrderManager* rack = Holder("Rack");
    rack->isOtherItems = true;
    rack->isMerchandise = true;
    rack->otheritem = cap->gameObject();
    rack->pos = {0, 0.5f, 0};
    Start();
    rack->GenerateObj();
    ASSERT_EQ(rack->Ingredients.size(), 1u);
    EXPECT_TRUE(rack->isEmpty);
    _CustomerOrderController* fan = Customer({cap});
    _CustomerOrderController* fan2 = Customer({cap});
    Tap(rack);
    EXPECT_EQ(fan->remainingOrders, 0);
    EXPECT_EQ(stats->count1, 1);
    Seconds(0.5);
    ASSERT_EQ(rack->Ingredients.size(), 1u) << "refilled";
    GameObject* refill = rack->Ingredients[0]->gameObject();
    EXPECT_NE(refill, cap->gameObject());
    EXPECT_EQ(refill->transform()->localPosition, Vector3(0, 0.5f, 0));
    EXPECT_EQ(refill->transform()->localScale, Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(refill->GetComponent<engine::SpriteRenderer>()->sortingOrder, 5)
        << "the refill keeps its order";
    EXPECT_TRUE(rack->isEmpty);

    // Two quick taps: the first serves the second fan, the second finds an empty rack to bin.
    Tap(rack);
    Seconds(0.5);
    EXPECT_EQ(fan2->remainingOrders, 0);
    gm->SetTotalCoin(40);
    Tap(rack);
    Tap(rack);
    Seconds(0.6);
    EXPECT_EQ(gm->TotalCoin(), 40) << "a refilled rack is never binned";
    EXPECT_EQ(rack->Ingredients.size(), 1u);
    Frames(1);
    EXPECT_EQ(At("GamePlayData.dat", "/item/SportsGamePlay/Data/@TotalCustomersServed"), "2");
}

// A holder emptied frees the slot it stands in and leaves it, back at its place.
TEST_F(SportsHolderTest, DetachesFromItsSlotWhenEmptied) {
    GameObject* slotObj = Obj("Slot", stage);
    auto* slot = slotObj->AddComponent<HolderScript>();
    slot->isFull = true;
    SportsOrderManager* finger = Holder("Finger", slotObj);
    finger->transform()->localPosition = {2, -1, 0};
    finger->detachParentOnEmpty = true;
    Start();
    finger->transform()->localPosition = {5, 5, 0};  // in its serve flight
    finger->EmptyList();
    EXPECT_FALSE(slot->isFull);
    EXPECT_EQ(finger->transform()->parent(), nullptr);
    EXPECT_EQ(finger->transform()->localPosition, Vector3(2, -1, 0));
}

// A shirt rack plays its animation on a press and on a serve; adding an item hops it without locking taps.
TEST_F(SportsHolderTest, ShirtAnimationAndHop) {
    _IngredientDetail* shirt = Ing("Shirt", 20);
    SportsOrderManager* rack = Holder("ShirtRack");
    auto* anim = rack->gameObject()->AddComponent<engine::Animation>();
    anim->clip = &engine::AnimationClip::Load("sports_shirt_swing");
    anim->playAutomatically = false;
    rack->clip = anim;
    rack->hasAnimation = true;
    rack->isShirt = true;
    Start();
    EXPECT_FALSE(anim->isPlaying());
    Tap(rack);
    EXPECT_TRUE(anim->isPlaying()) << "a press plays it, even with nothing to serve";
    Seconds(0.6);
    EXPECT_FALSE(anim->isPlaying());
    rack->PlaceItem(shirt->gameObject(), {}, {});
    EXPECT_FALSE(rack->isEmpty);
    GameObject* item = rack->Ingredients[0]->gameObject();
    Seconds(0.07);
    EXPECT_NEAR(item->transform()->localPosition.y, 0.08f, 0.01f);
    Seconds(0.25);
    EXPECT_NEAR(item->transform()->localPosition.y, 0, 0.01f);
    _CustomerOrderController* fan = Customer({shirt});
    Tap(rack);
    EXPECT_EQ(fan->remainingOrders, 0);
    EXPECT_TRUE(anim->isPlaying()) << "the serve plays it too";
}

}  // namespace
