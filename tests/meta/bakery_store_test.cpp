// The packaged bakery store scene: it starts without a problem, its items agree with the kitchen and have
// their names in every language, the refill trades one gem for 8 cupcakes, and no interior bonus of
// another restaurant survives its start.
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "data/currency_controller.h"
#include "data/data_controller.h"
#include "data/settings_keys.h"
#include "kitchen/ingredient_detail.h"
#include "meta/bakery_store_manager.h"
#include "meta/store_fixture.h"

namespace {

// The log sink fills errors while the scene loads, and each test then reads the live scene through
// store, which stays null until Load has run.
class BakeryStoreTest : public storetest::StoreTest {
  protected:
    // The world, the tutorial flag and the log sink are set before the scene loads, so they are in
    // force from its first start-up call and errors logged there are caught. The three frames let
    // the scene settle before the store is looked up.
    void Load() {
        MyConstants::CurrentWorld = "City3";
        Settings::SetInt(Keys::StoreTutorial, 1);
        engine::SetLogSink([this](engine::LogLevel level, const std::string& m) {
            logs.push_back(m);
            if (level == engine::LogLevel::Error) errors.push_back(m);
        });
        SceneManager::LoadNow("City3Store");
        Frames(3);
        store = BakeryStoreManager::_bakeryStoreManager.get();
        ASSERT_NE(store, nullptr);
    }
    static std::set<std::string> Keys(const char* lang) {
        std::ifstream in(std::string(TM_TEST_DIR "/../content/lang/") + lang + ".json");
        // The last two arguments make the parser throw on malformed JSON and accept comments in
        // the language files.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, true, true);
        std::set<std::string> keys;
        for (const auto& item : j["items"]) keys.insert(item["key"].get<std::string>());
        return keys;
    }
    std::vector<std::string> errors;
    BakeryStoreManager* store = nullptr;
};

TEST_F(BakeryStoreTest, TheSceneStartsCleanAndItsItemsMatchTheKitchen) {
    Load();
    // ADD_FAILURE does not stop the test, so one run reports each logged error instead of only the
    // first.
    for (const std::string& e : errors) ADD_FAILURE() << e;
    // This check is fatal because the fixed places at the end index straight into the list.
    ASSERT_EQ(store->storeItems.size(), 17u);
    EXPECT_EQ(store->totalbutton, 17);
    const std::set<std::string> en = Keys("localizedText_en"), ar = Keys("localizedText_Arabic"),
                                zh = Keys("localizedText_Chinese");
    for (size_t i = 0; i < store->storeItems.size(); ++i) {
        const StoreItem& item = store->storeItems[i];
        EXPECT_EQ(item.Id(), static_cast<int>(i) + 1);
        // The message after << is evaluated only when the check fails, so Problems()[0] is never
        // read from an empty list.
        EXPECT_TRUE(item.Problems().empty()) << i << ": " << item.Problems()[0];
        const _IngredientDetail& d = *item.prefabObj;
        // Each purchase changes what its sequence type says and nothing else: the kitchen reads these arrays.
        using S = StoreItem::SequenceType;
        // Purchase l moves an item from level l to level l + 1, so an item with TotalUpdates
        // purchases is read at one level more than that.
        for (int l = 0; l < item.TotalUpdates; ++l) {
            const S s = item.SequenceUpdateType[static_cast<size_t>(l)];
            // Both sides are booleans, so the check works in both directions: the coins must
            // change when the type is Coins or CoinDish, and must stay equal for any other type.
            // The time and dish checks below work the same way.
            EXPECT_EQ(d.CoinsAt(l) != d.CoinsAt(l + 1), s == S::Coins || s == S::CoinDish) << d.Name << l;
            EXPECT_EQ(d.TimerAt(l) != d.TimerAt(l + 1), s == S::Time || s == S::DishTime) << d.Name << l;
            EXPECT_EQ(d.DishesAt(l) != d.DishesAt(l + 1),
                      s == S::Dish || s == S::DishTime || s == S::CoinDish)
                << d.Name << l;
        }
        // The language files are searched by the upper-case name. The cast to unsigned char is
        // needed because toupper is undefined for negative char values.
        std::string key = d.Name;
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const auto* have : {&en, &ar, &zh}) EXPECT_TRUE(have->count(key)) << key;
    }
    // The fixed places of the menu: the tin, the three batters and the cupcakes at the refill.
    for (auto [index, id] :
         {std::pair{6, 7}, {7, 8}, {9, 10}, {12, 13}, {BakeryStoreManager::kRefillItem, 17}})
        EXPECT_EQ(store->storeItems[static_cast<size_t>(index)].prefabObj->Id(), id) << index;
}

TEST_F(BakeryStoreTest, TheRefillTradesOneGemForEightCupcakesAndNeedsAGem) {
    Load();
    CurrencyController* money = CurrencyController::_currencyController.get();
    BakeryDataManager* stats = BakeryDataManager::_BakeryDataController.get();
    ASSERT_NE(money, nullptr);
    ASSERT_NE(stats, nullptr);
    // Selecting the refill item shows the button along with the stock of 8; selecting item 0 hides
    // it again.
    store->OnClickExtraWork(BakeryStoreManager::kRefillItem);
    EXPECT_TRUE(store->refillButon->activeSelf());
    EXPECT_EQ(store->currentCupcakeCount->text, "8");
    store->OnClickExtraWork(0);
    EXPECT_FALSE(store->refillButon->activeSelf());

    // The balance is set in memory to exactly one gem, so the first refill takes the stock from 8
    // to 16 and the second, with no gems left, must leave it at 16.
    money->totalgems = 1;
    store->OnClickRefill();
    Frames(1);
    EXPECT_EQ(money->totalgems, 0);
    EXPECT_EQ(stats->CupcakeCount, 16);
    EXPECT_EQ(store->currentCupcakeCount->text, "16");
    EXPECT_EQ(At("GamePlayData.dat", "/item/Bakery/Data/@CupcakeCount"), "16");
    store->OnClickRefill();
    EXPECT_EQ(stats->CupcakeCount, 16);
}

// The bonuses are static values that outlive a scene, so they are made non-zero before Load; the
// zeros afterwards can then only come from the store's start.
TEST_F(BakeryStoreTest, NoInteriorBonusOfAnotherRestaurantSurvivesTheStart) {
    MyConstants::TipAmount = 3;
    MyConstants::customerPatience = 5;
    MyConstants::ExtraClient = 1;
    MyConstants::TipTime = 2;
    Load();
    EXPECT_EQ(MyConstants::TipAmount, 0);
    EXPECT_EQ(MyConstants::customerPatience, 0);
    EXPECT_EQ(MyConstants::ExtraClient, 0);
    EXPECT_EQ(MyConstants::TipTime, 0);
}

TEST_F(BakeryStoreTest, TheFoodTabSelectsTheFirstFoodAndTheAppliancesTabTheOven) {
    Load();
    store->OnClickTab("food");
    EXPECT_EQ(store->currentItem, 1);
    // No frame runs between the click and this check, so the tab must move the button row within
    // the call itself.
    EXPECT_EQ(store->buttons->transform()->localPosition.y, -319);
    store->OnClickTab("appliances");
    EXPECT_EQ(store->currentItem, 0);
}

}  // namespace
