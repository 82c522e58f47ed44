/*
 * Pays coins or gems through the scene's CurrencyController, then raises FiguresChanged so that a
 * listening header redraws; it also builds interface objects from code. The payment has to come
 * before the raise, because a listener such as _SelectionManager reads the totals while it handles
 * the event.
 */
#include "meta/reward_links.h"

#include "data/currency_controller.h"
#include "data/my_constants.h"
#include "meta/store_screen_manager.h"
#include "platform/ui/rect_transform.h"

namespace meta {

void RefreshMoneyHeader() {
    // Whichever header is live hears it; one of a scene that has ended hears nothing.
    CurrencyController::FiguresChanged.Raise();
}

void PayCoins(int coins) {
    CurrencyController* money = CurrencyController::_currencyController.get();
    if (!money) {
        LogError("no currency controller in the scene: " + std::to_string(coins) + " coins not paid");
        return;
    }
    money->UpdateCurrency(coins);
    RefreshMoneyHeader();
}

void PayGems(int gems) {
    CurrencyController* money = CurrencyController::_currencyController.get();
    if (!money) {
        LogError("no currency controller in the scene: " + std::to_string(gems) + " gems not paid");
        return;
    }
    money->UpdateGems(gems);
    RefreshMoneyHeader();
}

GameObject* NewUiObject(const std::string& name, Transform* parent) {
    engine::World& w = engine::World::Get();
    const int scene = parent ? parent->gameObject()->sceneId() : w.activeSceneId;
    GameObject* g = w.NewObject(name, scene, &engine::RectTransform::StaticType());
    // Parenting comes before Activate, so the object already sits under PARENT when it goes live.
    if (parent) g->transform()->SetParent(parent, false);
    w.Activate(g);
    return g;
}

}  // namespace meta
