/*
 * Runs two ovens, each stepped once a frame from Update. In _FoodMaker an empty tray resets the
 * oven once and a filled one starts a batch; t then climbs to 1 for baking and b to 1 for burning.
 * The coroutine cooking() handles only light, door and smoke, and learns through the shared flag
 * isCooked that baking is over. The flags reset and setpos keep reset and start to once per batch,
 * so ResetOven and StartBatch must each clear the other's flag. FoodMaker is a simpler oven
 * working on a holder's item, without a reset.
 */
#include "stations/food_maker.h"

#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "kitchen/ingredient_detail.h"
#include "platform/anim/particles.h"
#include "platform/input/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "stations/station_parts.h"

using engine::SpriteRenderer;
using engine::TweenArgs;
using engine::Tweens;
using stationparts::Advance;
using stationparts::Show;

TM_REGISTER(_FoodMaker)
TM_REGISTER(FoodMaker)

namespace {
void SetImage(engine::Image* i, bool on) {
    if (i) i->SetEnabled(on);
}
void SetFill(engine::Image* i, float amount) {
    if (i) i->SetFillAmount(amount);
}
// A null spot gives a null renderer, so PlaceProduct can pass on whatever Carrier() returned.
SpriteRenderer* SpotRenderer(Transform* spot) {
    return spot ? spot->gameObject()->GetComponent<SpriteRenderer>() : nullptr;
}
}  // namespace

// Read from the _IngredientDetail on the oven itself, not on the product. Without one the oven
// counts as level 0.
int _FoodMaker::Level() const {
    auto* d = GetComponent<_IngredientDetail>();
    return d ? d->Level() : 0;
}

// Looked up afresh on each call and never kept. The tray must stay child 0: with anything else
// there, Update returns before it resets or bakes.
BakeryOrderManager* _FoodMaker::Tray() const {
    if (transform()->childCount() == 0) return nullptr;
    return transform()->GetChild(0)->gameObject()->GetComponent<BakeryOrderManager>();
}

void _FoodMaker::Start() {
    LinkToLevel(Link::FillEmpty);
    if (!tutorial) LogWarn(path() + ": _FoodMaker: no tutorial in the scene; baking never waits for one");
    if (!Tray()) LogWarn(path() + ": _FoodMaker: the first child is no bakery tray; the oven bakes nothing");
    if (auto* p = prefabObj ? prefabObj->GetComponent<_IngredientDetail>() : nullptr)
        upgradeCount = p->Level();
    // With RequiredUpgrade 2, an oven at level 0 or 1 hides itself and one at level 2 stays.
    const int L = Level();
    if (L < RequiredUpgrade) {
        gameObject()->SetActive(false);
        return;
    }
    if (UseNewTimings)
        if (float* s = stationparts::At(NewtotalCookingTime, L, *this, "NewtotalCookingTime"))
            totalCookingTime = *s;
}

void _FoodMaker::SetDoor(std::vector<engine::Sprite>& looks, const char* field) {
    auto* r = door ? door->GetComponent<SpriteRenderer>() : nullptr;
    if (!r) return;
    if (engine::Sprite* s = stationparts::At(looks, Level(), *this, field)) r->sprite = *s;
}

void _FoodMaker::SetTrayCollider(bool on) {
    if (BakeryOrderManager* tray = Tray())
        if (auto* c = tray->GetComponent<engine::Collider2D>()) c->SetEnabled(on);
}

// Update calls this in the first frame that finds the tray empty. That includes the start of a
// level, unless reset was already set.
void _FoodMaker::ResetOven() {
    // A cake taken out before the light went off leaves the door open, as a finished batch does.
    if (routine_) {
        StopCoroutine(routine_);
        SetDoor(dooropen, "dooropen");
    }
    routine_ = {};
    isCooked = false;
    reset = true;
    isburn = false;
    Show(Light.get(), false);
    t = 0;
    Show(Timer.get(), false);
    SetImage(_greenbar.get(), false);
    SetImage(redbar.get(), false);
    // Lets Update start a new batch as soon as the tray is filled again.
    setpos = false;
}

void _FoodMaker::StartBatch() {
    // On a repeat batch ResetOven has already cleared isCooked, so the loop in cooking() is
    // entered however soon the coroutine first runs.
    routine_ = StartCoroutine(cooking());
    setpos = true;
    isburn = isCooked = false;
    Show(Timer.get(), true);
    reset = false;
    SetImage(_greenbar.get(), true);
    SetImage(redbar.get(), false);
    b = 0;
    t = 0;
}

void _FoodMaker::PlaceProduct(GameObject* product, Vector3 scale) {
    BakeryOrderManager* tray = Tray();
    if (!tray) return;
    if (!product) {
        LogWarn(path() + ": _FoodMaker: no product template; the tray gets nothing");
        return;
    }
    // objPos is relative to this spot, or to the tray itself when there is no spot.
    Transform* spot = tray->Carrier();
    GameObject* copy = engine::Instantiate(product, spot ? spot : tray->transform());
    copy->transform()->localScale = scale;
    copy->transform()->localPosition = objPos;
    if (SpriteRenderer* r = SpotRenderer(spot)) r->SetEnabled(false);
    for (SpriteRenderer* r : copy->GetComponentsInChildren<SpriteRenderer>(true))
        r->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;
    // A product without an _IngredientDetail is only a picture on the tray and is not added as an
    // ingredient.
    if (auto* d = copy->GetComponent<_IngredientDetail>()) tray->AddIngredient(d);
    // Ends the lock that Update renews in each baking frame, so the tray can be tapped again.
    SetTrayCollider(true);
}

void _FoodMaker::Update() {
    BakeryOrderManager* tray = Tray();
    if (!tray) return;
    // Tested before the pause and isburn checks, so that a burnt batch can still be cleared and
    // the oven reset.
    if (tray->isEmpty) {
        if (!reset) ResetOven();
        return;
    }
    // A batch may start during a pause, but t does not move until the pause ends.
    if (!setpos) StartBatch();
    if (GamePaused() || isburn) return;

    const bool teaching = TutorialActive();
    if (t < 1) {
        // The tutorial bakes in a third of the time: 15 seconds become 5.
        t = Advance(t, Time::deltaTime, teaching ? totalCookingTime / 3 : totalCookingTime);
        SetFill(_greenbar.get(), t);
        SetTrayCollider(false);
    }
    if (t >= 1 && !isCooked) {
        if (teaching) AdvanceTutorial();
        // Keeps this block from placing a second product and ends the loop in cooking().
        isCooked = true;
        tray->cooked();
        PlaceProduct(prefabObj.get(), Vector3::one());
        return;  // the burning starts with the next frame
    }
    if (isCooked && b < 1) {
        if (teaching) return;  // nothing burns while the player is being taught
        SetImage(_greenbar.get(), false);
        SetImage(redbar.get(), true);
        b = Advance(b, Time::deltaTime, totalBurningTime);
        SetFill(redbar.get(), b);
    }
    // Reached in the same frame in which b gets to 1. From then on isburn stops Update early until
    // the tray is emptied.
    if (isCooked && b >= 1 && !isburn) {
        isburn = true;
        if (BurnParticals) BurnParticals->Play();
        Show(Timer.get(), false);
        const float s = tray->setBurnCakeSizeInOven ? 1.f : 1.5f;
        PlaceProduct(burnprefabObj.get(), Vector3(s, s, s));
    }
}

Routine _FoodMaker::cooking() {
    Show(Light.get(), true);
    SetDoor(doorclose, "doorclose");
    // The flag is read only after a wait, so the door can open up to a second after the product
    // appears. A full pass takes 1.8 seconds: if baking ends at 15 seconds, the ninth pass, begun
    // at 14.4, wakes at 15.2, skips its second wait and opens the door.
    while (!isCooked) {
        // Both fades go to full: the light fades in once and then stays lit.
        if (Light) Tweens::FadeTo(Light.get(), 1, TweenArgs::Over(1).RealTime());
        co_await WaitForSeconds(0.8f);
        if (Light) Tweens::FadeTo(Light.get(), 1, TweenArgs::Over(0.8f).RealTime());
        if (!isCooked) co_await WaitForSeconds(1);
    }
    Show(Light.get(), false);
    SetDoor(dooropen, "dooropen");
    if (SmokeParticals) SmokeParticals->Play();
    // Marks the coroutine as finished; otherwise ResetOven would stop it and set the door once
    // more.
    routine_ = {};
}

// Here t is the builder, while F::t is the baking progress. The private run state (upgradeCount,
// setpos, routine_) is not listed.
void _FoodMaker::Describe(TypeBuilder<_FoodMaker>& t) {
    using F = _FoodMaker;
    t.field("prefabObj", &F::prefabObj)
        .field("burnprefabObj", &F::burnprefabObj)
        .field("tutorial", &F::tutorial)
        .field("Light", &F::Light)
        .field("door", &F::door)
        .field("burnSprite", &F::burnSprite)
        .field("dooropen", &F::dooropen)
        .field("doorclose", &F::doorclose)
        .field("startcooking", &F::startcooking)
        .field("reset", &F::reset)
        .field("isburn", &F::isburn)
        .field("isCooked", &F::isCooked)
        .field("NewtotalCookingTime", &F::NewtotalCookingTime)
        .field("UseNewTimings", &F::UseNewTimings)
        .field("t", &F::t)
        .field("totalCookingTime", &F::totalCookingTime)
        .field("totalBurningTime", &F::totalBurningTime)
        .field("b", &F::b)
        .field("pos", &F::pos)
        .field("objPos", &F::objPos)
        .field("_greenbar", &F::_greenbar)
        .field("redbar", &F::redbar)
        .field("Timer", &F::Timer)
        .field("RequiredUpgrade", &F::RequiredUpgrade)
        .field("UseBurnSize", &F::UseBurnSize)
        .field("SmokeParticals", &F::SmokeParticals)
        .field("BurnParticals", &F::BurnParticals)
        .method("cooking", &F::cooking);
}

// ---- the older oven ----

void FoodMaker::Start() {
    if (auto* p = prefabObj ? prefabObj->GetComponent<_IngredientDetail>() : nullptr)
        upgradeCount = p->Level();
}

// Needs a HolderScript on the same object and bakes that object's first child. Baking and burning
// both stand still while the holder is not full.
void FoodMaker::Update() {
    auto* holder = GetComponent<HolderScript>();
    if (!holder || !holder->isFull || GamePaused() || isburn) return;
    if (transform()->childCount() == 0) return;
    GameObject* item = transform()->GetChild(0)->gameObject();
    auto* collider = item->GetComponent<engine::Collider2D>();
    if (t < 1) {
        // Fixed at 15 seconds: at 60 frames a second each frame adds about 0.0011, so t is full
        // after some 900 frames.
        t += Time::deltaTime / 15;
        if (collider) collider->SetEnabled(false);
        // Also taken in the frame where t reaches 1, so the product appears one frame later.
        return;
    }
    if (!isCooked) {
        isCooked = true;
        if (prefabObj) {
            // As a child of the item the product moves with it, while the item's own sprite is
            // hidden.
            GameObject* copy = engine::Instantiate(prefabObj.get(), item->transform());
            copy->transform()->localPosition = pos;
            if (auto* r = item->GetComponent<SpriteRenderer>()) r->SetEnabled(false);
            if (auto* plate = item->GetComponent<OrderManager>())
                if (auto* d = copy->GetComponent<_IngredientDetail>()) plate->AddIngredient(d);
        }
        if (auto* seat = item->GetComponent<SeatManager>())
            if (!seat->bin.empty()) seat->bin[0] = "";
        if (collider) collider->SetEnabled(true);
        return;
    }
    b += Time::deltaTime / 10;
    if (b >= 1) {
        isburn = true;
        if (collider) collider->SetEnabled(true);
    }
}

void FoodMaker::Describe(TypeBuilder<FoodMaker>& t) {
    t.field("prefabObj", &FoodMaker::prefabObj)
        .field("burnSprite", &FoodMaker::burnSprite)
        .field("startcooking", &FoodMaker::startcooking)
        .field("isburn", &FoodMaker::isburn)
        .field("isCooked", &FoodMaker::isCooked)
        .field("pos", &FoodMaker::pos);
}
