/*
 * Puts the cupcake stock on the trays, sends a tapped cupcake to a customer and times the cupcake
 * popup. Both tray managers share FillTray, which sets the counts, and LayOut, which creates the
 * cupcakes, so FillTray must run first. A tapped cupcake looks for the first customer whose popup
 * is showing, adds its coins to that customer's cost, closes the popup and flies over before it is
 * destroyed. CupcakeScript works on its own: it drains a bar and switches its object off when the
 * time is up.
 */
#include "stations/cupcake.h"

#include <algorithm>

#include "kitchen/customer_order_controller.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/ingredient_detail.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "stations/station_parts.h"

using engine::EaseType;
using engine::TweenArgs;
using engine::Tweens;

TM_REGISTER(cupcakeManager)
TM_REGISTER(FLanManager)
TM_REGISTER(CupcakeBooster)
TM_REGISTER(_CupcakeScript)
TM_REGISTER(Cupcakes)
TM_REGISTER(_CupcakeServingManager)
TM_REGISTER(CupcakeScript)

namespace {
// Lays out up to `places` cupcakes of the stock; false when the cupcake is not yet in the city's kitchen
// (the tray is then off).
template <class Tray>
bool FillTray(Tray& tray, int places) {
    // cupcakebag keeps the whole stock while cupcaketray is limited to the places: with 8 places a
    // stock of 11 lays out 8, a stock of 3 lays out 3, and a negative one lays out none.
    tray.cupcakebag = tray._gameManager ? tray._gameManager->GetCupcakeCount() : 0;
    if (!tray._gameManager) engine::LogWarn(tray.path() + ": no level manager; the tray stays empty");
    tray.cupcaketray = std::clamp(tray.cupcakebag, 0, places);
    auto* cupcake = tray.Cupcake ? tray.Cupcake->template GetComponent<_IngredientDetail>() : nullptr;
    if (!cupcake) engine::LogWarn(tray.path() + ": Cupcake carries no _IngredientDetail");
    if (cupcake && !cupcake->Unlocked()) {
        tray.gameObject()->SetActive(false);
        return false;
    }
    return true;
}
template <class Tray>
void LayOut(Tray& tray) {
    // A missing place is skipped and the later ones are still filled, so fewer cupcakes than
    // cupcaketray may appear.
    for (int i = 0; i < tray.cupcaketray; ++i) {
        GameObject* place = stationparts::RefAt(tray.holders, i, tray, "holders");
        if (!place || !tray.Cupcake) continue;
        GameObject* c = engine::Instantiate(tray.Cupcake.get(), place->transform());
        c->transform()->localPosition = Vector3::zero();
        c->transform()->localScale = tray.scale;
    }
}
}  // namespace

void cupcakeManager::Start() {
    LinkToLevel(Link::Replace);
    // With a locked cupcake this returns early, so bottom_obj keeps its state and nothing is laid
    // out.
    if (!FillTray(*this, 8)) return;
    if (bottom_obj) bottom_obj->SetActive(false);
    LayOut(*this);
}

void cupcakeManager::Describe(TypeBuilder<cupcakeManager>& t) {
    t.field("Cupcake", &cupcakeManager::Cupcake)
        .field("bottom_obj", &cupcakeManager::bottom_obj)
        .field("tutorial", &cupcakeManager::tutorial)
        .field("scale", &cupcakeManager::scale)
        .field("holders", &cupcakeManager::holders)
        .field("_gameManager", &cupcakeManager::_gameManager)
        .field("cupcakebag", &cupcakeManager::cupcakebag)
        .field("cupcaketray", &cupcakeManager::cupcaketray);
}

void FLanManager::Start() {
    LinkToLevel(Link::Replace);
    if (FillTray(*this, 6)) LayOut(*this);
}

void FLanManager::Describe(TypeBuilder<FLanManager>& t) {
    t.field("Cupcake", &FLanManager::Cupcake)
        .field("scale", &FLanManager::scale)
        .field("holders", &FLanManager::holders)
        .field("_gameManager", &FLanManager::_gameManager)
        .field("cupcakebag", &FLanManager::cupcakebag)
        .field("cupcaketray", &FLanManager::cupcaketray);
}

// ---- the cupcake ----

void CupcakeBooster::Start() {
    LinkToLevel(Link::Replace);
    if (!_myRenderer) _myRenderer = GetComponent<engine::SpriteRenderer>();
    if (_myRenderer) sortingOrder = _myRenderer->sortingOrder;
    initialpos = transform()->localPosition;
}

// sent_ blocks further taps once a customer is found, or a second tap in flight would use up stock
// and add coins again. beginDrag is not tested, so a cupcake that found no taker can be tapped
// again.
void CupcakeBooster::OnPointerDown(engine::PointerEventData&) {
    if (sent_ || GamePaused() || (TutorialActive() && !TutorialIs("CTutorial"))) return;
    if (TutorialActive() && tutorial->GetCurrentSequenceCount() == 1) AdvanceTutorial();
    beginDrag = true;
    FlyToCustomer();
}

void CupcakeBooster::FlyToCustomer() {
    if (!_gameManager || _gameManager->Activecustomers.empty()) return;  // it waits, still lifted
    // List order decides between several waiting customers, and the break below ends the search
    // after one. If none qualifies, the cupcake stays and beginDrag is cleared.
    for (const Ref<_CustomerOrderController>& ref : _gameManager->Activecustomers) {
        _CustomerOrderController* c = ref.get();
        if (!c || c->isleaving || !c->cupcakePopup || !c->cupcakePopup->activeInHierarchy()) continue;
        sent_ = true;
        // Lifts the sprite by 100 sorting steps for the flight.
        if (_myRenderer) _myRenderer->sortingOrder += 100;
        SetCupcakeData();
        if (auto* d = GetComponent<_IngredientDetail>())
            c->cost += d->Coins();
        else
            LogWarn(path() + ": the cupcake carries no _IngredientDetail; it adds no coins");
        // The popup closes before the flight starts, so another cupcake tapped meanwhile passes
        // over this customer.
        c->CupcakeActive = false;
        c->cupcakePopup->SetActive(false);
        Vector3 p0 = transform()->position();
        Vector3 to = c->transform()->position();
        // The middle point lies 2.5 above the halfway mark, which bends the path into an arc. From
        // (0, 0) to a customer at (4, 2) the cupcake passes (2, 3.5) and ends at (4, 4), 2 above
        // the customer's position.
        Vector3 p1((p0.x + to.x) / 2, (p0.y + to.y) / 2 + 2.5f, 1);
        Vector3 p2(to.x, to.y + 2, 1);
        Tweens::MoveToPath(gameObject(), {p0, p1, p2}, TweenArgs::Over(0.2f).Easing(EaseType::linear));
        // The 0.3 seconds outlast the 0.2 second flight, so the cupcake is not removed before it
        // arrives. The name must match the method registered in Describe.
        Invoke("SetOrder", 0.3f);
        break;
    }
    beginDrag = false;
}

void CupcakeBooster::SetOrder() {
    engine::Destroy(gameObject());
}

void CupcakeBooster::Describe(TypeBuilder<CupcakeBooster>& t) {
    t.field("sortingOrder", &CupcakeBooster::sortingOrder)
        .field("beginDrag", &CupcakeBooster::beginDrag)
        .field("initialpos", &CupcakeBooster::initialpos)
        .field("_myRenderer", &CupcakeBooster::_myRenderer)
        .field("_gameManager", &CupcakeBooster::_gameManager)
        .field("tutorial", &CupcakeBooster::tutorial)
        .method("SetCupcakeData", &CupcakeBooster::SetCupcakeData)
        .method("SetOrder", &CupcakeBooster::SetOrder);
}

void _CupcakeScript::SetCupcakeData() {
    // The stock is the restaurant's own, kept by its level manager from the statistics it loaded.
    if (_gameManager) _gameManager->UpdateCupcake();
}

// ---- the popup's countdown ----

void CupcakeScript::Start() {
    LinkToLevel(Link::Replace);
    if (ingredientPrefab)
        totalTime = static_cast<float>(ingredientPrefab->TimerAt(ingredientPrefab->Level()));
    else
        LogWarn(path() + ": CupcakeScript: ingredientPrefab is missing; the popup goes at once");
}

void CupcakeScript::OnEnable() {
    // Each showing is a new customer's wish: the countdown starts full.
    t = 0;
    if (bar) bar->SetFillAmount(1);
}

void CupcakeScript::Update() {
    if (TutorialActive() || GamePaused()) return;
    if (t < 1) {
        t = stationparts::Advance(t, Time::deltaTime, totalTime);
        // The bar shows the time left: t at 0.25 fills it to 0.75. The lower limit of 0 covers a
        // last step that takes t past 1.
        if (bar) bar->SetFillAmount(std::max(0.f, 1 - t));
    }
    // t stays at 1 or more after this. Without the reset in OnEnable, the next showing would close
    // again in its first Update.
    if (t >= 1) gameObject()->SetActive(false);
}

void CupcakeScript::Describe(TypeBuilder<CupcakeScript>& t) {
    t.field("ingredientPrefab", &CupcakeScript::ingredientPrefab)
        .field("bar", &CupcakeScript::bar)
        .field("t", &CupcakeScript::t)
        .field("totalTime", &CupcakeScript::totalTime)
        .field("tutorial", &CupcakeScript::tutorial);
}
