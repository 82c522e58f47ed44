#pragma once
// Daily gifts and the casino built in code: a scene of a given name with its money controller and
// interface controller, the wall clock fixed at a known local time, and readers of the balances.
#include <string>

#include "data/currency_controller.h"
#include "data/localization.h"
#include "data/progress_fixture.h"
#include "data/settings_keys.h"
#include "meta/inapp_store.h"
#include "platform/base/datetime.h"
#include "platform/ui/canvas.h"
#include "shell/ui_controller.h"

namespace rewardstest {

class RewardsTest : public progresstest::ProgressTest {
  protected:
    static inline const DateTime kStart{2026, 3, 10, 9, 0, 0};

    void SetUp() override {
        ProgressTest::SetUp();
        engine::WallClock::SetFixed(kStart);
        Settings::SetFloat(Keys::Sound, 1);
        InappStoreController::videoResult.clear();
        // English texts, for the whole test.
        Obj("Localization")->AddComponent<LocalizationManager>();
    }
    void TearDown() override {
        engine::WallClock::UseSystem();
        ProgressTest::TearDown();
    }

    // A scene named NAME with a canvas, money (COINS, GEMS) and an interface controller, asleep until
    // Wake so that fields can be set first.
    void BuildScene(const std::string& name, int coins, int gems) {
        EnterScene(name);
        stage = Stage("Scene");
        canvas = Ui("Canvas", stage, {1920, 1080});
        canvas->AddComponent<engine::Canvas>();
        money = Obj("Currency", stage)->AddComponent<CurrencyController>();
        money->totalcurrency = coins;
        money->totalgems = gems;
        ui = Obj("UI", stage)->AddComponent<UIcontroller>();
        ui->outOfCoins = Ui("OutOfMoney", canvas);
        ui->outOfCoins->SetActive(false);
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

    GameObject* stage = nullptr;
    GameObject* canvas = nullptr;
    CurrencyController* money = nullptr;
    UIcontroller* ui = nullptr;
};

}  // namespace rewardstest
