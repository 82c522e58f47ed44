/*
 * Animates a serving holder's stack and counts its servings. AddIngredient lets the base class
 * take the item first, then starts BunAnim for a bun or BunAnim2 for another holder, but not for
 * the first item on an empty one. BunAnim lifts and drops the stacked items in two timed steps,
 * with animRunning and the collider marking it as busy. OnServingExtraWork adds to the shared
 * burger statistics and stores the new total under the current world's key.
 */
#include "kitchen/burger_order_manager.h"

#include "data/data_controller.h"
#include "data/my_constants.h"
#include "kitchen/burger_game_manager.h"
#include "kitchen/customer_order_controller.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/ingredient_detail.h"
#include "platform/core/renderer.h"
#include "platform/input/physics.h"
#include "platform/tween/tween.h"

using engine::EaseType;
using engine::TweenArgs;
using engine::Tweens;

namespace {
// A missing item or one without a renderer counts as order 0, so it gets no extra lift.
int OrderOf(const _IngredientDetail* item) {
    auto* r = item ? item->gameObject()->GetComponent<engine::Renderer>() : nullptr;
    return r ? r->sortingOrder : 0;
}
void MoveUp(_IngredientDetail* item, float dy) {
    if (item)
        Tweens::MoveAdd(item->gameObject(), Vector3(0, dy, 0),
                        TweenArgs::Over(0.07f).Easing(EaseType::linear).Local());
}
}  // namespace

void BurgerOrderManager::Start() {
    LinkToLevel(Link::FillEmpty);
    initialpos = transform()->localPosition;
    oldscale = transform()->localScale;
}

void BurgerOrderManager::Update() {
    StepDoubleTap();
}

void BurgerOrderManager::OnServingExtraWork() {
    FastFoodDataController* stats = FastFoodDataController::_fastFoodDataController.get();
    if (!ishamburger && !isSausage) return;
    if (!stats) {
        LogWarn(path() + ": no burger statistics in the scene; the serving is not counted");
        return;
    }
    // The hamburger flag wins if both flags are set, so one serving adds to one counter.
    if (ishamburger) {
        stats->count2 += 1;
        Settings::SetInt(MyConstants::CurrentWorld + "Count2", stats->count2);
    } else {
        stats->count3 += 1;
        Settings::SetInt(MyConstants::CurrentWorld + "Count3", stats->count3);
    }
}

void BurgerOrderManager::FlyOnServe(int id) {
    ServeFlight(id, Vector3::one(), 2.5f, 3, EaseType::easeInOutBounce);
}

void BurgerOrderManager::AddIngredient(_IngredientDetail* ingredient) {
    // Read before the base call, which may change isEmpty once the item is in.
    bool wasEmpty = isEmpty;
    OrderManager::AddIngredient(ingredient);
    if (wasEmpty) return;
    if (isbun)
        StartCoroutine(BunAnim());
    else
        StartCoroutine(BunAnim2(ingredient));
}

Routine BurgerOrderManager::BunAnim() {
    if (!isbun || isEmpty || animRunning) {
        animRunning = false;
        co_return;
    }
    animRunning = true;
    SetColliderEnabled(false);
    size_t n = Ingredients.size();
    for (size_t k = 1; k < n; ++k) {
        float kk = static_cast<float>(k);
        // Higher sorting orders rise further: order 5 at index 2 moves 0.17 + 0.10 - 0.02 = 0.25.
        MoveUp(Ingredients[k], 0.17f + static_cast<float>(OrderOf(Ingredients[k])) / 50.f - kk / 100.f);
    }
    // The wait outlasts the 0.07 s tween, so the rise is over before the fall starts.
    co_await WaitForSeconds(0.1f);
    // The stack may shrink during the wait, and an item added meanwhile was not lifted, so the
    // smaller count is used.
    n = std::min(n, Ingredients.size());
    for (size_t k = 1; k < n; ++k) {
        float o = static_cast<float>(OrderOf(Ingredients[k])) / 50.f;
        float kk = static_cast<float>(k);
        // From index 2 up the drop cancels the lift exactly. Index 1 with order 5 rises 0.26 and
        // falls 0.15, so it ends 0.11 higher.
        MoveUp(Ingredients[k], k == 1 ? -0.06f - (o - 0.01f) : -0.17f - (o - kk / 100.f));
    }
    co_await WaitForSeconds(0.1f);
    SetColliderEnabled(true);
    animRunning = false;
}

Routine BurgerOrderManager::BunAnim2(Ref<_IngredientDetail> item) {
    return Hop(std::move(item), true);
}

void BurgerOrderManager::Describe(TypeBuilder<BurgerOrderManager>& t) {
    using B = BurgerOrderManager;
    t.field("isbun", &B::isbun)
        .field("ishamburger", &B::ishamburger)
        .field("isSausage", &B::isSausage)
        .field("isCola", &B::isCola)
        .field("animRunning", &B::animRunning)
        .field("_BurgergameManager", &B::_BurgergameManager)
        .field("tutorialchecked", &B::tutorialchecked)
        .method("BunAnim", &B::BunAnim);
}
TM_REGISTER(BurgerOrderManager)
