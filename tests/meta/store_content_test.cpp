// The packaged City1 store scene: it starts clean, its items agree with the kitchen, every name the four
// stores look up is in every language, and winning each level once pays for the capacity the later levels
// need.
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "data/level_info.h"
#include "data/settings_keys.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/product_manager.h"
#include "meta/gourmet_store_manager.h"
#include "meta/kitchen_interior.h"
#include "meta/store_fixture.h"
#include "platform/core/content.h"

namespace {

using storetest::StoreTest;

class StoreContentTest : public StoreTest {
  protected:
    void Load() {
        Settings::SetInt(Keys::StoreTutorial, 1);
        engine::SetLogSink([this](engine::LogLevel level, const std::string& m) {
            logs.push_back(m);
            if (level == engine::LogLevel::Error) errors.push_back(m);
        });
        std::filesystem::remove(dir / "scenes" / "City1Store.json");  // the fixture's empty stand-in
        SceneManager::LoadNow("City1Store");
        Frames(3);
    }
    std::vector<std::string> errors;
};

TEST_F(StoreContentTest, TheSceneStartsWithoutAProblemAndItsItemsMatchTheKitchen) {
    Load();
    for (const std::string& e : errors) ADD_FAILURE() << e;
    auto* store = BurgerStoreManager::_burgerStoreManager.get();
    auto* interior = BurgerInteriorStoreManager::_burgerInteriorStoreManager.get();
    ASSERT_NE(store, nullptr);
    ASSERT_NE(interior, nullptr);
    ASSERT_EQ(store->storeItems.size(), 6u);
    EXPECT_EQ(store->totalbutton, 6);
    for (size_t i = 0; i < store->storeItems.size(); ++i) {
        const StoreItem& item = store->storeItems[i];
        EXPECT_EQ(item.Id(), static_cast<int>(i) + 1);
        EXPECT_TRUE(item.Problems().empty()) << i << ": " << item.Problems()[0];
        // Each level shows what changes and nothing else changes: the kitchen reads the same arrays.
        for (int l = 0; l < item.TotalUpdates; ++l) {
            const _IngredientDetail& d = *item.prefabObj;
            using S = StoreItem::SequenceType;
            const S s = item.SequenceUpdateType[static_cast<size_t>(l)];
            const bool coins = d.CoinsAt(l) != d.CoinsAt(l + 1), time = d.TimerAt(l) != d.TimerAt(l + 1),
                       dish = d.DishesAt(l) != d.DishesAt(l + 1);
            if (s == S::Special) continue;
            EXPECT_EQ(coins, s == S::Coins || s == S::CoinDish) << d.Name << " level " << l + 1;
            EXPECT_EQ(time, s == S::Time || s == S::DishTime) << d.Name << " level " << l + 1;
            EXPECT_EQ(dish, s == S::Dish || s == S::DishTime || s == S::CoinDish)
                << d.Name << " level " << l + 1;
        }
    }
    ASSERT_EQ(interior->Items.size(), 8u);                           // 24 levels make the whole interior
    EXPECT_EQ(interior->Items[5].prefabObj->Name, "Waiting Bench");  // the tutorial's object 6
    for (const InteriorItem& item : interior->Items)
        EXPECT_TRUE(item.Problems().empty()) << item.prefabObj->Name;
    EXPECT_EQ(Shape("FastFoodKitchenInteriorStore.dat").substr(0, 22), "item{BurgerStore{Items");
}

// Every restaurant's store: the item panel shows an item's name upper-cased as its key, the gourmet store's
// buttons and the interiors its name.
TEST_F(StoreContentTest, EveryNameTheStoresLookUpIsInEveryLanguage) {
    Load();
    std::vector<std::string> used = {"GemsWord", "Level", "You Have Reached Experience Level "};
    for (const char* scene : {"City1Store", "City2Store", "City3Store", "City4Store"}) {
        SceneManager::LoadNow(scene);
        Frames(1);
        const std::vector<StoreManager*> stores = engine::FindObjectsOfType<StoreManager>(true);
        EXPECT_EQ(stores.size(), 1u) << scene;
        for (StoreManager* store : stores)
            for (const StoreItem& item : store->storeItems) {
                ASSERT_NE(item.prefabObj.get(), nullptr) << scene;
                std::string k = item.prefabObj->Name;
                for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                used.push_back(k);
                if (dynamic_cast<GourmetStoreManager*>(store)) used.push_back(item.prefabObj->Name);
            }
        for (InteriorStoreManager* interior : engine::FindObjectsOfType<InteriorStoreManager>(true))
            for (const InteriorItem& item : interior->Items) used.push_back(item.prefabObj->Name);
    }
    for (const char* lang : {"localizedText_en", "localizedText_Arabic", "localizedText_Chinese"}) {
        const std::set<std::string> have = LanguageKeys(lang);
        for (const std::string& k : used) EXPECT_TRUE(have.count(k)) << lang << " lacks \"" << k << "\"";
    }
}

// The levels' orders at the kitchen's first prices, the first-win bonuses and the starting coins, against
// the price of every level that adds places or speed (what later, busier levels need).
TEST_F(StoreContentTest, WinningEachLevelOncePaysForTheCapacityTheLaterLevelsNeed) {
    Load();
    auto* list = engine::Templates::Get("BurgerLevelList")->GetComponent<customerOrderArray>();
    ASSERT_NE(list, nullptr);
    const LevelTable table = LevelTable::Load("City1");
    int income = 0;
    std::vector<int> byLevel;  // coins held after winning level n once, nothing spent
    for (size_t n = 0; n < list->levels.size(); ++n) {
        for (const auto& customer : list->levels[n].customers)
            for (const auto& order : customer.orders) {
                auto* p = order->GetComponent<_ProductManager>();
                for (const auto& ing : p->Ingredients) income += ing->CoinsAt(0);
            }
        income += list->levels[n].bonus;
        byLevel.push_back(income);
    }
    ASSERT_EQ(byLevel.size(), 40u);
    int capacity = 0, everything = 0;
    int unlockedBy = 0;
    for (const StoreItem& item : BurgerStoreManager::_burgerStoreManager->storeItems) {
        unlockedBy = std::max(unlockedBy, item.prefabObj->UnlockAt);
        for (int l = 0; l < item.TotalUpdates; ++l) {
            using S = StoreItem::SequenceType;
            const S s = item.SequenceUpdateType[static_cast<size_t>(l)];
            everything += item.upgradeCost[static_cast<size_t>(l)];
            if (s == S::Dish || s == S::DishTime || s == S::Time)
                capacity += item.upgradeCost[static_cast<size_t>(l)];
        }
    }
    const int start = money ? money->totalcurrency : 500;
    EXPECT_LE(unlockedBy, 10);
    EXPECT_LE(capacity, start + byLevel[19]) << "by level 20";
    EXPECT_LE(everything, start + byLevel[39]) << "by level 40";
    EXPECT_GT(everything, start + byLevel[9]) << "the store must not be bought out in ten levels";
    // Every level's target is reachable at the first prices.
    for (size_t n = 1; n < 40; ++n)
        EXPECT_GE(byLevel[n] - byLevel[n - 1] - list->levels[n].bonus, table.levelinfo[n].TargetCoins)
            << n + 1;
}

}  // namespace
