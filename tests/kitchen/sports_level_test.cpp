// The sports level scene as the content builds it, played through real taps: every station class at work, the
// plate rules refusing what they must, and the saved files after a win.
#include "data/data_controller.h"
#include "data/my_constants.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/customer_order_controller.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/order_manager.h"
#include "kitchen/sports_game_manager.h"
#include "level_scene_fixture.h"
#include "platform/core/content.h"
#include "stations/topping.h"

namespace levelscene {
namespace {

const std::string K = "Kitchen/SportsStations/";

class SportsLevelTest : public LevelSceneTest {
  protected:
    static SportsGameManager* Manager() { return Find<SportsGameManager>("GameManager"); }
    static OrderManager* Plate(const std::string& path) { return Find<OrderManager>(K + path); }
    static bool Holds(const std::string& plate, const std::string& name) {
        OrderManager* p = Plate(plate);
        if (!p) return false;
        for (auto& i : p->Ingredients)
            if (i && i->Name == name) return true;
        return false;
    }
    void Tap(const std::string& path) { Run("tap " + K + path); }
    // Every customer of the level orders the same three products and wants a cupcake.
    void SameOrders(std::vector<std::string> products, int customers) {
        customerOrderArray* list = customerOrderArray::_customerOrderArray.get();
        ASSERT_NE(list, nullptr);
        LevelDetail& level = list->levels[static_cast<size_t>(MyConstants::CurrentLevel - 1)];
        Customer c;
        for (const std::string& p : products)
            c.orders.emplace_back(engine::Templates::Get("Product_Sports" + p)->transform());
        c.CupcakeOn = true;
        level.customers.assign(static_cast<size_t>(customers), c);
        list->Awake();  // the records it draws from this level
        Manager()->noOfCustomer = customers;
    }
    int Seated() { return static_cast<int>(Manager()->Activecustomers.size()); }
};

// Level 30 with every station class in the kitchen: four fans who each want a shirt, BBQ wings and nachos
// with jalapenos, and a cupcake.
TEST_F(SportsLevelTest, EveryStationAtWorkToAWin) {
    Open(30, 4, "City2");
    SameOrders({"Shirt", "WingsBbq", "NachosJalapeno"}, 4);
    Wait(4.5);
    ASSERT_FALSE(Tutorial()->_IsTutorialPhaseActive);

    // The soda pours by itself, the ice-cream machine fills its float cup and cone; the scoop goes on the
    // soda as a float.
    Wait(9);
    EXPECT_TRUE(Holds("DrinkRow/Cup", "Soda")) << "a drink filled by itself";
    EXPECT_TRUE(Holds("DrinkRow/IceCream/Scoop", "Ice Cream"));
    Tap("DrinkRow/IceCream/Scoop");
    EXPECT_TRUE(Holds("DrinkRow/Cup", "Ice Cream")) << "the scoop sits on the soda";

    // A pizza batch fills both boxes in use.
    Tap("NachoRow/Oven");
    Wait(10.2);
    EXPECT_TRUE(Holds("NachoRow/Oven/Box0", "Pizza"));
    EXPECT_TRUE(Holds("NachoRow/Oven/Box1", "Pizza"));

    // Wings: two baskets, two wings on the grill.
    Tap("WingRow/Baskets/BasketStack");
    Tap("WingRow/Baskets/BasketStack");
    Tap("WingRow/WingTray");
    Tap("WingRow/WingTray");
    // Nachos meanwhile: the toppings refuse a tray without what they need.
    Tap("NachoRow/CheeseStation/Cheese");
    Tap("NachoRow/JalapenoStation/Jalapeno");
    EXPECT_FALSE(Holds("NachoRow/Trays/Tray0", "Cheese")) << "cheese needs chips";
    Tap("NachoRow/ChipsBag");
    Tap("NachoRow/JalapenoStation/Jalapeno");
    EXPECT_FALSE(Holds("NachoRow/Trays/Tray0", "Jalapenos")) << "jalapenos need chips and cheese";
    Tap("NachoRow/SourCreamStation/SourCream");
    EXPECT_FALSE(Holds("NachoRow/Trays/Tray0", "Sour Cream")) << "sour cream needs cheese or jalapenos";
    Tap("NachoRow/CheeseStation/Cheese");
    Tap("NachoRow/JalapenoStation/Jalapeno");
    EXPECT_TRUE(Holds("NachoRow/Trays/Tray0", "Jalapenos"));
    Wait(8.5);
    ASSERT_EQ(Seated(), 4);
    Tap("WingRow/Grill/Slots/Slot0/SportsRawWings(Clone)");
    Tap("WingRow/Grill/Slots/Slot1/SportsRawWings(Clone)");
    EXPECT_TRUE(Holds("WingRow/Baskets/Basket0", "Wings"));
    EXPECT_TRUE(Holds("WingRow/Baskets/Basket1", "Wings"));
    // Hot sauce goes on the first basket; BBQ then refuses it for its enemy and takes the second; the hot
    // sauce refuses the second for its own enemy, and uses no serving for it.
    auto* pot = Find<_Container>(K + "WingRow/HotSauceStation/Pot");
    ASSERT_NE(pot, nullptr);
    const int stock = pot->CurrentStorage;
    Tap("WingRow/HotSauceStation/Pot");
    EXPECT_TRUE(Holds("WingRow/Baskets/Basket0", "Hot Sauce"));
    EXPECT_EQ(pot->CurrentStorage, stock - 1);
    Tap("WingRow/BbqStation/Bbq");
    EXPECT_FALSE(Holds("WingRow/Baskets/Basket0", "BBQ Sauce"));
    EXPECT_TRUE(Holds("WingRow/Baskets/Basket1", "BBQ Sauce"));
    Tap("WingRow/HotSauceStation/Pot");
    EXPECT_FALSE(Holds("WingRow/Baskets/Basket1", "Hot Sauce"));
    EXPECT_EQ(pot->CurrentStorage, stock - 1);

    // Serving: the BBQ wings, the nachos, a shirt (the rack shows the next at once), a cupcake each.
    const int cupcakes = Manager()->GetCupcakeCount();
    Tap("WingRow/Baskets/Basket1");
    Tap("NachoRow/Trays/Tray0");
    Tap("MerchRow/ShirtStand/ShirtRack");
    Wait(0.6);
    EXPECT_TRUE(Holds("MerchRow/ShirtStand/ShirtRack", "Shirt"));
    Run("tap " + K + "CupcakeTray/Place0/Ing_SportsCupcake(Clone)");
    EXPECT_EQ(Manager()->GetCupcakeCount(), cupcakes - 1);
    // The other three: throw the hot wings away, then make and serve the rest.
    Tap("WingRow/Baskets/Basket0");
    Tap("WingRow/Baskets/Basket0");
    Wait(0.6);
    EXPECT_TRUE(Plate("WingRow/Baskets/Basket0")->isEmpty) << "a double tap bins it";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Tap("WingRow/Baskets/BasketStack");
        Tap("WingRow/WingTray");
        Tap("NachoRow/ChipsBag");
        Tap("NachoRow/CheeseStation/Cheese");
        Tap("NachoRow/JalapenoStation/Jalapeno");
        Tap("NachoRow/Trays/Tray0");
        Tap("MerchRow/ShirtStand/ShirtRack");
        Wait(0.6);
        Run("tap " + K + "CupcakeTray/Place" + std::to_string(round + 1) + "/Ing_SportsCupcake(Clone)");
        Wait(8);
        Run("tap " + K + "WingRow/Grill/Slots/Slot0/SportsRawWings(Clone)");
        Tap("WingRow/BbqStation/Bbq");
        Tap("WingRow/Baskets/Basket0");
        Wait(0.6);
    }
    Wait(8);
    SportsGameManager* gm = Manager();
    EXPECT_EQ(gm->customerServed, 4);
    EXPECT_TRUE(gm->EndGame);
    EXPECT_TRUE(gm->Won());
    Wait(16);
    // The saved files: the win, the merchandise counted, the cupcakes spent, the serving task.
    EXPECT_EQ(At("GamePlayData.dat", "/item/SportsGamePlay/Data/@TotalCustomersServed"), "4");
    // A wish that ran out before its cupcake came keeps the cupcake on the tray and in the stock.
    int onTray = 0;
    for (int i = 0; i < 8; ++i)
        onTray += Find(K + "CupcakeTray/Place" + std::to_string(i))->transform()->childCount();
    EXPECT_LT(onTray, 7);
    EXPECT_EQ(At("GamePlayData.dat", "/item/SportsGamePlay/Data/@CupcakeCount"),
              std::to_string(cupcakes - (8 - onTray)));
    EXPECT_NE(At("GamePlayData.dat", "/item/SportsGamePlay/Data/@Level30"), "0");
    EXPECT_EQ(At("Task.dat", "/item/GamePlay[@name='City2']/Task[@id='Task6']/CurrentCount"), "12");
}

}  // namespace
}  // namespace levelscene
