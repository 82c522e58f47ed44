/*
 * Moves bakery items from counter tray to oven to plate, and animates them on their way out.
 * AddIngredient puts a batter's look on the carrier and hides the batter's own sprite until
 * cooked() shows it again. A press goes to the base class first; only a holder that is still
 * filled and not serving goes on to HandOver, which fills the first free holder in bins and
 * empties this one. The item list, the items' parent and both isEmpty flags change together there,
 * because FreeBin picks a receiver by isEmpty.
 */
#include "kitchen/bakery_order_manager.h"

#include "data/my_constants.h"
#include "kitchen/bakery_game_manager.h"
#include "kitchen/game_manager.h"
#include "kitchen/ingredient_detail.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "shell/tween_player.h"

using engine::EaseType;
using engine::SpriteMaskInteraction;
using engine::SpriteRenderer;
using engine::TweenArgs;
using engine::Tweens;

TM_REGISTER(BakeryOrderManager)

namespace {
// The item and each of its children drawn inside the oven's mask, or freely.
void SetMasked(_IngredientDetail* item, bool masked) {
    if (!item) return;
    for (SpriteRenderer* r : item->gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
        r->maskInteraction = masked ? SpriteMaskInteraction::VisibleInsideMask : SpriteMaskInteraction::None;
}

void RaiseOrder(GameObject* go, int by) {
    // Adds to the order instead of setting it, so pieces raised by the same amount keep their
    // layering among themselves. Null objects and objects without a renderer are skipped.
    if (auto* r = go ? go->GetComponent<engine::Renderer>() : nullptr) r->sortingOrder += by;
}

bool IsBatter(int id) {
    return id == BakeryOrderManager::kVanillaBatter || id == BakeryOrderManager::kChocolateBatter ||
           id == BakeryOrderManager::kLemonBatter;
}

void ShowOwnSprite(_IngredientDetail* item, bool on) {
    if (auto* r = item ? item->GetComponent<SpriteRenderer>() : nullptr) r->SetEnabled(on);
}
}  // namespace

void BakeryOrderManager::Start() {
    LinkToLevel(Link::FillEmpty);
    _bakerygameManager = engine::FindObjectOfType<BakeryGameManager>();
    // Taken at rest, before Fly shrinks this holder or FlyOnServe moves it.
    initialpos = transform()->localPosition;
    oldscale = transform()->localScale;
    if (BakeryNewProcess) UnlockCakePostions();
}

void BakeryOrderManager::Update() {
    StepDoubleTap(kTapReset);
}

Transform* BakeryOrderManager::Carrier() const {
    return transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
}

void BakeryOrderManager::UnlockCakePostions() {
    _IngredientDetail* detail = nullptr;
    if (!bins.empty() && bins[0]) detail = bins[0]->GetComponent<_IngredientDetail>();
    if (!detail) {
        LogWarn(path() + ": BakeryOrderManager: the first bin carries no _IngredientDetail; no bin opens");
        return;
    }
    int n = detail->DishesAt(detail->Level());
    if (n > static_cast<int>(bins.size())) {
        LogWarn(path() + ": BakeryOrderManager: " + std::to_string(n) + " dishes at level " +
                std::to_string(detail->Level()) + " but " + std::to_string(bins.size()) +
                " bins; the bins there are open");
        // Clamped so the loop below cannot index past the list: 4 dishes with 3 bins opens bins 0
        // to 2 and records 3 as unlocked.
        n = static_cast<int>(bins.size());
    }
    Holder_DishesUnlocked = n;
    for (int i = 0; i < n; ++i) {
        auto k = static_cast<size_t>(i);
        // FreeBin skips holders that are inactive in the hierarchy, so activating a bin is what
        // lets it receive items.
        if (bins[k]) bins[k]->gameObject()->SetActive(true);
        if (!HolderhasLockImages) continue;
        if (k < lockobjects.size() && lockobjects[k])
            lockobjects[k]->SetActive(false);
        else
            LogWarn(path() + ": BakeryOrderManager: no lock picture " + std::to_string(i) + " to hide");
    }
}

const engine::Sprite* BakeryOrderManager::UncookedLook(int id) const {
    // The caller must have checked IsBatter first: any id other than vanilla or chocolate is
    // treated as lemon here.
    const std::vector<engine::Sprite>& looks = id == kVanillaBatter     ? uncookedV
                                               : id == kChocolateBatter ? uncookedC
                                                                        : uncookedL;
    const char* name = id == kVanillaBatter     ? "uncookedV"
                       : id == kChocolateBatter ? "uncookedC"
                                                : "uncookedL";
    const int level = MyConstants::IngredientCount[kCakeTin];
    if (level < 0 || level >= static_cast<int>(looks.size())) {
        LogWarn(path() + ": BakeryOrderManager: " + name + " has no sprite for cake tin level " +
                std::to_string(level) + "; the batter keeps its own look");
        return nullptr;
    }
    // Points into this holder's own list, so it holds only while that list is unchanged;
    // AddIngredient copies the sprite at once.
    return &looks[static_cast<size_t>(level)];
}

void BakeryOrderManager::AddIngredient(_IngredientDetail* ingredient) {
    if (!ingredient) return;
    Transform* carrier = Carrier();
    if (IsBatter(ingredient->Id())) {
        const engine::Sprite* look = UncookedLook(ingredient->Id());
        auto* r = carrier ? carrier->gameObject()->GetComponent<SpriteRenderer>() : nullptr;
        // Both the look and a carrier renderer are needed before the batter's own sprite is
        // hidden; with either one missing, hiding it would leave nothing of the batter to see.
        if (look && r) {
            ShowOwnSprite(ingredient, false);
            r->sprite = *look;
            r->SetEnabled(true);
        }
    }
    isEmpty = false;
    OrderManager::AddIngredient(ingredient);
    if (carrier)
        ingredient->transform()->SetParent(carrier, true);
    else
        LogWarn(path() + ": BakeryOrderManager: no carrier child; the item stays on the holder");
}

void BakeryOrderManager::OnMouseUpp() {
    OrderManager::OnMouseUpp();
    // The base press has had its chance to serve by now. A holder that is empty or already serving
    // has nothing to hand over.
    if (isEmpty || serving) return;
    if (!isOven) {
        // A counter tray gives its cake away only with at least two entries, not yet cooked and
        // without the item that marks a baked cake. A batter alone is one entry and stays; a
        // second entry lets it go. An oven skips these tests.
        if ((OvenObj && SearchIngredient(OvenObj->Id())) || Ingredients.size() < 2 || isCooked) return;
    }
    // HandOver runs first, so the tutorial moves on only when the items really moved.
    if (HandOver() && TutorialActive()) AdvanceTutorial();
}

OrderManager* BakeryOrderManager::FreeBin() const {
    // The order of the list is the priority: with bins 0 and 2 free, bin 0 is taken.
    for (const Ref<OrderManager>& b : bins)
        if (b && b->isEmpty && b->gameObject()->activeInHierarchy()) return b.get();
    return nullptr;
}

bool BakeryOrderManager::HandOver() {
    OrderManager* to = FreeBin();
    if (!to) return false;
    Transform* from = Carrier();
    Transform* into = to->transform()->childCount() > 0 ? to->transform()->GetChild(0) : nullptr;
    // Checked before the first item moves, so a failed hand-over leaves both holders as they were.
    if (!into) {
        LogWarn(to->path() + ": BakeryOrderManager: the receiver has no carrier child; nothing moves");
        return false;
    }
    const BakeryOvenState* oven = isOven ? GetComponentInParent<BakeryOvenState>() : nullptr;
    // False for a counter tray, whose oven pointer stays null, so the burnt size applies only to
    // items leaving an oven.
    const bool burntSize = oven && oven->UsesBurnSize() && oven->BatchBurnt();
    for (size_t i = 0; i < Ingredients.size(); ++i) {
        _IngredientDetail* item = Ingredients[i].get();
        if (!item) continue;
        to->Ingredients.emplace_back(item);
        item->transform()->SetParent(into, false);
        if (!isOven) {
            SetMasked(item, true);
            if (i == 0) item->transform()->localScale = CakeSizeInOven;
            continue;
        }
        SetMasked(item, false);
        GameObject* go = item->gameObject();
        Tweens::ScaleTo(go, Vector3::zero(), TweenArgs::Over(0.01f).Easing(EaseType::linear).Local());
        Tweens::ScaleTo(go, CakeSizeInPlate, TweenArgs::Over(0.2f).Easing(EaseType::spring).Local());
        // Only the last entry takes the burnt size: with three items that is index 2, while 0 and
        // 1 get the normal plate size.
        if (burntSize && i + 1 == Ingredients.size()) {
            Tweens::ScaleTo(go, CakeSizeInPlate_IfBurned,
                            TweenArgs::Over(0.2f).Easing(EaseType::spring).Local());
            item->transform()->localScale = CakeSizeInPlate_IfBurned;
        } else {
            item->transform()->localScale = CakeSizeInPlate;
        }
        if (auto* tp = to->GetComponent<TweenPlayer>()) tp->PlayTween();
    }
    // The carrier's look goes with the cake; this holder's carrier is bare and stays for the next one.
    if (from) {
        auto* src = from->gameObject()->GetComponent<SpriteRenderer>();
        auto* dst = into->gameObject()->GetComponent<SpriteRenderer>();
        if (src && dst) {
            dst->sprite = src->sprite;
            dst->SetEnabled(src->enabled());
            dst->maskInteraction = src->maskInteraction;
        }
        into->localScale = from->localScale;
        // Cleared only after the copy above; otherwise the receiver would get an empty sprite.
        if (src) src->sprite = {};
    }
    // The offset comes from the giver's own pos, not from the receiver, so each giver decides
    // where its receivers' carriers sit.
    into->localPosition = pos;
    // The receiver already lists the items, so this drops only the giver's references. Setting the
    // receiver's isEmpty to false then keeps FreeBin from choosing it again while it is filled.
    Ingredients.clear();
    isEmpty = true;
    to->isEmpty = false;
    return true;
}

void BakeryOrderManager::cooked() {
    for (size_t i = 0; i < Ingredients.size(); ++i) {
        _IngredientDetail* item = Ingredients[i].get();
        if (!item) continue;
        // Undoes the hiding done in AddIngredient; the hand-over into the oven leaves the item's
        // own sprite switched off until here.
        if (IsBatter(item->Id())) ShowOwnSprite(item, true);
        if (i == 0) item->transform()->localScale = CakeCookedSizeInOven;
    }
    isCooked = true;
}

void BakeryOrderManager::GotoBin() {
    if (TutorialActive() || isEmpty || serving || binning) return;
    // The items leave the oven's mask before the base class bins them; still masked, they would
    // vanish outside its area.
    if (isOven)
        for (auto& i : Ingredients) SetMasked(i.get(), false);
    OrderManager::GotoBin();
}

void BakeryOrderManager::Fly() {
    for (auto& i : Ingredients) {
        if (!i) continue;
        // For a cake or an oven the item's direct children are raised and the item itself keeps
        // its order; otherwise only the item is raised. A child at order 5 goes to 305, a plain
        // item at 5 to 105.
        if (iscake || isOven) {
            for (Transform* c : i->transform()->children()) RaiseOrder(c->gameObject(), 300);
        } else {
            RaiseOrder(i->gameObject(), 100);
        }
    }
    // The shrink waits 0.2 s and takes 0.1 s, so it ends 0.3 s after the call, as long as the path
    // in FlyOnServe takes.
    Tweens::ScaleTo(gameObject(), Vector3(0.8f, 0.8f, 0.8f),
                    TweenArgs::Over(0.1f).Delay(0.2f).Easing(EaseType::easeOutQuint).Local());
}

void BakeryOrderManager::FlyOnServe(int id) {
    if (isOven)
        for (auto& i : Ingredients) SetMasked(i.get(), false);
    const std::optional<Vector3> customer = ServedCustomerAt(id);
    // Without a customer position there is no path to fly, so the holder stays where it is, though
    // an oven's items are already unmasked.
    if (!customer) return;
    Vector3 h = transform()->position();
    Vector3 c = *customer;
    // The middle point lies halfway across to the end point and 2 units above the straight line,
    // which makes the arc. From (0, 0) to a customer at (4, 2) the end is (2.7, 4) and the middle
    // (1.35, 4), where the straight line would pass at height 2.
    Vector3 mid((h.x + c.x - 1.3f) / 2, 3 + (h.y + c.y) / 2, 1);
    Vector3 end(c.x - 1.3f, c.y + 2, 1);
    Tweens::MoveToPath(gameObject(), {h, mid, end}, TweenArgs::Over(0.3f).Easing(EaseType::linear));
}

void BakeryOrderManager::EmptyList() {
    ResetToEmpty();
    // The batter's look leaves with the cake.
    if (Transform* carrier = Carrier())
        if (auto* r = carrier->gameObject()->GetComponent<SpriteRenderer>()) r->sprite = {};
}

void BakeryOrderManager::Describe(TypeBuilder<BakeryOrderManager>& t) {
    using B = BakeryOrderManager;
    t.field("bins", &B::bins)
        .field("pos", &B::pos)
        .field("CakeSizeInOven", &B::CakeSizeInOven)
        .field("CakeCookedSizeInOven", &B::CakeCookedSizeInOven)
        .field("CakeSizeInPlate", &B::CakeSizeInPlate)
        .field("CakeSizeInPlate_IfBurned", &B::CakeSizeInPlate_IfBurned)
        .field("isOven", &B::isOven)
        .field("iscake", &B::iscake)
        .field("isCooked", &B::isCooked)
        .field("uncookedV", &B::uncookedV)
        .field("uncookedC", &B::uncookedC)
        .field("uncookedL", &B::uncookedL)
        .field("cookedV", &B::cookedV)
        .field("cookedC", &B::cookedC)
        .field("cookedL", &B::cookedL)
        .field("OvenObj", &B::OvenObj)
        .field("_bakerygameManager", &B::_bakerygameManager)
        .field("Ingredient", &B::Ingredient)
        .field("BakeryNewProcess", &B::BakeryNewProcess)
        .field("HolderhasLockImages", &B::HolderhasLockImages)
        .field("lockobjects", &B::lockobjects)
        .field("setBurnCakeSizeInOven", &B::setBurnCakeSizeInOven)
        .field("Holder_DishesUnlocked", &B::Holder_DishesUnlocked)
        .method("cooked", &B::cooked)
        .method("UnlockCakePostions", &B::UnlockCakePostions);
}
