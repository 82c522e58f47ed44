/*
 * Turns a tap on a plate into one of two outcomes: a flight to the first seated customer whose
 * order matches, or, on a second quick tap, a flight to the bin with a penalty. Both paths lift
 * the plate with Fly and queue EmptyList and SetOrder 0.4 s later, which clear the items and
 * restore the resting state. The serving, binning and beginDrag flags keep taps out meanwhile, so
 * each path must end with its flags cleared. The code after the plate passes presses on a shared
 * touch area to one plate, and lets a movable item change holders.
 */
#include "kitchen/order_manager.h"

#include <algorithm>

#include "data/my_constants.h"
#include "data/task_manager.h"
#include "kitchen/customer_order_controller.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "kitchen/ingredient_detail.h"
#include "platform/core/renderer.h"
#include "platform/input/layers.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"

using engine::EaseType;
using engine::TweenArgs;
using engine::Tweens;

namespace {
// The change is relative, so sprites keep their layering among themselves: orders 3 and 4 become
// 103 and 104.
void RaiseOrder(GameObject* go, int by) {
    if (!go) return;
    if (auto* r = go->GetComponent<engine::Renderer>()) r->sortingOrder += by;
}
}  // namespace

void OrderManager::OnPointerDown(engine::PointerEventData&) {
    MousedownHoya();
}
void OrderManager::OnPointerUp(engine::PointerEventData&) {}

// The serve runs on the press itself, and the release handler stays empty. The result is 0 on
// every path, so it tells a caller nothing about whether the tap was accepted.
int OrderManager::MousedownHoya() {
    // A plate on its way to a customer or to the bin takes no tap: its items would be served twice.
    if (GamePaused() || beginDrag || serving || binning || LevelEnded()) return 0;
    // A plate still lacking its compulsory item refuses the tap before it is counted, so such taps
    // cannot add up to a double tap either.
    if (hasCompulsaryItem && (!CompulsryItem || !SearchIngredient(CompulsryItem->Id()))) return 0;
    singletap = true;
    beginDrag = true;
    // Counted before the serve is tried, so a tap that matches no customer still opens the
    // double-tap window in StepDoubleTap.
    tapcount += 1;
    OnMouseUpp();
    return 0;
}

void OrderManager::OnMouseUpp() {
    if (!beginDrag) return;
    endDrag = true;
    if (_gameManager) {
        // Serving can change the list (a customer leaves), so walk a copy.
        std::vector<Ref<_CustomerOrderController>> seated = _gameManager->Activecustomers;
        // The walk goes by index because FlyOnServe takes the customer's position in the list,
        // empty slots included.
        for (size_t i = 0; i < seated.size(); ++i) {
            _CustomerOrderController* c = seated[i].get();
            if (!c || c->isleaving || !c->isOnSeat) continue;
            if (!c->OrderMatch(Ingredients, true)) continue;
            // Stays set until EmptyList clears it, so neither another tap nor StepDoubleTap can
            // use these items during the flight.
            serving = true;
            PlaySound(&SoundController::PlayOnServing);
            Fly();
            if (hasTimeServingTask && TimerManager) TimerManager->StartTimerTask();
            for (const std::string& id : TaskId)
                if (_TaskManager::Count(id)) _gameManager->UpdateTaskCount();
            // Serving completes a tutorial step except in these two sequences, which do not
            // advance here.
            if (TutorialActive() && !TutorialIs("BurnTutorial") && !TutorialIs("CTutorial"))
                AdvanceTutorial();
            OnServingExtraWork();
            FlyOnServe(static_cast<int>(i));
            // The 0.4 s outlasts Fly's scaling, which ends at 0.3 s (0.2 delay plus 0.1), so the
            // reset does not cut it short.
            Invoke("EmptyList", 0.4f);
            Invoke("SetOrder", 0.4f);
            break;
        }
    }
    // Released whether or not anyone was served; after a match it is serving that refuses the next
    // tap.
    endDrag = false;
    beginDrag = false;
}

// The sum is halved, not each item: two items of 5 coins cost 10 / 2 = 5, where halving each first
// would give 4.
int OrderManager::BinPenalty() const {
    int sum = 0;
    for (auto& i : Ingredients)
        if (i) sum += i->Coins();
    return sum / 2;
}

void OrderManager::GotoBin() {
    if (TutorialActive() || isEmpty || serving || binning) return;
    binning = true;
    // The penalty is taken now, while Ingredients still holds the items it is computed from.
    if (_gameManager) _gameManager->bindetuction(BinPenalty());
    // Queued before the dustbin is looked up, so the plate empties and binning is cleared even
    // when there is no bin to fly to.
    Invoke("EmptyList", 0.4f);
    Invoke("SetOrder", 0.4f);
    Fly();
    GameObject* bin = _gameManager ? _gameManager->dustbin.get() : nullptr;
    if (!bin) {
        LogWarn(path() + ": no dustbin in the level manager; the plate empties where it stands");
        return;
    }
    Vector3 p = transform()->position();
    Vector3 b = bin->transform()->position();
    // For a plate at (0, 0) and a bin at (4, -2), the arc passes through (2, 1.5) and ends at (3,
    // -1).
    Vector3 mid((p.x + b.x) / 2, (p.y + b.y) / 2 + 2.5f, 1);
    Vector3 end(b.x - 1, b.y + 1, 1);
    Tweens::MoveToPath(gameObject(), {p, mid, end}, TweenArgs::Over(0.2f).Easing(EaseType::linear));
}

void OrderManager::Fly() {
    // Items already in lifted_ are skipped, so a second Fly before SetOrder raises no item twice.
    for (auto& i : Ingredients)
        if (i && !std::any_of(lifted_.begin(), lifted_.end(),
                              [&](const Ref<GameObject>& g) { return g.get() == i->gameObject(); })) {
            RaiseOrder(i->gameObject(), 100);
            lifted_.emplace_back(i->gameObject());
        }
    if (isPlates) RaiseOrder(gameObject(), 100);
    Tweens::ScaleTo(gameObject(), Vector3(0.8f, 0.8f, 0.8f),
                    TweenArgs::Over(0.1f).Delay(0.2f).Easing(EaseType::easeInOutQuint).Local());
}

// Undoes one Fly. The plate's own order drops by 100 without a check, so a call with no lift
// before it would leave the plate too low.
void OrderManager::SetOrder() {
    for (auto& g : lifted_)
        if (g) RaiseOrder(g.get(), -100);
    lifted_.clear();
    // initialpos and oldscale must already hold the resting place and size, since they are written
    // back as they are.
    transform()->localPosition = initialpos;
    transform()->localScale = oldscale;
    if (isPlates) RaiseOrder(gameObject(), -100);
    beginDrag = false;
    binning = false;
}

void OrderManager::EmptyList() {
    transform()->localPosition = initialpos;
    for (auto& i : Ingredients)
        if (i) engine::Destroy(i->gameObject());
    isEmpty = true;
    // The hook runs with isEmpty already true but before the list is cleared, so an override can
    // still count the entries.
    OnEmptyExtraWork();
    Ingredients.clear();
    serving = false;
}

// Works at once and without OnEmptyExtraWork. It leaves lifted_ and binning alone, so undoing a
// lift still takes SetOrder.
void OrderManager::ResetToEmpty() {
    transform()->localScale = oldscale;
    transform()->localPosition = initialpos;
    isEmpty = true;
    for (auto& i : Ingredients)
        if (i) engine::Destroy(i->gameObject());
    Ingredients.clear();
    serving = false;
    beginDrag = false;
}

// A null is stored too. The loops here skip it, but it counts towards the plate's size and
// MatchFood refuses a plate that has one.
void OrderManager::AddIngredient(_IngredientDetail* ingredient) {
    Ingredients.emplace_back(ingredient);
}

void OrderManager::StepDoubleTap(float reset) {
    // Returning before the clock moves freezes an open window during a pause instead of letting it
    // run out.
    if (GamePaused() || TutorialActive() || CantGoInBin) return;
    if (singletap) {
        if (tapcount == 2 && tapTimer < 1) {
            tapTimer = reset;
            tapcount = 0;
            singletap = false;
            if (!serving) GotoBin();
            return;
        }
        // With one tap counted, the clock climbs from reset towards 1; a reset of 0.7 would leave
        // 0.3 s for the second tap.
        if (tapcount == 1 && tapTimer < 1) {
            tapTimer += Time::deltaTime;
            return;
        }
    }
    // Reached when no tap is pending, the window has run out or more than two taps piled up; the
    // count starts afresh.
    tapcount = 0;
    singletap = false;
    tapTimer = reset;
}

std::optional<Vector3> OrderManager::ServedCustomerAt(int id) const {
    // Checks the live list, not the copy OnMouseUpp walks, so a slot may be gone or empty by now.
    // The sign is tested before the cast to size_t.
    if (!_gameManager || id < 0 || id >= static_cast<int>(_gameManager->Activecustomers.size()) ||
        !_gameManager->Activecustomers[static_cast<size_t>(id)]) {
        LogWarn(path() + ": served customer " + std::to_string(id) + " is not seated; no flight");
        return std::nullopt;
    }
    return _gameManager->Activecustomers[static_cast<size_t>(id)]->transform()->position();
}

void OrderManager::ServeFlight(int id, Vector3 scale, float rise, float drop, EaseType ease) {
    const std::optional<Vector3> customer = ServedCustomerAt(id);
    // Without a customer no tween starts; the emptying queued by OnMouseUpp still happens.
    if (!customer) return;
    Vector3 h = transform()->position();
    Vector3 c = *customer;
    Tweens::ScaleTo(gameObject(), scale,
                    TweenArgs::Over(0.1f).Delay(0.2f).Easing(EaseType::easeOutQuint).Local());
    // With the plate at (0, 0), the customer at (5.5, 2), rise 2 and drop 0.5, the path goes
    // through (2, 3) to (4, 2.5).
    Vector3 mid((h.x + c.x - 1.5f) / 2, rise + (h.y + c.y) / 2, 1);
    Vector3 end(c.x - 1.5f, c.y + drop, 1);
    Tweens::MoveToPath(gameObject(), {h, mid, end}, TweenArgs::Over(0.3f).Easing(ease));
}

void OrderManager::SetColliderEnabled(bool on) {
    if (auto* c = GetComponent<engine::Collider2D>()) c->SetEnabled(on);
}

// The two relative moves cancel out, and each wait outlasts its 0.07 s tween, so the item lands
// where it began. The link is tested before each move because the item may be gone after the wait.
Routine OrderManager::Hop(Ref<_IngredientDetail> item, bool lockCollider) {
    auto move = [](const Ref<_IngredientDetail>& i, float dy) {
        if (i)
            Tweens::MoveAdd(i->gameObject(), Vector3(0, dy, 0),
                            TweenArgs::Over(0.07f).Easing(EaseType::linear).Local());
    };
    if (lockCollider) SetColliderEnabled(false);
    move(item, 0.08f);
    co_await WaitForSeconds(0.09f);
    move(item, -0.08f);
    co_await WaitForSeconds(0.1f);
    if (lockCollider) SetColliderEnabled(true);
}

bool OrderManager::SearchIngredient(int id) const {
    for (auto& i : Ingredients)
        if (i && i->Id() == id) return true;
    return false;
}

GameObject* OrderManager::PlaceItem(const GameObject* item, Vector3 localPosition, Vector3 localScale,
                                    std::optional<int> sortingOrder) {
    GameObject* copy = engine::Instantiate(item, transform());
    if (!copy) return nullptr;
    copy->transform()->localPosition = localPosition;
    copy->transform()->localScale = OrOne(localScale);
    if (sortingOrder)
        if (auto* r = copy->GetComponent<engine::SpriteRenderer>()) r->sortingOrder = *sortingOrder;
    // A copy without an _IngredientDetail adds a null entry. isEmpty is not touched here; clearing
    // it is up to the caller.
    AddIngredient(copy->GetComponent<_IngredientDetail>());
    return copy;
}

// For id 7 with compulsory id 3, plates holding {3, 7}, nothing and {3} give the third: the first
// has 7 already, the second lacks 3.
OrderManager* FirstPlateFor(const std::vector<Ref<OrderManager>>& plates, int id,
                            const _IngredientDetail* compulsory) {
    for (const Ref<OrderManager>& ref : plates) {
        OrderManager* plate = ref.get();
        if (!plate || !plate->gameObject()->activeInHierarchy()) continue;
        if (plate->SearchIngredient(id)) continue;
        if (compulsory && !plate->SearchIngredient(compulsory->Id())) continue;
        return plate;
    }
    return nullptr;
}

void OrderManager::Describe(TypeBuilder<OrderManager>& t) {
    using O = OrderManager;
    // Scene data sets fields by these names, so the odd spellings must stay. Tap counters,
    // beginDrag and lifted_ are left out as running state.
    t.field("Ingredients", &O::Ingredients)
        .field("CompulsryItem", &O::CompulsryItem)
        .field("isEmpty", &O::isEmpty)
        .field("hasCompulsaryItem", &O::hasCompulsaryItem)
        .field("isPlates", &O::isPlates)
        .field("CantGoInBin", &O::CantGoInBin)
        .field("TaskId", &O::TaskId)
        .field("TimerManager", &O::TimerManager)
        .field("hasTimeServingTask", &O::hasTimeServingTask)
        .field("_gameManager", &O::_gameManager)
        .field("tutorial", &O::tutorial)
        .field("serving", &O::serving)
        .field("binning", &O::binning)
        .method("MousedownHoya", &O::MousedownHoya)
        .method("OnMouseUpp", &O::OnMouseUpp)
        .method("GotoBin", &O::GotoBin)
        .method("Fly", &O::Fly)
        .method("SetOrder", &O::SetOrder)
        .method("EmptyList", &O::EmptyList)
        .method("OnServingExtraWork", &O::OnServingExtraWork)
        .method("FlyOnServe", &O::FlyOnServe)
        .method("OnEmptyExtraWork", &O::OnEmptyExtraWork)
        .method("AddIngredient", &O::AddIngredient);
}
TM_REGISTER(OrderManager)

void _SingleColliderHolders::OnMouseDown() {
    if (GamePaused() || begin || LevelEnded()) return;
    if (!_isOrderManager) return;
    for (auto& h : _Holders) {
        auto* plate = h ? h->GetComponent<OrderManager>() : nullptr;
        // Empty and serving plates pass the press on. The first other plate ends the walk even if
        // it refuses the tap, so one press reaches at most one plate.
        if (!plate || plate->isEmpty || plate->serving) continue;
        plate->MousedownHoya();
        return;
    }
}

void _SingleColliderHolders::Describe(TypeBuilder<_SingleColliderHolders>& t) {
    t.field("_isOrderManager", &_SingleColliderHolders::_isOrderManager)
        .field("_Holders", &_SingleColliderHolders::_Holders)
        .field("_gameManager", &_SingleColliderHolders::_gameManager)
        .field("_tutorials", &_SingleColliderHolders::_tutorials);
}
TM_REGISTER(_SingleColliderHolders)

namespace {
// Keeps the flag and the collider opposite: a full holder has its collider off, so the ray in
// SeatManager::OnMouseUp does not hit it.
void SetHolder(Transform* holder, bool full) {
    if (!holder) return;
    if (auto* h = holder->gameObject()->GetComponent<HolderScript>()) h->isFull = full;
    if (auto* c = holder->gameObject()->GetComponent<engine::Collider2D>()) c->SetEnabled(!full);
}
}  // namespace

void SeatManager::OnMouseDown() {
    // Frees the item's own holder for the drag, which also lets the item be dropped back on it.
    SetHolder(transform()->parent(), false);
}

void SeatManager::OnMouseUp() {
    Vector3 p = transform()->position();
    // Looks from the item's position one unit upwards, on the bin layer only.
    hit =
        engine::Physics2D::Raycast(Vector2(p.x, p.y), Vector2(0, 1), 1, engine::LayerMask::GetMask({"bin"}));
    Transform* target = hit.transform();
    for (const std::string& tag : bin) {
        if (!target || tag.empty() || !target->gameObject()->CompareTag(tag)) continue;
        auto* h = target->gameObject()->GetComponent<HolderScript>();
        if (!h || h->isFull) continue;
        // The old holder must be freed before SetParent, after which parent() is the new one.
        SetHolder(transform()->parent(), false);
        transform()->SetParent(target, true);
        SetHolder(target, true);
        return;
    }
    // No holder took the item, so its own is marked full again, undoing the press.
    SetHolder(transform()->parent(), true);
}

void SeatManager::Describe(TypeBuilder<SeatManager>& t) {
    t.field("bin", &SeatManager::bin);
}
TM_REGISTER(SeatManager)
