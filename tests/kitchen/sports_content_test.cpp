// The sports kitchen's content: forty levels that can be won with their own orders at the kitchen's first
// prices, orders only of what the kitchen has by then, every station class and flag in the kitchen, and the
// level scene starting clean at its first, middle and last levels.
#include <map>
#include <set>

#include "data/level_info.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/product_manager.h"
#include "kitchen/sports_game_manager.h"
#include "kitchen/sports_order_manager.h"
#include "level_scene_fixture.h"
#include "platform/core/content.h"
#include "stations/auto_fill_machine.h"
#include "stations/cupcake.h"
#include "stations/tap_machine.h"
#include "stations/topping.h"

namespace levelscene {
namespace {

class SportsContentTest : public LevelSceneTest {
  protected:
    static customerOrderArray* List() {
        return engine::Templates::Get("SportsLevelList")->GetComponent<customerOrderArray>();
    }
    static GameObject* Stations() { return engine::Templates::Get("SportsStations"); }
    template <class T>
    static std::vector<T*> All() {
        return Stations()->GetComponentsInChildren<T>(true);
    }
};

// Each level's orders at level-0 prices pay at least its target; the levels grow in customers and target;
// every product ordered is made of items the kitchen has by that level.
TEST_F(SportsContentTest, FortyLevelsWinnableWithTheirOwnOrders) {
    customerOrderArray* list = List();
    ASSERT_NE(list, nullptr);
    const LevelTable table = LevelTable::Load("City2");
    ASSERT_EQ(list->levels.size(), 40u);
    ASSERT_EQ(table.levelinfo.size(), 40u);
    for (size_t n = 0; n < 40; ++n) {
        SCOPED_TRACE(n + 1);
        const LevelDetail& level = list->levels[n];
        int income = 0;
        for (const Customer& c : level.customers) {
            ASSERT_GE(c.orders.size(), 1u);
            ASSERT_LE(c.orders.size(), 3u);
            for (const auto& order : c.orders) {
                auto* p = order->GetComponent<_ProductManager>();
                ASSERT_NE(p, nullptr);
                for (const auto& ing : p->Ingredients) {
                    income += ing->CoinsAt(0);
                    EXPECT_LE(ing->UnlockAt, static_cast<int>(n) + 1)
                        << ing->Name << " not yet in the kitchen";
                }
            }
        }
        EXPECT_GE(income, table.levelinfo[n].TargetCoins);
        EXPECT_EQ(table.levelinfo[n].TargetCustomers, static_cast<int>(level.customers.size()));
        if (n > 0) {
            EXPECT_GE(table.levelinfo[n].TargetCoins, table.levelinfo[n - 1].TargetCoins);
            EXPECT_GE(level.customers.size(), list->levels[n - 1].customers.size());
        }
        // The first-win bonus counts on level 1 and every fifth level only.
        EXPECT_EQ(level.bonus > 0, n == 0 || (n + 1) % 5 == 0);
    }
}

// A level with a tutorial sends one customer at its start, in list order: the product its tutorial makes.
TEST_F(SportsContentTest, TutorialLevelsStartWithTheirTutorialsOrder) {
    const std::map<int, std::string> first = {{1, "Product_SportsWings"},
                                              {5, "Product_SportsNachos"},
                                              {8, "Product_SportsPizza"},
                                              {25, "Product_SportsEmpanada"}};
    for (const auto& [level, product] : first) {
        const Customer& c = List()->levels[static_cast<size_t>(level - 1)].customers[0];
        ASSERT_EQ(c.orders.size(), 1u) << level;
        EXPECT_EQ(c.orders[0]->gameObject()->name(), product) << level;
    }
}

// Every station class and every flag of the sports kitchen has its place in the kitchen.
TEST_F(SportsContentTest, EveryStationClassAndFlagIsInTheKitchen) {
    ASSERT_NE(Stations(), nullptr);
    EXPECT_FALSE(All<FruitToppings>().empty());
    EXPECT_FALSE(All<_Container>().empty());
    EXPECT_FALSE(All<_Boiler>().empty());
    EXPECT_FALSE(All<OvenMachine>().empty());
    EXPECT_FALSE(All<EmpanadaMachine>().empty());
    EXPECT_FALSE(All<GrinderJuicer>().empty());
    EXPECT_FALSE(All<cupcakeManager>().empty());
    std::set<std::string> flags;
    for (_Topping* t : All<_Topping>()) {
        if (t->hasCompulsaryItem) flags.insert("hasCompulsaryItem");
        if (t->hasCompulsaryItem_2) flags.insert("hasCompulsaryItem_2");
        if (t->This_Is_Has_Careem) flags.insert("This_Is_Has_Careem");
        if (t->hasEnemyItem && t->EnemyItem) flags.insert("EnemyItem");
        if (t->MORE_THAN_ONE_ENEMY) flags.insert("MORE_THAN_ONE_ENEMY");
        if (t->dontChangeParent) flags.insert("dontChangeParent");
        if (t->Find_TweenPlayer_parent) flags.insert("Find_TweenPlayer_parent");
    }
    for (SportsOrderManager* h : All<SportsOrderManager>()) {
        if (h->isMerchandise) flags.insert("isMerchandise");
        if (h->isShirt && h->clip) flags.insert("isShirt");
        if (h->hasAnimation && h->clip) flags.insert("hasAnimation");
        if (h->isOtherItems && h->otheritem) flags.insert("isOtherItems");
        if (h->detachParentOnEmpty) flags.insert("detachParentOnEmpty");
        if (h->IsIceCream && !h->bins.empty()) flags.insert("IsIceCream");
    }
    for (const char* f :
         {"hasCompulsaryItem", "hasCompulsaryItem_2", "This_Is_Has_Careem", "EnemyItem",
          "MORE_THAN_ONE_ENEMY", "dontChangeParent", "Find_TweenPlayer_parent", "isMerchandise", "isShirt",
          "hasAnimation", "isOtherItems", "detachParentOnEmpty", "IsIceCream"})
        EXPECT_TRUE(flags.count(f)) << f;
    // One soda machine object per upgrade level of the machine, each standing for its own level.
    std::set<int> levels;
    for (_AutoFillMachine* m : All<_AutoFillMachine>()) {
        levels.insert(m->RequiredUpgrade);
        auto* d = m->transform()->parent()->GetComponent<_IngredientDetail>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Timer.size(), 4u);
    }
    EXPECT_EQ(levels, (std::set<int>{0, 1, 2, 3}));
}

// The level scene starts without a content problem at its first, a middle and its last level, and a stock of
// cupcakes lays out on the tray once cupcakes are in the kitchen.
TEST_F(SportsContentTest, TheSceneStartsClean) {
    for (int level : {1, 20, 40}) {
        SCOPED_TRACE(level);
        TearDown();
        SetUp();
        std::vector<std::string> errors;
        engine::SetLogSink([&](engine::LogLevel lv, const std::string& m) {
            if (lv != engine::LogLevel::Info) errors.push_back(m);
        });
        Open(level, 1, "City2");
        Wait(6);
        for (const std::string& e : errors) ADD_FAILURE() << e;
        auto* gm = Find<SportsGameManager>("GameManager");
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->noOfCustomer,
                  static_cast<int>(List()->levels[static_cast<size_t>(level - 1)].customers.size()));
        auto* tray = Find<cupcakeManager>("Kitchen/SportsStations/CupcakeTray");
        ASSERT_NE(tray, nullptr);
        EXPECT_EQ(tray->gameObject()->activeInHierarchy(), level >= 7) << "cupcakes come at level 7";
        if (level >= 7) {
            EXPECT_EQ(tray->cupcaketray, 8);
        }
    }
}

}  // namespace
}  // namespace levelscene
