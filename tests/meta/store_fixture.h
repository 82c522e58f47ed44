#pragma once
// A small City1 store scene built in code: the money, the burger statistics, the interface controller, the
// store screen and an upgrade store whose items each have a button (label, picture, new badge,
// recommendation badge, lock) under a canvas, so taps and visibility work as in the game.
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "data/currency_controller.h"
#include "data/data_controller.h"
#include "data/settings_keys.h"
#include "data/store_files.h"
#include "kitchen/ingredient_detail.h"
#include "meta/burger_store_manager.h"
#include "meta/money_stage.h"
#include "meta/store_screen_manager.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "shell/ui_controller.h"

namespace storetest {

namespace fs = std::filesystem;

class StoreTest : public metatest::MoneyStageTest {
  protected:
    void SetUp() override {
        MoneyStageTest::SetUp();
        EnterScene("City1Store");
        MyConstants::CurrentWorld = "City1";
        // Past the first visit and the interior tutorial; the store tutorial is each test's choice.
        Settings::SetInt(Keys::SelectionTutorialDone, 1);
        Settings::SetInt(Keys::StoreInteriorTutorial, 1);
    }

    // The money, statistics, interface controller and store screen of the scene, under a canvas.
    void BuildScene(int coins, int gems) {
        BuildMoneyStage(coins, gems);
        stats = Obj("BurgerData", stage)->AddComponent<FastFoodDataController>();
        screen = Obj("Screen", stage)->AddComponent<StoreScreenManager>();
        screen->coinText = TextAt("Coins", canvas);
        screen->gemsText = TextAt("Gems", canvas);
        screen->levelUpPopup = Ui("LevelUp", canvas);
        screen->levelUpPopup->SetActive(false);
        screen->LevelupCoins = TextAt("LevelUpCoins", screen->levelUpPopup);
        screen->LevelupGem = TextAt("LevelUpGems", screen->levelUpPopup);
        screen->experience_No = TextAt("LevelUpLine", screen->levelUpPopup);
    }

    // An ingredient of id ID whose arrays hold LEVELS + 1 values.
    _IngredientDetail* Ingredient(int id, int levels, int unlockAt = 0) {
        auto* d = Obj("Ingredient" + std::to_string(id), stage)->AddComponent<_IngredientDetail>();
        d->SetId(id);
        d->Name = "Item " + std::to_string(id);
        d->UnlockAt = unlockAt;
        for (int l = 0; l <= levels; ++l) {
            d->CoinsGet.push_back(5 + l);
            d->Timer.push_back(8 - l);
            d->Dishes.push_back(2 + l);
        }
        return d;
    }

    // One store item of LEVELS levels: price 100 per level, gems -1 then 0 then 2, 10 points each,
    // Coins, DishTime, CoinDish.
    StoreItem Item(int id, int levels = 3, int unlockAt = 0) {
        StoreItem item;
        item.prefabObj = Ingredient(id, levels, unlockAt);
        item.TotalUpdates = levels;
        const int gems[] = {-1, 0, 2};
        const StoreItem::SequenceType types[] = {StoreItem::SequenceType::Coins,
                                                 StoreItem::SequenceType::DishTime,
                                                 StoreItem::SequenceType::CoinDish};
        for (int l = 0; l < levels; ++l) {
            item.upgradeCost.push_back(100 * (l + 1));
            item.RequiredGems.push_back(gems[l % 3]);
            item.RewardedXp.push_back(10);
            item.SequenceUpdateType.push_back(types[l % 3]);
        }
        item.StoreImgs.resize(static_cast<size_t>(levels + 1));
        return item;
    }

    // The store with ITEMS, each with its button; NEEDS BuildScene first. Started by `Start`.
    BurgerStoreManager* BuildStore(std::vector<StoreItem> items) {
        GameObject* popup = Ui("City1StorePopup", canvas, {1600, 900});
        store = Obj("Store", stage)->AddComponent<BurgerStoreManager>();
        store->_storescreenManager = screen;
        store->buttons = Ui("Buttons", popup, {1200, 800});
        GameObject* upgrade = Ui("Upgrade", popup);
        upgrade->AddComponent<engine::Image>();
        store->UpgradeBtn = upgrade->AddComponent<engine::Button>();
        engine::MethodBinding buy;
        buy.target = store->gameObject();
        buy.method = "UpdateClick";
        store->UpgradeBtn->onClick.push_back(buy);
        store->namee = TextAt("Name", popup);
        store->UpgradeCost = TextAt("Cost", popup);
        store->RequiredGemsText = TextAt("Gems", popup);
        store->reqgem = Ui("GemCost", popup);
        store->xpEarned = TextAt("Xp", popup);
        store->CoinsBefore = TextAt("CoinsBefore", popup);
        store->CoinsUpdated = TextAt("CoinsAfter", popup);
        store->timeBefore = TextAt("TimeBefore", popup);
        store->timeUpdated = TextAt("TimeAfter", popup);
        store->DishBefore = TextAt("DishBefore", popup);
        store->DishUpdated = TextAt("DishAfter", popup);
        store->coinsTag = Ui("CoinsTag", popup);
        store->timeTag = Ui("TimeTag", popup);
        store->DishTag = Ui("DishTag", popup);
        store->specialTag = Ui("SpecialTag", popup);
        store->Alldone = TextAt("AllDone", popup);
        for (size_t i = 0; i < items.size(); ++i) {
            GameObject* b = Ui("Item" + std::to_string(i), store->buttons.get(), {150, 150},
                               {-500.f + 160.f * static_cast<float>(i), 0});
            b->AddComponent<engine::Image>();
            engine::MethodBinding click;
            click.target = store->gameObject();
            click.method = "OnCLick";
            click.arg = static_cast<int>(i);
            b->AddComponent<engine::Button>()->onClick.push_back(click);
            TextAt("Label", b);
            Ui("Picture", b)->AddComponent<engine::Image>();
            GameObject* badge = Ui("New", b, {40, 40});
            items[i].newImg = badge->AddComponent<engine::Image>();
            badge->AddComponent<NewImages>()->_storemanager = store;
            badge->SetActive(false);
            GameObject* rec = Ui("Recommend", b, {40, 40});
            items[i].recommend = rec->AddComponent<engine::Image>();
            items[i].recommend->SetEnabled(false);
            GameObject* lock = Ui("Lock", b);
            items[i].lockImg = lock->AddComponent<engine::Image>();
            Ui("Padlock", lock);
            TextAt("UnlockAt", lock);
            for (int t = 0; t < items[i].TotalUpdates; ++t) {
                GameObject* tick = Ui("Tick" + std::to_string(t), b, {10, 10});
                tick->SetActive(false);
                items[i].ticks.push_back(tick);
            }
        }
        store->storeItems = std::move(items);
        return store;
    }

    void Start() {
        stage->SetActive(true);
        Frames(1);
    }

    // Press and release at the centre of an interface object, through real hit testing.
    void Tap(GameObject* g, bool stepAfter = true) {
        engine::Rect r;
        ASSERT_TRUE(engine::UiSystem::ScreenBounds(g, r)) << g->name();
        engine::Input::QueuePointer({engine::PointerEvent::Type::Press, r.center()});
        engine::Input::QueuePointer({engine::PointerEvent::Type::Release, r.center()});
        if (stepAfter) Frames(1);
    }
    GameObject* Button(int i) const { return store->buttons->transform()->GetChild(i)->gameObject(); }
    std::string Record(int id, const char* attr) const {
        return At("StoreData.dat", "/item/BurgerStore/Ingredient[" + std::to_string(id) + "]/@" + attr);
    }

    FastFoodDataController* stats = nullptr;
    StoreScreenManager* screen = nullptr;
    BurgerStoreManager* store = nullptr;
};

}  // namespace storetest
