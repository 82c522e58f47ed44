/*
 * Turns taps on toppings into items on plates, and keeps the stock of the container that a boiler
 * refills. A tap goes through MousedownHoya to one of two virtual drop methods, then to Drop,
 * which asks Refuses about the plates in order and places the item on the first that passes. The
 * container overrides the drop methods to take a serving off its stock after a successful
 * placement. The boiler runs as a coroutine that ends by calling the container's Add. Level links
 * and initialpos must be set before a drop, either at the start or at the first tap.
 */
#include "stations/topping.h"

#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/order_manager.h"
#include "platform/render/sprite_renderer.h"
#include "shell/tween_player.h"
#include "stations/station_parts.h"

using stationparts::Advance;
using stationparts::Fill;
using stationparts::Show;

TM_REGISTER(_Topping)
TM_REGISTER(FruitToppings)
TM_REGISTER(_Container)
TM_REGISTER(_Boiler)

namespace {
// A null item counts as not held, so a required item that is missing from the scene data makes its
// rule refuse the plate.
bool Holds(const OrderManager& plate, const Ref<_IngredientDetail>& item) {
    return item && plate.SearchIngredient(item->Id());
}
// An empty list gives false, as do null entries.
bool HoldsAny(const OrderManager& plate, const std::vector<Ref<_IngredientDetail>>& items) {
    for (const auto& i : items)
        if (Holds(plate, i)) return true;
    return false;
}
// The art sits on the parent object; a component at the root of the scene stands for its own art.
GameObject* StationArt(Component& c) {
    Transform* p = c.transform()->parent();
    return p ? p->gameObject() : c.gameObject();
}
}  // namespace

// Null covers both a missing prefabObj and one without a definition, so callers test one result.
_IngredientDetail* _Topping::Item() const {
    return prefabObj ? prefabObj->GetComponent<_IngredientDetail>() : nullptr;
}

void _Topping::Start() {
    StartTopping(true);
}

void _Topping::StartTopping(bool setParentSprite) {
    LinkToLevel(Link::Replace);
    _IngredientDetail* item = Item();
    if (!item)
        LogWarn(path() + ": " + type().name + ": prefabObj: no _IngredientDetail; a tap places nothing");
    // The item's level doubles as the index into UpgradeImages below; without an item it is 0, the
    // first image.
    upgradeCount = item ? item->Level() : 0;
    ArmTutorial(CanSendTutorialCall, Pref, tutorialId, item);
    ApplyUnlockRule(StationArt(*this), item, "prefabObj");
    initialpos = transform()->localPosition;
    // Keeps LinkAtFirstUse from linking again and recording a new initialpos at the first tap.
    started_ = true;
    if (setParentSprite && !dontChangeParent)
        if (Transform* p = transform()->parent())
            if (auto* art = p->gameObject()->GetComponent<engine::SpriteRenderer>())
                if (engine::Sprite* s = stationparts::At(UpgradeImages, upgradeCount, *this, "UpgradeImages"))
                    art->sprite = *s;
    // The scene data must give the items of every rule it switches on.
    auto need = [&](bool flag, const Ref<_IngredientDetail>& ruleItem, const char* field) {
        if (flag && !ruleItem) LogWarn(path() + ": " + field + " is missing; the rule refuses every plate");
    };
    need(hasCompulsaryItem || hasCompulsaryItem_2 || This_Is_Has_Careem, compulsaryItem, "compulsaryItem");
    need(hasCompulsaryItem_2, compulsaryItem_2, "compulsaryItem_2");
    // One cream item satisfies the rule, so the warning is due when all three are absent.
    need(This_Is_Has_Careem && !CareemTwo && !CareemThree, CareemOne, "CareemOne");
    need(hasEnemyItem && !MORE_THAN_ONE_ENEMY, EnemyItem, "EnemyItem");
}

// Without this, a topping whose Start is empty would be moved by its first drop to an initialpos
// that was never recorded. Later calls return at once.
void _Topping::LinkAtFirstUse() {
    if (started_) return;
    LinkToLevel(Link::FillEmpty);
    initialpos = transform()->localPosition;
    started_ = true;
}

void _Topping::OnPointerUp(engine::PointerEventData&) {}
void _Topping::OnPointerDown(engine::PointerEventData&) {
    MousedownHoya();
}

// ontap is set just before the drop and cleared by it, so it is true only while the drop runs. The
// drop methods are virtual: on a _Container these calls reach the overrides that use a serving.
void _Topping::MousedownHoya() {
    LinkAtFirstUse();
    if (!GamePaused() && !endtap && !ontap && !LevelEnded() && TutorialAllows(Pref, TutorialCount)) {
        ontap = true;
        if (MORE_THAN_ONE_ENEMY)
            OnMouseUpp_NEW();
        else
            OnMouseUpp();
    }
    // The topping answers every tap with its tween, accepted or not.
    TweenPlayer* own = GetComponent<TweenPlayer>();
    // The parent search below may come back with this same player; comparing it with own avoids
    // playing one tween twice.
    if (own) own->PlayTween();
    if (Find_TweenPlayer_parent)
        if (TweenPlayer* nearest = GetComponentInParent<TweenPlayer>(); nearest && nearest != own)
            nearest->PlayTween();
}

// The tests run in order and the first that fails refuses the plate. A topping without an item
// refuses every plate, so Drop never gets as far as PlaceItem for it.
bool _Topping::Refuses(const OrderManager& plate, bool listRules) const {
    const _IngredientDetail* item = Item();
    if (!item || plate.SearchIngredient(item->Id())) return true;
    if (hasCompulsaryItem && !Holds(plate, compulsaryItem)) return true;
    // The list drop is decided here: of the required items it checks compulsaryItem alone, and the
    // rules below apply to the rule drop.
    if (listRules) return hasEnemyItem && HoldsAny(plate, EnemyItems);
    if (hasEnemyItem && Holds(plate, EnemyItem)) return true;
    // BakeryCakesEnemy has an effect only together with hasEnemyItem.
    if (hasEnemyItem && BakeryCakesEnemy && HoldsAny(plate, EnemyItems)) return true;
    if (hasCompulsaryItem_2 && (!Holds(plate, compulsaryItem) || !Holds(plate, compulsaryItem_2)))
        return true;
    // Null cream items simply don't count. With just CareemOne set, a plate holding compulsaryItem
    // and CareemOne passes, and one holding compulsaryItem alone is refused.
    if (This_Is_Has_Careem &&
        (!Holds(plate, compulsaryItem) ||
         !(Holds(plate, CareemOne) || Holds(plate, CareemTwo) || Holds(plate, CareemThree))))
        return true;
    return false;
}

// Places at most one item per call. If plate 0 is inactive and plate 1 already holds the item,
// plate 2 gets it; if none accepts, nothing changes and the result is false.
bool _Topping::Drop(bool listRules) {
    for (const Ref<OrderManager>& ref : bin) {
        OrderManager* plate = ref.get();
        if (!plate || !plate->gameObject()->activeInHierarchy() || Refuses(*plate, listRules)) continue;
        plate->PlaceItem(prefabObj.get(), pos, scaleObj);
        if (!listRules)
            if (auto* tp = plate->GetComponent<TweenPlayer>()) tp->PlayTween();
        // The tutorial moves on only after a placement, so a refused tap leaves its step waiting.
        if (TutorialActive() && TutorialAt(Pref, TutorialCount)) AdvanceTutorial();
        transform()->localPosition = initialpos;
        return true;
    }
    return false;
}

// Both flags are cleared whether or not an item was placed. A call made while endtap is set
// therefore places nothing, but lets the next tap through.
int _Topping::OnMouseUpp() {
    const bool placed = ontap && !endtap && !GamePaused() && Drop(false);
    ontap = endtap = false;
    return placed ? 1 : 0;
}

int _Topping::OnMouseUpp_NEW() {
    // It says when it placed an item, so a container on the list drop uses up its serving.
    const bool placed = ontap && !endtap && !GamePaused() && Drop(true);
    ontap = endtap = false;
    return placed ? 1 : 0;
}

void _Topping::Describe(TypeBuilder<_Topping>& t) {
    using T = _Topping;
    // The drop methods are virtual, so a call through these member pointers on a _Container still
    // runs its override and uses a serving.
    t.field("ontap", &T::ontap)
        .field("endtap", &T::endtap)
        .field("initialpos", &T::initialpos)
        .field("_gameManager", &T::_gameManager)
        .field("scale", &T::scale)
        .field("scaled", &T::scaled)
        .field("scaledObj", &T::scaledObj)
        .field("upgradeCount", &T::upgradeCount)
        .field("bin", &T::bin)
        .field("pos", &T::pos)
        .field("scaleObj", &T::scaleObj)
        .field("prefabObj", &T::prefabObj)
        .field("Pref", &T::Pref)
        .field("tutorialId", &T::tutorialId)
        .field("TutorialCount", &T::TutorialCount)
        .field("tutorial", &T::tutorial)
        .field("CanSendTutorialCall", &T::CanSendTutorialCall)
        .field("hasCompulsaryItem", &T::hasCompulsaryItem)
        .field("hasCompulsaryItem_2", &T::hasCompulsaryItem_2)
        .field("This_Is_Has_Careem", &T::This_Is_Has_Careem)
        .field("hasEnemyItem", &T::hasEnemyItem)
        .field("BakeryCakesEnemy", &T::BakeryCakesEnemy)
        .field("MORE_THAN_ONE_ENEMY", &T::MORE_THAN_ONE_ENEMY)
        .field("dontChangeParent", &T::dontChangeParent)
        .field("EnemyItems", &T::EnemyItems)
        .field("compulsaryItem", &T::compulsaryItem)
        .field("compulsaryItem_2", &T::compulsaryItem_2)
        .field("CareemOne", &T::CareemOne)
        .field("CareemTwo", &T::CareemTwo)
        .field("CareemThree", &T::CareemThree)
        .field("EnemyItem", &T::EnemyItem)
        .field("UpgradeImages", &T::UpgradeImages)
        .field("Find_TweenPlayer_parent", &T::Find_TweenPlayer_parent)
        .method("MousedownHoya", &T::MousedownHoya)
        .method("OnMouseUpp", &T::OnMouseUpp)
        .method("OnMouseUpp_NEW", &T::OnMouseUpp_NEW);
}

// ---- the serving container ----

void _Container::Start() {
    // Repeats the steps of StartTopping rather than calling it, because the container leaves its
    // parent's sprite alone and has a capacity to read.
    LinkToLevel(Link::Replace);
    _IngredientDetail* item = Item();
    if (!item) LogWarn(path() + ": _Container: prefabObj: no _IngredientDetail; a tap places nothing");
    upgradeCount = item ? item->Level() : 0;
    // Capacity follows the level of the container's own definition, while upgradeCount follows
    // that of the item it serves.
    if (RefIng)
        Capacity = RefIng->DishesAt(RefIng->Level());
    else
        LogWarn(path() + ": _Container: RefIng is missing; the container holds nothing when refilled");
    ArmTutorial(CanSendTutorialCall, Pref, tutorialId, item);
    ApplyUnlockRule(StationArt(*this), item, "prefabObj");
    initialpos = transform()->localPosition;
    started_ = true;
    // CurrentStorage is not filled here; the picture shows whatever stock the container starts
    // with.
    ShowStock();
}

void _Container::OnPointerDown(engine::PointerEventData&) {
    ContainerTap();
}
void _Container::OnMouseDown() {
    ContainerTap();
}

void _Container::ContainerTap() {
    // Without this check a press that reaches both handlers could place two items and use two
    // servings. The frame is recorded before the stock is looked at, so a tap on an empty
    // container counts too.
    if (tappedFrame_ == Time::frameCount) return;
    tappedFrame_ = Time::frameCount;
    // An empty container skips MousedownHoya altogether, so it doesn't play the tap tween either.
    if (CurrentStorage > 0) MousedownHoya();
}

int _Container::OnMouseUpp() {
    // The qualified call runs the base drop; an unqualified one would call this override again
    // without end.
    return UseServing(_Topping::OnMouseUpp());
}
int _Container::OnMouseUpp_NEW() {
    return UseServing(_Topping::OnMouseUpp_NEW());
}

// A refused tap costs nothing. The result is passed on unchanged, so callers see the same 1 or 0
// as from a plain topping.
int _Container::UseServing(int placed) {
    if (placed) {
        CurrentStorage -= 1;
        ShowStock();
    }
    return placed;
}

void _Container::ShowStock() {
    if (!Noodles) return;
    if (CurrentStorage <= 0) {
        Noodles->sprite = {};
        return;
    }
    // stages starts at one serving: 3 left shows stages[2] and 1 left shows stages[0]. When no
    // sprite is found the previous one stays.
    if (engine::Sprite* s = stationparts::At(stages, CurrentStorage - 1, *this, "stages"))
        Noodles->sprite = *s;
}

// Sets the stock to Capacity instead of adding to it: with a capacity of 4 and 1 serving left, the
// result is 4, not 5.
bool _Container::Add() {
    if (CurrentStorage >= Capacity) return false;
    CurrentStorage = Capacity;
    ShowStock();
    return true;
}

void _Container::Describe(TypeBuilder<_Container>& t) {
    t.field("Capacity", &_Container::Capacity)
        .field("CurrentStorage", &_Container::CurrentStorage)
        .field("Noodles", &_Container::Noodles)
        .field("stages", &_Container::stages)
        .field("RefIng", &_Container::RefIng)
        .method("Add", &_Container::Add);
}

// ---- the boiler ----

void _Boiler::Start() {
    // Scene data links the boiler; one placed by a template finds the level's.
    LinkToLevel(Link::FillEmpty);
    _IngredientDetail* own = GetComponent<_IngredientDetail>();
    ApplyUnlockRule(gameObject(), own, "_IngredientDetail");
    // Read once, so a boil uses the level the boiler had at its start.
    totalCookingTime = own ? own->TimerAt(own->Level()) : 0;
}

void _Boiler::OnMouseDown() {
    if (GamePaused() || _isCooking || LevelEnded() || !TutorialAllows(Pref, tutorialCount)) return;
    // Set before the coroutine starts, so further taps can't start a second boil on the same bar.
    _isCooking = true;
    StartCoroutine(Boil());
    PlaySound(&SoundController::playCookingSound);
}

Routine _Boiler::Boil() {
    Show(timer.get(), true);
    float t = 0;
    Fill(greenBar.get(), 0);
    StartCookingFunctionality();
    while (t < 1) {
        // The loop keeps yielding during a pause but t stands still, so the bar resumes where it
        // stopped.
        if (!GamePaused()) t = Advance(t, Time::deltaTime, static_cast<float>(totalCookingTime));
        // The last step can carry t past 1; the bar is capped at full.
        Fill(greenBar.get(), std::min(t, 1.f));
        co_await NextFrame();
    }
    if (!Container) {
        LogWarn(path() + ": _Boiler: Container is missing; the boil fills nothing");
        Show(timer.get(), false);
        // Lets the boiler be tapped again, since on this path it is not destroyed.
        _isCooking = false;
        co_return;
    }
    // A container still full refuses; the boiler stays done, bar full, until it takes the refill.
    while (Container && !Container->Add()) co_await NextFrame();
    // The lines after this still read the boiler's members. No co_await stands between, so they
    // run in the same resume of the coroutine; a wait added here would break that.
    engine::Destroy(gameObject());
    if (TutorialIs(Pref)) AdvanceTutorial();
    Show(timer.get(), false);
}

void _Boiler::Describe(TypeBuilder<_Boiler>& t) {
    t.field("Container", &_Boiler::Container)
        .field("_gameManager", &_Boiler::_gameManager)
        .field("tutorial", &_Boiler::tutorial)
        .field("Pref", &_Boiler::Pref)
        .field("tutorialCount", &_Boiler::tutorialCount)
        .field("timer", &_Boiler::timer)
        .field("greenBar", &_Boiler::greenBar)
        .method("StartCookingFunctionality", &_Boiler::StartCookingFunctionality)
        .method("Boil", &_Boiler::Boil);
}
