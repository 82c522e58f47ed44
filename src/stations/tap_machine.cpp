/*
 * Runs batches on timed machines and puts the product into empty holders when the time is up. Each
 * subclass's Start calls StartMachine, which reads the cooking time and the number of holders in
 * use. A tap, or GrinderJuicer's Update, then clears machineOn and launches StartMaking, which
 * fills the bar, calls the two hooks around the batch and sets machineOn again at the end. That
 * flag is what keeps a machine to one batch at a time, so any new way to start one must test and
 * clear it first.
 */
#include "stations/tap_machine.h"

#include <algorithm>

#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/order_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/input/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "stations/station_parts.h"

using engine::EaseType;
using engine::TweenArgs;
using engine::Tweens;
using stationparts::Advance;
using stationparts::Fill;
using stationparts::Show;

TM_REGISTER(_TapMachineScript)
TM_REGISTER(OvenMachine)
TM_REGISTER(EmpanadaMachine)
TM_REGISTER(GourmetCarrotOven)
TM_REGISTER(ShakeMixer)
TM_REGISTER(GrinderJuicer)

namespace {
// A null sprite, which SpriteAt gives for a level without an entry, leaves the current look in
// place.
void SetSprite(GameObject* g, const engine::Sprite* s) {
    if (!g || !s) return;
    if (auto* r = g->GetComponent<engine::SpriteRenderer>()) r->sprite = *s;
}
}  // namespace

_IngredientDetail* _TapMachineScript::Detail() const {
    return GetComponent<_IngredientDetail>();
}

// Read afresh on each call, unlike the time and slots, which StartMachine fixes once. Without a
// definition the level is 0, the first entry of the per-level lists.
int _TapMachineScript::Level() const {
    _IngredientDetail* d = Detail();
    return d ? d->Level() : 0;
}

// The pointer leads into the vector itself, so use it at once and do not keep it across a change
// to the list.
const engine::Sprite* _TapMachineScript::SpriteAt(std::vector<engine::Sprite>& sprites, const char* field) {
    return stationparts::At(sprites, Level(), *this, field);
}

// Time, slots and machineOn are set even for a locked machine; the result only tells the caller
// whether to go on and show the holders.
bool _TapMachineScript::StartMachine() {
    // The scene data links a machine; one placed by a template finds the level's.
    LinkToLevel(Link::FillEmpty);
    _IngredientDetail* d = Detail();
    const bool on = ApplyUnlockRule(gameObject(), d, "_IngredientDetail");
    machineOn = true;
    // Without a definition both values are 0: a batch completes on its first unpaused step and
    // fills no holder.
    totalCookingTime = d ? d->TimerAt(d->Level()) : 0;
    slots = d ? d->DishesAt(d->Level()) : 0;
    // SwitchHoldersOn indexes holders up to slots unchecked and relies on this limit: 4 in use
    // with 3 holders becomes 3.
    if (slots > static_cast<int>(holders.size())) {
        LogWarn(path() + ": " + type().name + ": holders: " + std::to_string(holders.size()) + " for " +
                std::to_string(slots) + " in use");
        slots = static_cast<int>(holders.size());
    }
    return on;
}

void _TapMachineScript::Start() {
    if (TimerText) TimerText->gameObject()->SetActive(false);
    StartMachine();
}

void _TapMachineScript::SwitchHoldersOn() {
    for (int i = 0; i < slots; ++i)
        if (holders[static_cast<size_t>(i)]) holders[static_cast<size_t>(i)]->gameObject()->SetActive(true);
}

void _TapMachineScript::OnPointerDown(engine::PointerEventData&) {
    if (!AcceptTap()) return;
    // Cleared before the batch starts, so AcceptTap refuses further taps until StartMaking sets it
    // again.
    machineOn = false;
    StartCoroutine(StartMaking());
    PlaySound(&SoundController::playCookingSound);
}

// Not a pure test: the first accepted tap also advances the tutorial, once per machine through
// check. Call it only when a batch will follow.
bool _TapMachineScript::AcceptTap() {
    if (GamePaused() || !machineOn || LevelEnded()) return false;
    if (!TutorialAllows(Pref, tutorialCount)) return false;
    if (!check) {
        AdvanceTutorial();
        check = true;
    }
    return true;
}

// Each unpaused frame adds its share of the total time: for a 4 s batch, a frame of 0.02 s adds
// 0.005, so it takes about 200 frames. A pause keeps the progress reached.
Routine _TapMachineScript::StartMaking() {
    Show(timer.get(), true);
    t_ = 0;
    Fill(greenbar.get(), 0);
    StartCookingFunctionality();
    while (t_ < 1) {
        if (!GamePaused()) {
            t_ = Advance(t_, Time::deltaTime, static_cast<float>(totalCookingTime));
            Fill(greenbar.get(), std::min(t_, 1.f));
        }
        // The wait stays outside the pause test; inside it, a paused game would spin in this loop
        // without ever giving up the frame.
        co_await NextFrame();
    }
    // The holders are filled before the end hook because ShakeMixer and GrinderJuicer set the
    // sorting order of the new items there.
    FillHolders();
    t_ = 0;
    Show(timer.get(), false);
    EndCookingFunctionality();
    // Set last, so no new batch can start and share t_ while this one is still finishing.
    machineOn = true;
}

OrderManager* _TapMachineScript::PlateAt(int i) {
    Transform* h = stationparts::RefAt(holders, i, *this, "holders");
    if (!h) return nullptr;
    auto* plate = h->GetComponent<OrderManager>();
    if (!plate) LogWarn(path() + ": holders[" + std::to_string(i) + "] has no OrderManager");
    return plate;
}

// Holders that still carry something are skipped: with 3 in use and holder 1 full, 0 and 2 are
// filled. If none is empty, the batch yields nothing.
void _TapMachineScript::FillHolders() {
    for (int i = 0; i < slots; ++i) {
        OrderManager* plate = PlateAt(i);
        if (!plate || !plate->isEmpty) continue;
        plate->isEmpty = false;
        plate->PlaceItem(prefabIngredient.get(), pos, scale);
        // While its tutorial step is on screen a batch fills one holder; after it, every empty one.
        if (TutorialActive() && TutorialIs(Pref)) {
            AdvanceTutorial();
            if (!BakeryShakeMachine) break;
        }
    }
}

// Goes over the first three holders whatever slots says; holders without a plate or a first item
// are passed over.
void _TapMachineScript::OrderFirstItems() {
    for (int i = 0; i < 3; ++i) {
        OrderManager* plate = PlateAt(i);
        if (!plate || plate->isEmpty || plate->Ingredients.empty() || !plate->Ingredients[0]) continue;
        if (auto* r = plate->Ingredients[0]->GetComponent<engine::SpriteRenderer>()) r->sortingOrder = 6 + i;
    }
}

// The progress t_ is not among the described fields; StartMaking resets it for each batch.
void _TapMachineScript::Describe(TypeBuilder<_TapMachineScript>& t) {
    using M = _TapMachineScript;
    t.field("holders", &M::holders)
        .field("tutorialCount", &M::tutorialCount)
        .field("totalCookingTime", &M::totalCookingTime)
        .field("prefabIngredient", &M::prefabIngredient)
        .field("timer", &M::timer)
        .field("greenbar", &M::greenbar)
        .field("cookingParticles", &M::cookingParticles)
        .field("CookingSp", &M::CookingSp)
        .field("stillsp", &M::stillsp)
        .field("machineOn", &M::machineOn)
        .field("_gameManager", &M::_gameManager)
        .field("scale", &M::scale)
        .field("slots", &M::slots)
        .field("pos", &M::pos)
        .field("check", &M::check)
        .field("TimerText", &M::TimerText)
        .field("Pref", &M::Pref)
        .field("TutorialID", &M::TutorialID)
        .field("CanSendTutorialCall", &M::CanSendTutorialCall)
        .field("tutorial", &M::tutorial)
        .field("BakeryShakeMachine", &M::BakeryShakeMachine)
        .method("StartMaking", &M::StartMaking);
}

// ---- the oven ----

void OvenMachine::Start() {
    // StartMachine links too, but ArmTutorial runs before it and should find the references
    // filled.
    LinkToLevel(Link::FillEmpty);
    ArmTutorial(CanSendTutorialCall, Pref, TutorialID,
                prefabIngredient ? prefabIngredient->GetComponent<_IngredientDetail>() : nullptr);
    if (StartMachine()) SwitchHoldersOn();
}

void OvenMachine::StartCookingFunctionality() {
    SetSprite(door.get(), SpriteAt(CookingSp, "CookingSp"));
    Show(redLight.get(), false);
    Show(GreenLight.get(), true);
    Show(YellowLight.get(), true);
    // LightBlink never ends by itself, so an earlier run is stopped first; otherwise two loops
    // would fade the same light against each other.
    if (blink_) StopCoroutine(blink_);
    blink_ = StartCoroutine(LightBlink());
}

void OvenMachine::EndCookingFunctionality() {
    SetSprite(door.get(), SpriteAt(stillsp, "stillsp"));
    // The blinking stops before the lights are reset, or it would go on fading the yellow light
    // while the oven is idle.
    if (blink_) StopCoroutine(blink_);
    blink_ = {};
    Show(redLight.get(), true);
    Show(GreenLight.get(), false);
    Show(YellowLight.get(), false);
    if (YellowLight) Tweens::FadeTo(YellowLight.get(), 0, TweenArgs::Over(0.5f));
}

// Each half fades for 0.7 s and waits 1 s from its start, so a full blink takes about 2 s. It runs
// until EndCookingFunctionality stops it.
Routine OvenMachine::LightBlink() {
    for (;;) {
        if (YellowLight) Tweens::FadeTo(YellowLight.get(), 0, TweenArgs::Over(0.7f).RealTime());
        co_await WaitForSeconds(1);
        if (YellowLight) Tweens::FadeTo(YellowLight.get(), 1, TweenArgs::Over(0.7f).RealTime());
        co_await WaitForSeconds(1);
    }
}

void OvenMachine::Describe(TypeBuilder<OvenMachine>& t) {
    t.field("redLight", &OvenMachine::redLight)
        .field("GreenLight", &OvenMachine::GreenLight)
        .field("YellowLight", &OvenMachine::YellowLight)
        .field("door", &OvenMachine::door)
        .method("LightBlink", &OvenMachine::LightBlink);
}

// ---- the fryer ----

void EmpanadaMachine::Start() {
    LinkToLevel(Link::FillEmpty);
    ArmTutorial(CanSendTutorialCall, Pref, TutorialID,
                prefabIngredient ? prefabIngredient->GetComponent<_IngredientDetail>() : nullptr);
    if (StartMachine()) SwitchHoldersOn();
    // Done for a locked fryer too, since it does not depend on StartMachine's result.
    if (auto* c = GetComponent<engine::Collider2D>()) c->SetEnabled(true);
}

void EmpanadaMachine::StartCookingFunctionality() {
    if (cookingParticles) cookingParticles->Play();
    // The fryer changes its own sprite, where the oven changes its door's.
    SetSprite(gameObject(), SpriteAt(CookingSp, "CookingSp"));
}

void EmpanadaMachine::EndCookingFunctionality() {
    if (cookingParticles) cookingParticles->Stop();
    SetSprite(gameObject(), SpriteAt(stillsp, "stillsp"));
}

void EmpanadaMachine::Describe(TypeBuilder<EmpanadaMachine>& t) {
    t.field("redLight", &EmpanadaMachine::redLight)
        .field("GreenLight", &EmpanadaMachine::GreenLight)
        .field("net", &EmpanadaMachine::net);
}

// ---- the carrot oven ----

void GourmetCarrotOven::Start() {
    // Neither arms a tutorial nor switches holders on, unlike the oven and the fryer.
    StartMachine();
}

// ---- the shake mixer ----

void ShakeMixer::Start() {
    StartMachine();
    update = Level();
    // The model's animator replaces the one in anim. If the level has no model, or the model no
    // animator, anim keeps its earlier value.
    if (GameObject* model = stationparts::RefAt(machines, update, *this, "machines")) {
        model->SetActive(true);
        if (auto* a = model->GetComponent<engine::Animator>()) anim = a;
    }
}

// Repeats the base tap with its own sound and trigger. Both are undone in EndCookingFunctionality,
// so a batch started any other way would mix without animation or sound.
void ShakeMixer::OnPointerDown(engine::PointerEventData&) {
    if (!AcceptTap()) return;
    machineOn = false;
    if (anim) anim->SetTrigger("play");
    StartCoroutine(StartMaking());
    PlaySound(&SoundController::PlayGrinderSound);
}

void ShakeMixer::EndCookingFunctionality() {
    if (anim) anim->SetTrigger("exit");
    OrderFirstItems();
    PlaySound(&SoundController::StopGrinderSound);
}

void ShakeMixer::Describe(TypeBuilder<ShakeMixer>& t) {
    t.field("anim", &ShakeMixer::anim)
        .field("machines", &ShakeMixer::machines)
        .field("update", &ShakeMixer::update);
}

// ---- the grinder, juicer and ice-cream machine ----

void GrinderJuicer::Start() {
    StartMachine();
    if (SportsBar)
        if (GameObject* model =
                stationparts::RefAt(IceCreamMachineAnimator, Level(), *this, "IceCreamMachineAnimator"))
            model->SetActive(true);
}

// Null when the level has no model or the object no animator; both hooks test for that.
engine::Animator* GrinderJuicer::MachineAnimator() {
    if (!SportsBar) return GetComponent<engine::Animator>();
    GameObject* model =
        stationparts::RefAt(IceCreamMachineAnimator, Level(), *this, "IceCreamMachineAnimator");
    return model ? model->GetComponent<engine::Animator>() : nullptr;
}

// The animator is switched on and off as a whole rather than triggered, so it runs only during a
// batch.
void GrinderJuicer::StartCookingFunctionality() {
    if (engine::Animator* a = MachineAnimator()) a->SetEnabled(true);
}

void GrinderJuicer::EndCookingFunctionality() {
    OrderFirstItems();
    if (engine::Animator* a = MachineAnimator()) a->SetEnabled(false);
}

// Checked every frame, with machineOn holding it to one batch at a time. It bypasses AcceptTap, so
// the tutorial advance tied to check is left to a real tap.
void GrinderJuicer::Update() {
    // It does not look at the level's end: it keeps its holders filled.
    if (GamePaused() || !TutorialAllows(Pref, tutorialCount) || !machineOn) return;
    // One empty holder is enough to start, and the search ends there, because FillHolders goes
    // over all holders when the batch is done.
    for (int i = 0; i < slots; ++i) {
        OrderManager* plate = PlateAt(i);
        if (!plate || !plate->isEmpty) continue;
        machineOn = false;
        StartCoroutine(StartMaking());
        return;
    }
}

void GrinderJuicer::Describe(TypeBuilder<GrinderJuicer>& t) {
    t.field("IceCreamMachineAnimator", &GrinderJuicer::IceCreamMachineAnimator)
        .field("CurrentMachine", &GrinderJuicer::CurrentMachine)
        .field("SportsBar", &GrinderJuicer::SportsBar);
}
