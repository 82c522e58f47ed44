#pragma once
// A meta screen built in code: a stage with a 1920x1080 canvas, money and an interface controller with
// its out-of-money popup, asleep until the test wakes it so that fields can be set first.
#include "data/currency_controller.h"
#include "data/progress_fixture.h"
#include "platform/ui/canvas.h"
#include "shell/ui_controller.h"

namespace metatest {

class MoneyStageTest : public progresstest::ProgressTest {
  protected:
    void BuildMoneyStage(int coins, int gems) {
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

    GameObject* stage = nullptr;
    GameObject* canvas = nullptr;
    CurrencyController* money = nullptr;
    UIcontroller* ui = nullptr;
};

}  // namespace metatest
