// The packaged City2 store scene with its sports store and interior: it starts clean with the kitchen's
// items, and its own rules (the refill to eight, the four tabs, the way on, the interior's statistics).
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "data/settings_keys.h"
#include "meta/kitchen_interior.h"
#include "meta/sports_store_manager.h"
#include "meta/store_fixture.h"
#include "platform/core/content.h"

namespace {

using storetest::StoreTest;

// Loads the packaged City2Store scene instead of building one, so these tests check its content
// together with the code. Load writes the save and the settings, catches the log, and only then
// opens the scene, since its controllers read their state as they start. It then picks up the
// store, the interior and the city's statistics from their static handles. Purchases in either
// store are expected to show up in that statistics object and under the sports elements of the
// shared save files.
class SportsStoreTest : public StoreTest {
  protected:
    void Load(int gems = 5) {
        MyConstants::CurrentWorld = "City2";
        Settings::SetInt(Keys::StoreTutorial, 1);
        WriteSave("Currency.dat",
                  "<item><Currency TargetExperienceLevel=\"400\" TotalCurrency=\"5000\" TotalGems=\"" +
                      std::to_string(gems) + "\" CurrentExperienceLevel=\"6\"/></item>");
        // Installed before the scene loads, so that problems logged during startup are caught too.
        // Errors are also kept apart, because the first test fails on any of them.
        engine::SetLogSink([this](engine::LogLevel level, const std::string& m) {
            logs.push_back(m);
            if (level == engine::LogLevel::Error) errors.push_back(m);
        });
        SceneManager::LoadNow("City2Store");
        Frames(3);
        sports = SportsStoreManager::_sportsStoreManager.get();
        interior = SportsInteriorStoreManager::_sportsInteriorStore.get();
        city = SportsGameplayDataManager::_sportsGameManager.get();
        ASSERT_NE(sports, nullptr);
        ASSERT_NE(interior, nullptr);
        ASSERT_NE(city, nullptr);
    }
    std::vector<std::string> errors;
    SportsStoreManager* sports = nullptr;
    SportsInteriorStoreManager* interior = nullptr;
    SportsGameplayDataManager* city = nullptr;
};

TEST_F(SportsStoreTest, TheSceneStartsCleanWithTheKitchensItemsNamedInEveryLanguage) {
    Load();
    for (const std::string& e : errors) ADD_FAILURE() << e;
    ASSERT_EQ(sports->storeItems.size(), 26u);
    EXPECT_EQ(sports->totalbutton, 26);
    EXPECT_EQ(sports->ElementName, "SportsStore");
    std::vector<std::string> used;
    for (size_t i = 0; i < sports->storeItems.size(); ++i) {
        const StoreItem& item = sports->storeItems[i];
        EXPECT_EQ(item.Id(), static_cast<int>(i) + 1);
        // The message part runs only when the expectation fails, so Problems()[0] is read only
        // when there is at least one entry.
        EXPECT_TRUE(item.Problems().empty()) << i << ": " << item.Problems()[0];
        const _IngredientDetail& d = *item.prefabObj;
        // Each level shows what changes: the kitchen reads the same arrays.
        for (int l = 0; l < item.TotalUpdates; ++l) {
            using S = StoreItem::SequenceType;
            const S s = item.SequenceUpdateType[static_cast<size_t>(l)];
            if (s == S::Special) continue;
            // A level's upgrade leads from value l to value l + 1. If the first level is marked
            // Coins, CoinsAt(0) and CoinsAt(1) must differ while TimerAt(0) and TimerAt(1) are
            // equal; for Time it is the other way round. Special levels are skipped above, as they
            // follow neither pattern.
            EXPECT_EQ(d.CoinsAt(l) != d.CoinsAt(l + 1), s == S::Coins) << d.Name << " level " << l + 1;
            EXPECT_EQ(d.TimerAt(l) != d.TimerAt(l + 1), s == S::Time) << d.Name << " level " << l + 1;
        }
        std::string k = d.Name;
        // toupper is undefined for negative values, which a plain char can hold, hence the step
        // through unsigned char. Store items are looked up by upper-cased name; the interior names
        // below are taken as they are.
        for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        used.push_back(k);
    }
    EXPECT_EQ(sports->storeItems[SportsStoreManager::kRefillItem].prefabObj->Name, "Cupcake");
    for (const InteriorItem& item : interior->Items) {
        EXPECT_TRUE(item.Problems().empty()) << item.prefabObj->Name;
        used.push_back(item.prefabObj->Name);
    }
    for (const char* lang : {"localizedText_en", "localizedText_Arabic", "localizedText_Chinese"}) {
        const std::set<std::string> have = LanguageKeys(lang);
        for (const std::string& k : used) EXPECT_TRUE(have.count(k)) << lang << " lacks \"" << k << "\"";
    }
    // The store and the interior keep the sports diner's own elements.
    EXPECT_NE(Shape("StoreData.dat").find("SportsStore{"), std::string::npos);
    EXPECT_NE(Shape("FastFoodKitchenInteriorStore.dat").find("SportsStore{"), std::string::npos);
}

TEST_F(SportsStoreTest, TheRefillFillsTheTrayToEightForOneGemAndNothingWithoutOne) {
    struct Case {
        int gems, stock, gemsAfter, stockAfter;
    };
    // The refill sets the tray to eight and doesn't add to it: 3 becomes 8 for the only gem, and
    // 11 drops to 8 while 4 gems become 3. With no gem, both numbers stay as they were.
    for (Case c : {Case{0, 3, 0, 3}, Case{1, 3, 0, 8}, Case{4, 11, 3, 8}}) {
        SCOPED_TRACE(c.gems);
        engine::World::Reset();
        SetUp();
        Load(c.gems);
        // Set after Load, since the statistics object exists only once the scene has opened.
        city->CupcakeCount = c.stock;
        sports->NOT_FROM_BUTTON = true;
        sports->OnCLick(SportsStoreManager::kRefillItem);
        EXPECT_TRUE(sports->refillButon->activeSelf());
        EXPECT_TRUE(sports->currentCupcakeCount->enabled());
        sports->OnClickRefill();
        Frames(1);
        EXPECT_EQ(city->CupcakeCount, c.stockAfter);
        EXPECT_EQ(At("Currency.dat", "/item/Currency/@TotalGems"), std::to_string(c.gemsAfter));
        sports->NOT_FROM_BUTTON = true;
        // Picking any other item has to hide the refill button and the tray count again, as they
        // belong to the refill item alone.
        sports->OnCLick(0);
        EXPECT_FALSE(sports->refillButon->activeSelf());
        EXPECT_FALSE(sports->currentCupcakeCount->enabled());
    }
}

TEST_F(SportsStoreTest, TheTabsPickTheirItemsAndMoveTheList) {
    Load();
    struct Case {
        const char* tab;
        int item;
        float y;
    };
    // The list positions are absolute. Food comes first and moves the list to -478, so appliances
    // has to bring it back to -218 and can't pass by leaving it alone.
    for (Case c : {Case{"food", 1, -478}, Case{"appliances", 0, -218}, Case{"other", 5, -218}}) {
        sports->OnClickTab(c.tab);
        EXPECT_EQ(sports->currentItem, c.item) << c.tab;
        EXPECT_FLOAT_EQ(sports->buttons->transform()->localPosition.y, c.y) << c.tab;
    }
    // This tab hands over to the interior store, so the selection to check is the interior's own
    // and not that of the item list.
    sports->OnClickTab("interior");
    EXPECT_EQ(interior->currentItem, 0);
}

TEST_F(SportsStoreTest, APurchaseCountsOnTheSportsStatisticsAndIsSavedInTheSportsElement) {
    Load();
    sports->NOT_FROM_BUTTON = true;
    sports->OnCLick(1);  // wings: coins per level
    const int before = city->totalUpdates;
    sports->UpdateClick();
    Frames(1);
    EXPECT_EQ(city->totalUpdates, before + 1);
    // coinsUpgraded holds what the upgrade adds to the dish's price, the step from level 0 to
    // level 1, and not what the upgrade cost.
    EXPECT_EQ(city->coinsUpgraded,
              sports->storeItems[1].prefabObj->CoinsAt(1) - sports->storeItems[1].prefabObj->CoinsAt(0));
    EXPECT_EQ(At("GamePlayData.dat", "/item/SportsGamePlay/Data/@TotalUpdates"), std::to_string(before + 1));
    // The path counts from 1, so Ingredient[2] is the item at index 1 bought above.
    EXPECT_EQ(At("StoreData.dat", "/item/SportsStore/Ingredient[2]/@UpgradeCount"), "1");
    sports->ResetExtraWork();
    // An absolute value: after the reset the count is 2, however many updates were counted before
    // the purchase.
    EXPECT_EQ(city->totalUpdates, 2);
}

TEST_F(SportsStoreTest, NextOpensTheCitysOwnStore) {
    Load();
    sports->NextButtonClick();
    EXPECT_EQ(MyConstants::message, "ShowStore");
    // The element name "SportsStore" differs from the scene name. The way on has to be built from
    // the city, giving City2Store, and the log must not mention the element name as a scene.
    EXPECT_TRUE(Logged("City2Store"));
    EXPECT_FALSE(Logged("SportsStore is not"));
}

TEST_F(SportsStoreTest, AFinishedInteriorUpgradeCopiesTheTotalsIntoTheSportsStatistics) {
    Load();
    const int before = city->TotalInteriorUpgradeCount;
    interior->currentItem = 0;
    // Forces a tip bonus on the item, so the result doesn't depend on how the packaged scene sets
    // it. UpdateDone is then called directly, which finishes a level without a purchase or a wait.
    interior->Items[0].increaseTip = true;
    interior->UpdateDone(0);
    EXPECT_EQ(city->TotalInteriorUpgradeCount, before + 1);
    // Compared with the interior's own totals and not with fixed numbers, so the packaged bonuses
    // can change without breaking this test.
    EXPECT_EQ(city->TipAmount, interior->Tip());
    EXPECT_EQ(city->ExtraClient, interior->ExtraClient());
}

}  // namespace
