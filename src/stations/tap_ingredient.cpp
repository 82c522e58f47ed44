/*
 * Puts a station's ingredients on plates, one plate per tap. Start reads the upgrade level, picks
 * the station's sprite and settles how many plates are in use. That count bounds the search
 * MouseDownHoya makes on each pointer release for the first plate lacking the ingredient. The
 * plate found gets every entry of Ingredient, and each entry placed starts a Pop coroutine that
 * swells the plate and may advance the tutorial.
 */
#include "stations/tap_ingredient.h"

#include "data/my_constants.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/order_manager.h"
#include "platform/input/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "shell/tween_player.h"

using engine::EaseType;
using engine::TweenArgs;
using engine::Tweens;

TM_REGISTER(_TapIngredient)
TM_REGISTER(BakeryTapIngrident)
TM_REGISTER(BakyerTapIngrident)

namespace {
// Null both for an empty reference and for an object without the component, so callers need a
// single test.
_IngredientDetail* DetailOf(const Ref<GameObject>& go) {
    return go ? go->GetComponent<_IngredientDetail>() : nullptr;
}
}  // namespace

void _TapIngredient::Start() {
    // Scene data sets these; a dispenser that comes in a template cannot point into the scene, so it finds
    // them.
    LinkToLevel(Link::FillEmpty);
    // Entry 0 alone decides the unlock, the level and, on a tap, whether a plate is already
    // served; further entries just go along with it.
    _IngredientDetail* ingredient = Ingredient.empty() ? nullptr : DetailOf(Ingredient[0]);
    if (!ingredient) LogWarn(path() + ": _TapIngredient: Ingredient[0]: no _IngredientDetail");
    // A locked station hides itself and leaves plates, locks and the plate count untouched.
    if (ingredient && !ingredient->Unlocked()) {
        gameObject()->SetActive(false);
    } else {
        const int L = ingredient ? ingredient->Level() : 0;
        // The tutorial is offered only in the level that unlocks the ingredient.
        if (ingredient && canSendTutorialCall && tutorial &&
            ingredient->UnlockAt == MyConstants::CurrentLevel)
            tutorial->CheckPref(pref, TutorialID);
        if (!_myRenderer) _myRenderer = GetComponent<engine::SpriteRenderer>();
        if (!dont_set_image && _myRenderer) {
            // A level past the end of the list keeps the sprite the renderer already has.
            if (L < static_cast<int>(UpgradeImages.size()))
                _myRenderer->sprite = UpgradeImages[L];
            else
                LogWarn(path() + ": _TapIngredient: UpgradeImages: no sprite for level " + std::to_string(L));
        }
        // The plate count follows the plates' own definition and level, not the ingredient's.
        // Without that definition it is 0 and taps place nothing.
        _IngredientDetail* plates = holders.empty() ? nullptr : DetailOf(holders[0]);
        if (!plates) LogWarn(path() + ": _TapIngredient: holders: the first plate has no _IngredientDetail");
        Holder_DishesUnlocked = plates ? plates->DishesAt(plates->Level()) : 0;
        // The loop below indexes holders without a check of its own, so the count must not exceed
        // the list: 5 in use with 4 plates becomes 4.
        if (Holder_DishesUnlocked > static_cast<int>(holders.size())) {
            LogWarn(path() + ": _TapIngredient: holders: " + std::to_string(holders.size()) + " plates for " +
                    std::to_string(Holder_DishesUnlocked) + " in use");
            Holder_DishesUnlocked = static_cast<int>(holders.size());
        }
        for (int i = 0; i < Holder_DishesUnlocked; ++i) {
            if (holders[i]) holders[i]->SetActive(true);
            if (HolderhasLockImages && i < static_cast<int>(locks.size()) && locks[i])
                locks[i]->SetActive(false);
        }
    }
    if (auto* c = GetComponent<engine::Collider2D>()) c->SetEnabled(true);
}

void _TapIngredient::OnPointerDown(engine::PointerEventData&) {}
void _TapIngredient::OnPointerUp(engine::PointerEventData&) {
    MouseDownHoya();
}

void _TapIngredient::MouseDownHoya() {
    // The dispenser answers every tap with its tween, accepted or not.
    if (auto* player = GetComponent<TweenPlayer>()) player->PlayTween();
    if (verbose_) LogInfo("Holder_DishesUnlocked :" + std::to_string(Holder_DishesUnlocked));

    // All refusals come before tap is set, so an early return cannot leave it set and block later
    // taps.
    if (tap || GamePaused() || LevelEnded() || !TutorialAllows(pref, TutorialCount)) return;
    _IngredientDetail* ingredient = Ingredient.empty() ? nullptr : DetailOf(Ingredient[0]);
    if (!ingredient) return;

    tap = true;
    for (int i = 0; i < Holder_DishesUnlocked && i < static_cast<int>(holders.size()); ++i) {
        OrderManager* plate = holders[i] ? holders[i]->GetComponent<OrderManager>() : nullptr;
        if (!plate) {
            LogWarn(path() + ": _TapIngredient: holders[" + std::to_string(i) + "]: no OrderManager");
            continue;
        }
        if (verbose_) LogInfo(std::to_string(i) + "_:_" + (plate->isEmpty ? "True" : "False"));
        // The test is for this ingredient, not for an empty plate: a plate holding other food
        // still qualifies. If plate 0 has it and plate 1 does not, plate 1 is served and plate 2
        // is not looked at. When every plate has it, nothing is placed.
        if (plate->SearchIngredient(ingredient->Id())) continue;

        // The plate's own sorting order for what this dispenser puts on it, when the scene sets one.
        std::optional<int> order;
        if (set_order && i < static_cast<int>(sortingOrder.size())) order = sortingOrder[i];
        for (size_t j = 0; j < Ingredient.size(); ++j) {
            if (!Ingredient[j]) continue;
            Vector3 at = Ingredient[j]->transform()->localPosition;  // the copy's own, without an entry
            if (j < position.size())
                at = position[j];
            else
                LogWarn(path() + ": _TapIngredient: position: no entry " + std::to_string(j));
            plate->PlaceItem(Ingredient[j].get(), at, scale, order);
            PlaySound(&SoundController::PlayTapSound);
            StartCoroutine(Pop(plate->gameObject()));
        }
        plate->isEmpty = false;
        break;
    }
    tap = false;
}

// Swells the plate for 0.1 s, then shrinks it back in 0.02 s. The reference is tested again after
// the wait because the plate may be gone by then.
Routine _TapIngredient::Pop(Ref<GameObject> plate) {
    if (!plate) co_return;
    const TweenArgs grow = TweenArgs::Over(0.1f).Easing(EaseType::linear).RealTime();
    const TweenArgs back = TweenArgs::Over(0.02f).Easing(EaseType::linear).RealTime();
    // A dispenser without a scale of its own pops the plate around (1, 1, 1), whatever the plate's scale.
    const bool unit = scale == Vector3{};
    // With a scale set, the plate's present size is kept as the way back: 0.8 grows to 0.9 and
    // returns to 0.8.
    const Vector3 s = unit ? Vector3(1, 1, 1) : plate->transform()->localScale;
    Tweens::ScaleTo(plate.get(), unit ? Vector3(1.1f, 1.1f, 1) : Vector3(s.x + 0.1f, s.y + 0.1f, 1), grow);
    co_await WaitForSeconds(0.1f);
    if (plate) Tweens::ScaleTo(plate.get(), s, back);
    // Two entries in one tap run two of these coroutines; the flag lets only the first advance the
    // step.
    if (!tutorialchecked && TutorialActive() && TutorialIs(pref)) {
        tutorialchecked = true;
        AdvanceTutorial();
    }
}

// verbose_ is left out of the described fields: BakyerTapIngrident sets it in its constructor.
void _TapIngredient::Describe(TypeBuilder<_TapIngredient>& t) {
    t.field("holders", &_TapIngredient::holders)
        .field("locks", &_TapIngredient::locks)
        .field("Ingredient", &_TapIngredient::Ingredient)
        .field("sortingOrder", &_TapIngredient::sortingOrder)
        .field("position", &_TapIngredient::position)
        .field("scale", &_TapIngredient::scale)
        .field("UpgradeImages", &_TapIngredient::UpgradeImages)
        .field("tutorialchecked", &_TapIngredient::tutorialchecked)
        .field("pref", &_TapIngredient::pref)
        .field("TutorialID", &_TapIngredient::TutorialID)
        .field("TutorialCount", &_TapIngredient::TutorialCount)
        .field("canSendTutorialCall", &_TapIngredient::canSendTutorialCall)
        .field("HolderhasLockImages", &_TapIngredient::HolderhasLockImages)
        .field("dont_set_image", &_TapIngredient::dont_set_image)
        .field("set_order", &_TapIngredient::set_order)
        .field("_gameManager", &_TapIngredient::_gameManager)
        .field("tutorial", &_TapIngredient::tutorial)
        .field("tap", &_TapIngredient::tap)
        .field("Holder_DishesUnlocked", &_TapIngredient::Holder_DishesUnlocked)
        .field("_myRenderer", &_TapIngredient::_myRenderer)
        .method("MouseDownHoya", &_TapIngredient::MouseDownHoya);
}
