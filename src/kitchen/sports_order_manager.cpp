/*
 * Handles the input, copying, refilling and serving of one holder on top of OrderManager. A
 * release first tries to put a copy of the holder's compulsory item on a plate, and the base
 * handling runs only when no plate took it. A successful copy empties the holder through
 * EmptyList, which can free the slot it stands in and then spawn a replacement item. The serving
 * hooks add the sales count and start the flight.
 */
#include "kitchen/sports_order_manager.h"

#include "data/data_controller.h"
#include "kitchen/holder_script.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/sports_game_manager.h"
#include "platform/anim/animation.h"
#include "platform/tween/ease.h"

TM_REGISTER(SportsOrderManager)

void SportsOrderManager::Start() {
    LinkToLevel(Link::FillEmpty);
    // A manager that is already linked is kept; the scene is searched only when the field is null.
    if (!_sportsGameMananger) _sportsGameMananger = engine::FindObjectOfType<SportsGameManager>();
    initialpos = transform()->localPosition;
    oldscale = transform()->localScale;
}

void SportsOrderManager::Update() {
    StepDoubleTap();
}

int SportsOrderManager::MousedownHoya() {
    // The isPlaying check lets a running animation finish, so quick repeated presses do not
    // restart it.
    if (hasAnimation && clip && !clip->isPlaying()) clip->Play();
    return OrderManager::MousedownHoya();
}

bool SportsOrderManager::CopyOntoPlate() {
    if (isEmpty || bins.empty()) return false;
    if (!CompulsryItem) {
        LogWarn(path() + ": SportsOrderManager: bins without a CompulsryItem; nothing is copied");
        return false;
    }
    for (const Ref<OrderManager>& ref : bins) {
        OrderManager* plate = ref.get();
        // The null test comes first because the other tests call through the pointer. A plate that
        // already holds this item's id, is inactive or is still empty is passed over, so a copy
        // lands only on a plate that has something on it.
        if (!plate || plate->SearchIngredient(CompulsryItem->Id()) ||
            !plate->gameObject()->activeInHierarchy() || plate->isEmpty)
            continue;
        if (IsIceCream)
            plate->PlaceItem(CompulsryItem->gameObject(), Vector3(0.25f, 0.35f, 0), Vector3::one());
        else
            plate->PlaceItem(CompulsryItem->gameObject(), Vector3::zero(), Vector3(0.5f, 0.5f, 0.5f));
        if (TutorialActive()) AdvanceTutorial();
        // Emptying comes after the placing, which still reads CompulsryItem. Returning here limits
        // one release to one plate.
        EmptyList();
        return true;
    }
    return false;
}

void SportsOrderManager::OnMouseUpp() {
    if (CopyOntoPlate()) return;
    OrderManager::OnMouseUpp();
}

void SportsOrderManager::EmptyList() {
    if (detachParentOnEmpty)
        if (Transform* p = transform()->parent()) {
            // The slot is reached through the parent, so it must be marked free before the holder
            // detaches. A parent without a HolderScript is just left.
            if (auto* slot = p->GetComponent<HolderScript>()) slot->isFull = false;
            transform()->SetParent(nullptr, false);
        }
    ResetToEmpty();
    // The refill follows the reset so that the new item is added to a holder already cleared.
    if (isOtherItems) GenerateObj();
}

void SportsOrderManager::GenerateObj() {
    if (!otheritem) {
        LogWarn(path() + ": SportsOrderManager: isOtherItems without an otheritem; it stays empty");
        return;
    }
    GameObject* item = engine::Instantiate(otheritem.get(), transform());
    item->transform()->localPosition = pos;
    item->transform()->localScale = Vector3(0.5f, 0.5f, 0.5f);
    // The item goes straight into Ingredients and not through AddIngredient, so no hop starts for
    // it.
    Ingredients.emplace_back(item->GetComponent<_IngredientDetail>());
}

void SportsOrderManager::OnServingExtraWork() {
    if (!isMerchandise) return;
    SportsGameplayDataManager* stats = SportsGameplayDataManager::_sportsGameManager.get();
    if (!stats) {
        LogWarn(path() + ": no sports statistics in the scene; the merchandise is not counted");
        return;
    }
    stats->count1 += 1;
    // Saved with each sale, so the count does not depend on a later save.
    stats->SaveDetails();
}

void SportsOrderManager::FlyOnServe(int id) {
    if (isShirt && clip) clip->Play();
    ServeFlight(id, OrOne(scale_on_Serve), 2.0f, 1, engine::EaseType::linear);
}

void SportsOrderManager::AddIngredient(_IngredientDetail* ingredient) {
    isEmpty = false;
    OrderManager::AddIngredient(ingredient);
    StartCoroutine(Anim2(ingredient));
}

// Takes a Ref by value and hands it on to Hop, so the routine works with its own reference and not
// the caller's raw pointer.
Routine SportsOrderManager::Anim2(Ref<_IngredientDetail> item) {
    return Hop(std::move(item), false);
}

void SportsOrderManager::Describe(TypeBuilder<SportsOrderManager>& t) {
    using S = SportsOrderManager;
    t.field("hasOwnIngImage", &S::hasOwnIngImage)
        .field("hasAnimation", &S::hasAnimation)
        .field("extraImgs", &S::extraImgs)
        .field("bins", &S::bins)
        .field("extraImgId", &S::extraImgId)
        .field("isOtherItems", &S::isOtherItems)
        .field("Ingredient", &S::Ingredient)
        .field("otheritem", &S::otheritem)
        .field("detachParentOnEmpty", &S::detachParentOnEmpty)
        .field("isMerchandise", &S::isMerchandise)
        .field("isShirt", &S::isShirt)
        .field("clip", &S::clip)
        .field("pos", &S::pos)
        .field("scale_on_Serve", &S::scale_on_Serve)
        .field("IsIceCream", &S::IsIceCream)
        .field("_sportsGameMananger", &S::_sportsGameMananger)
        .method("GenerateObj", &S::GenerateObj);
}
