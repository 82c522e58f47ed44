/*
 * Pours drinks by itself: whenever the holder's OrderManager reports an empty cup, the machine
 * runs a timed pour and puts a copy of Ingredient there. Start links the holder and keeps only the
 * variant that fits the machine's upgrade level. Update then polls, and StartCooking fills the
 * bar, places the drink and marks the cup full, while bubbleAnim animates the drink and hands it
 * to the OrderManager. The shake and the tea machine reuse that pour and change the setup, the
 * tutorial condition and the cooking hooks.
 */
#include "stations/auto_fill_machine.h"

#include <algorithm>

#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/order_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/input/input.h"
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

TM_REGISTER(_AutoFillMachine)
TM_REGISTER(AlmondShake)
TM_REGISTER(GourmetTea)
TM_REGISTER(GourmetPeachedTea)

namespace {
// A missing object or one without ingredient data counts as level 0, so lookups by level fall back
// to the first entry.
int LevelOf(const GameObject* g) {
    auto* d = g ? g->GetComponent<_IngredientDetail>() : nullptr;
    return d ? d->Level() : 0;
}
}  // namespace

// The machine's own level and timers sit on the parent object, while Ingredient carries those of
// the drink.
_IngredientDetail* _AutoFillMachine::MachineDetail() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<_IngredientDetail>() : nullptr;
}

int _AutoFillMachine::DrinkLevel() const {
    return LevelOf(Ingredient.get());
}

int _AutoFillMachine::MachineLevel() const {
    _IngredientDetail* d = MachineDetail();
    return d ? d->Level() : 0;
}

void _AutoFillMachine::LinkHolder() {
    LinkToLevel(Link::Replace);
    // With no OrderManager this stays null, and PourWhenEmpty then starts nothing.
    _myHolder = holder ? holder->GetComponent<OrderManager>() : nullptr;
    if (!_myHolder) LogWarn(path() + ": " + type().name + ": holder has no OrderManager; it fills nothing");
}

bool _AutoFillMachine::ApplyVariantRule() {
    _IngredientDetail* machine = MachineDetail();
    if (!machine) LogWarn(path() + ": " + type().name + ": the parent carries no _IngredientDetail");
    // Exact match, not a minimum: at machine level 2 the variant with RequiredUpgrade 2 stays and
    // those with 1 or 3 go. A mismatch switches off the parent too, so variants under one parent
    // would hide each other.
    const bool mine = MachineLevel() == RequiredUpgrade;
    if (!mine) {
        gameObject()->SetActive(false);
        if (Transform* p = transform()->parent()) p->gameObject()->SetActive(false);
    } else {
        gameObject()->SetActive(true);
    }
    // Read once at setup for the machine's current level. Without ingredient data on the parent
    // the time is 0.
    totalfillingTime = machine ? static_cast<float>(machine->TimerAt(machine->Level())) : 0.f;
    return mine;
}

void _AutoFillMachine::Start() {
    LinkHolder();
    // The empty cup is shown in one of two ways: by activating the object for the drink's level,
    // or by giving the holder the sprite for that level. A null lookup leaves the cup as the scene
    // has it.
    if (ShowObject) {
        if (GameObject* cup = stationparts::RefAt(EmptyImgObject, DrinkLevel(), *this, "EmptyImgObject"))
            cup->SetActive(true);
    } else if (holder) {
        if (auto* r = holder->GetComponent<engine::SpriteRenderer>())
            if (engine::Sprite* s = stationparts::At(emptyImg, DrinkLevel(), *this, "emptyImg"))
                r->sprite = *s;
    }
    ApplyVariantRule();
}

void _AutoFillMachine::PourWhenEmpty() {
    // The cup still counts as empty during the whole pour, so machineOn is what keeps the next
    // Update from starting a second one.
    if (_myHolder && _myHolder->isEmpty && !machineOn) StartCoroutine(StartCooking());
}

void _AutoFillMachine::Update() {
    // The level's end is not looked at: the machine keeps its cup filled.
    if (GamePaused() || (TutorialActive() && !startmaking)) {
        // Arms one step after TutorialCount: with 3 it waits for step 4. The return below holds
        // the pour back until a later Update.
        if (TutorialActive() && TutorialAt(pref, TutorialCount + 1)) startmaking = true;
        return;
    }
    PourWhenEmpty();
}

Routine _AutoFillMachine::StartCooking() {
    Show(Canvas.get(), true);
    Fill(greenbar.get(), 0);
    CookingFunctionality();
    if (colaParticle) {
        colaParticle->gameObject()->SetActive(true);
        colaParticle->Play();
    }
    // Has to be set before the first co_await, since Update runs again while this routine waits.
    machineOn = true;
    PlaySound(&SoundController::PlayPourDrinkSound, totalfillingTime);
    while (t < 1) {
        Fill(greenbar.get(), t);
        // A tutorial pour goes five times faster.
        const float seconds = TutorialActive() ? totalfillingTime / 5 : totalfillingTime;
        // The duration is worked out anew each frame: a totalfillingTime of 5 gives 1 second
        // during a tutorial, and the pour slows down if the tutorial ends midway.
        t = Advance(t, Time::deltaTime, seconds);
        if (engine::Input::GetKeyDown(engine::KeyCode::C)) t = 1;
        co_await NextFrame();
    }
    Show(Canvas.get(), false);
    if (colaParticle) colaParticle->gameObject()->SetActive(false);
    if (TutorialIs(pref)) AdvanceTutorial();
    AfterCookingFunctionality();
    // The progress is a member and outlives the routine. Left at 1, it would make the next pour
    // skip the loop and finish at once.
    t = 0;
    if (holder && Ingredient) {
        // Created as a child of the holder, so Pos and newscale are relative to it.
        GameObject* drink = engine::Instantiate(Ingredient.get(), holder->transform());
        drink->transform()->localPosition = Pos;
        drink->transform()->localScale = newscale;
        // Runs on its own, so the machine finishes its cleanup without waiting for the animation.
        StartCoroutine(bubbleAnim(drink));
    } else {
        LogWarn(path() + ": " + type().name + ": no holder or Ingredient; nothing is poured");
    }
    // Set here and not when the drink is handed over 0.1 seconds later, because machineOn is about
    // to clear and an empty cup would start another pour. It also applies when nothing was poured,
    // which stops the machine from trying again at once.
    if (_myHolder) _myHolder->isEmpty = false;
    PlaySound(&SoundController::StopPouringSound);
    machineOn = false;
}

Routine _AutoFillMachine::bubbleAnim(Ref<GameObject> drink) {
    if (!drink) co_return;
    const TweenArgs grow = TweenArgs::Over(0.1f).Easing(EaseType::linear).RealTime();
    const TweenArgs back = TweenArgs::Over(0.25f).Easing(EaseType::linear).RealTime();
    // A zero newscale would leave the drink invisible, so it grows to 1.1 and settles at 1.
    // Otherwise the size swells by 0.1 and returns: 0.8 goes to 0.9 and back to 0.8.
    const bool fromNothing = newscale == Vector3{};
    Vector3 s = drink->transform()->localScale;
    Tweens::ScaleTo(drink.get(), fromNothing ? Vector3(1.1f, 1.1f, 1) : Vector3(s.x + 0.1f, s.y + 0.1f, 1),
                    grow);
    co_await WaitForSeconds(0.1f);
    // The drink may be destroyed during the wait, so it is tested again. In that case nothing
    // reaches the OrderManager.
    if (!drink) co_return;
    Vector3 c = drink->transform()->localScale;
    Tweens::ScaleTo(drink.get(), fromNothing ? Vector3(1, 1, 1) : Vector3(c.x - 0.1f, c.y - 0.1f, 1), back);
    if (_myHolder) _myHolder->AddIngredient(drink->GetComponent<_IngredientDetail>());
}

void _AutoFillMachine::Describe(TypeBuilder<_AutoFillMachine>& t) {
    using A = _AutoFillMachine;
    t.field("filled", &A::filled)
        .field("Ingredient", &A::Ingredient)
        .field("Canvas", &A::Canvas)
        .field("greenbar", &A::greenbar)
        .field("colaParticle", &A::colaParticle)
        .field("emptyImg", &A::emptyImg)
        .field("ShowObject", &A::ShowObject)
        .field("EmptyImgObject", &A::EmptyImgObject)
        .field("holder", &A::holder)
        .field("_tutorial", &A::_tutorial)
        .field("t", &A::t)
        .field("totalfillingTime", &A::totalfillingTime)
        .field("Pos", &A::Pos)
        .field("newscale", &A::newscale)
        .field("pref", &A::pref)
        .field("beginDrag", &A::beginDrag)
        .field("RequiredUpgrade", &A::RequiredUpgrade)
        .field("startmaking", &A::startmaking)
        .field("machineOn", &A::machineOn)
        .field("timer", &A::timer)
        .field("TutorialCount", &A::TutorialCount)
        .field("_myHolder", &A::_myHolder)
        .field("_Holder", &A::_Holder)
        .method("StartCooking", &A::StartCooking);
}

// ---- the almond shake ----

void AlmondShake::Start() {
    _IngredientDetail* drink = Ingredient ? Ingredient->GetComponent<_IngredientDetail>() : nullptr;
    // A locked drink hides the whole machine and skips the linking, so no holder is set up for
    // pouring. A drink without ingredient data counts as unlocked.
    if (drink && !drink->Unlocked()) {
        if (Transform* p = transform()->parent()) p->gameObject()->SetActive(false);
        return;
    }
    LinkHolder();
    ApplyVariantRule();
}

void AlmondShake::Update() {
    // No arming step: during a tutorial it pours only when the scene preset startmaking.
    if (GamePaused() || (TutorialActive() && !startmaking)) return;
    PourWhenEmpty();
}

// Called at the start of each pour. What is switched here, AfterCookingFunctionality switches
// back: green light and glass show only while pouring, the red light only between pours.
void AlmondShake::CookingFunctionality() {
    if (colaParticle) colaParticle->Play();
    Show(emptyGlass.get(), true);
    Show(redLight.get(), false);
    Show(GreenLight.get(), true);
}

void AlmondShake::AfterCookingFunctionality() {
    if (colaParticle) colaParticle->Stop();
    Show(emptyGlass.get(), false);
    Show(GreenLight.get(), false);
    Show(redLight.get(), true);
}

void AlmondShake::Describe(TypeBuilder<AlmondShake>& t) {
    t.field("redLight", &AlmondShake::redLight)
        .field("GreenLight", &AlmondShake::GreenLight)
        .field("emptyGlass", &AlmondShake::emptyGlass);
}

// ---- the tea machine ----

void GourmetTea::Start() {
    LinkHolder();
    if (holder)
        if (auto* r = holder->GetComponent<engine::SpriteRenderer>())
            if (engine::Sprite* s = stationparts::At(emptyImg, DrinkLevel(), *this, "emptyImg"))
                r->sprite = *s;
    // Overwrites the scene's value with the drink's level, which CookingFunctionality uses to pick
    // the animation and its speed.
    upgradecount = DrinkLevel();
    ApplyVariantRule();
}

void GourmetTea::Update() {
    if (GamePaused() || (TutorialActive() && !startmaking)) {
        // Arms at TutorialCount itself, one step earlier than the base machine.
        if (TutorialActive() && TutorialAt(pref, TutorialCount)) startmaking = true;
        return;
    }
    PourWhenEmpty();
}

void GourmetTea::CookingFunctionality() {
    if (!clip) return;
    clip->SetTrigger("TEA" + std::to_string(upgradecount));
    static constexpr float kSpeeds[] = {1.f, 1.45f, 1.55f, 2.f};
    // Level 2 fires "TEA2" at speed 1.55. A level outside 0 to 3 still fires its trigger, but the
    // speed keeps its last value because the table has no entry for it.
    if (upgradecount >= 0 && upgradecount < 4) clip->SetFloat("colaSpeed", kSpeeds[upgradecount]);
}

void GourmetTea::Describe(TypeBuilder<GourmetTea>& t) {
    t.field("clip", &GourmetTea::clip)
        .field("speed", &GourmetTea::speed)
        .field("upgradecount", &GourmetTea::upgradecount);
}
