#pragma once
// Daily gifts and the casino built in code: a scene of a given name with its money controller and
// interface controller, the wall clock fixed at a known local time, and readers of the balances.
#include <string>

#include "data/currency_controller.h"
#include "data/localization.h"
#include "data/settings_keys.h"
#include "meta/inapp_store.h"
#include "meta/money_stage.h"
#include "platform/base/datetime.h"
#include "platform/ui/canvas.h"
#include "shell/ui_controller.h"

namespace rewardstest {

class RewardsTest : public metatest::MoneyStageTest {
  protected:
    static inline const DateTime kStart{2026, 3, 10, 9, 0, 0};

    void SetUp() override {
        MoneyStageTest::SetUp();
        engine::WallClock::SetFixed(kStart);
        Settings::SetFloat(Keys::Sound, 1);
        InappStoreController::videoResult.clear();
        // English texts, for the whole test.
        Obj("Localization")->AddComponent<LocalizationManager>();
    }
    void TearDown() override {
        engine::WallClock::UseSystem();
        MoneyStageTest::TearDown();
    }

    // A scene named NAME with a canvas, money (COINS, GEMS) and an interface controller, asleep until
    // Wake so that fields can be set first.
    void BuildScene(const std::string& name, int coins, int gems) {
        EnterScene(name);
        BuildMoneyStage(coins, gems);
    }
    void Wake() {
        stage->SetActive(true);
        Frames(1);
    }

    static engine::Button* ButtonAt(const std::string& name, GameObject* parent) {
        GameObject* g = Ui(name, parent);
        g->AddComponent<engine::Image>();
        return g->AddComponent<engine::Button>();
    }

    // The balances as the currency file holds them.
    int FileCoins() const { return std::stoi(At("Currency.dat", "/item/Currency/@TotalCurrency")); }
    int FileGems() const { return std::stoi(At("Currency.dat", "/item/Currency/@TotalGems")); }

    static void Clock(double seconds) { engine::WallClock::Advance(seconds); }
    static constexpr double kHour = 3600;
    static constexpr double kDay = 24 * kHour;
};

}  // namespace rewardstest
