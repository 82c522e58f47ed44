// The packaged City4 store scene: it starts clean, its items agree with the kitchen's definitions, the store
// names its buttons in the player's language without laying them out, recommends nothing at first, and its
// tabs are the other way round (food is item 0, appliances item 1).
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "data/settings_keys.h"
#include "meta/gourmet_store_manager.h"
#include "meta/store_fixture.h"
#include "platform/ui/graphic.h"

namespace {

GameObject* ButtonAt(const StoreManager& store, int i) {
    return store.buttons->transform()->GetChild(i)->gameObject();
}

class GourmetStoreContentTest : public storetest::StoreTest {
  protected:
    void Load() {
        MyConstants::CurrentWorld = "City4";
        Settings::SetInt(Keys::StoreTutorial, 1);
        engine::SetLogSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error) errors.push_back(m);
        });
        SceneManager::LoadNow("City4Store");
        Frames(3);
    }
    std::vector<std::string> errors;
};

TEST_F(GourmetStoreContentTest, StartsCleanWithItsItemsNamedAndTheTabsReversed) {
    Load();
    for (const std::string& e : errors) ADD_FAILURE() << e;
    GourmetStoreManager* store = GourmetStoreManager::_gourmetStoreManager.get();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->ElementName, "GourmetStore");
    ASSERT_EQ(static_cast<int>(store->storeItems.size()), store->totalbutton);
    for (size_t i = 0; i < store->storeItems.size(); ++i) {
        const StoreItem& item = store->storeItems[i];
        EXPECT_EQ(item.Id(), static_cast<int>(i) + 1);
        EXPECT_TRUE(item.Problems().empty()) << i << ": " << item.Problems()[0];
        EXPECT_FALSE(item.recommend && item.recommend->enabled()) << i;
        for (int l = 0; l < item.TotalUpdates; ++l) {
            const _IngredientDetail& d = *item.prefabObj;
            using S = StoreItem::SequenceType;
            const S s = item.SequenceUpdateType[static_cast<size_t>(l)];
            if (d.CoinsAt(l) != d.CoinsAt(l + 1)) {
                EXPECT_EQ(s, S::Coins) << i << " level " << l;
            } else if (d.TimerAt(l) != d.TimerAt(l + 1)) {
                EXPECT_TRUE(s == S::Time || s == S::DishTime) << i << " level " << l;
            }
        }
    }
    // Named by the item's key (no localization manager here: the key itself), which every language has;
    // the pictures stay the scene's.
    const std::set<std::string> en = LanguageKeys("localizedText_en"),
                                ar = LanguageKeys("localizedText_Arabic"),
                                zh = LanguageKeys("localizedText_Chinese");
    ASSERT_EQ(store->labels.size(), store->storeItems.size());
    for (size_t i = 0; i < store->labels.size(); ++i) {
        const std::string& key = store->storeItems[i].prefabObj->Name;
        EXPECT_EQ(store->labels[i]->text, key);
        EXPECT_TRUE(en.count(key) && ar.count(key) && zh.count(key)) << key;
    }
    EXPECT_EQ(ButtonAt(*store, 0)
                  ->transform()
                  ->GetChild(1)
                  ->gameObject()
                  ->GetComponent<engine::Image>()
                  ->sprite.path,
              "kitchen/gourmet/food/noodles.svg");
    // The store tutorial done: the appliances show first.
    EXPECT_EQ(store->currentItem, 1);
    EXPECT_FALSE(ButtonAt(*store, 0)->activeSelf());
    EXPECT_TRUE(ButtonAt(*store, 1)->activeSelf());
    store->Show_Food();
    EXPECT_EQ(store->currentItem, 0);
    EXPECT_TRUE(ButtonAt(*store, 0)->activeSelf());
    EXPECT_FALSE(ButtonAt(*store, 1)->activeSelf());
}

}  // namespace
