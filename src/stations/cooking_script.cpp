/*
 * Takes one food item from raw to cooked to burnt and carries out the player's taps on it. Update
 * settles the double tap first, then advances t and, once the item is cooked, b. A tap comes in
 * through OnPointerUp and MousedownHoya; OnMouseUpp then tries the plates, next the reserve
 * holders, and otherwise leaves the item where it is. beginDrag ties the two paths together: while
 * it is set, further taps are ignored and burning stands still. Start has to run before either
 * path, because it reads the product level and the cooking time they use.
 */
#include "stations/cooking_script.h"

#include "data/achivement_controller.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "data/task_manager.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/order_manager.h"
#include "platform/anim/particles.h"
#include "platform/input/input.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

using engine::EaseType;
using engine::TweenArgs;
using engine::Tweens;

TM_REGISTER(_CookingScript)
TM_REGISTER(SpecialOfferMachine)

namespace {
// Achievements the stove counts: the burn-free run (2) and its twin (19) go back to 0 on a burn; 27 counts
// burns; 12 counts items left to burn for a whole second.
constexpr int kBurnFreeAchievement = 2;
constexpr int kBurnFreeAchievement2 = 19;
constexpr int kBurnCountAchievement = 27;
constexpr int kOverBurnAchievement = 12;

// Switching off deactivates the particle system's whole GameObject. A null system is skipped, so
// an item without particles runs through the same code.
void SwitchParticles(engine::ParticleSystem* p, bool on) {
    if (!p) return;
    p->gameObject()->SetActive(on);
    if (on) p->Play();
}
void SetActive(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

int _CookingScript::ProductLevel() const {
    _IngredientDetail* d = IngredientObj ? IngredientObj->GetComponent<_IngredientDetail>() : nullptr;
    return d ? d->Level() : 0;
}

// The value is taken at the product's current level and cut to a whole number: a product worth 15
// coins costs 7 to bin.
int _CookingScript::BinPenalty() const {
    _IngredientDetail* d = IngredientObj ? IngredientObj->GetComponent<_IngredientDetail>() : nullptr;
    if (!d) {
        LogWarn(path() + ": _CookingScript: IngredientObj: no _IngredientDetail; binning costs nothing");
        return 0;
    }
    return d->CoinsAt(d->Level()) / 2;
}

void _CookingScript::SetCollider(bool on) {
    if (auto* c = GetComponent<engine::Collider2D>()) c->SetEnabled(on);
}
void _CookingScript::SetParentCollider(bool on) {
    Transform* p = transform()->parent();
    if (!p) return;
    if (auto* c = p->gameObject()->GetComponent<engine::Collider2D>()) c->SetEnabled(on);
}
void _CookingScript::ShowCanvas(bool on) {
    SetActive(canvas.get(), on);
}

// upgradeCount must lie between 0 and size - 1. With two sprites, level 2 logs a warning and the
// item keeps the sprite it had. `which` serves the log text alone.
void _CookingScript::SetSprite(const std::vector<engine::Sprite>& sprites, const char* which) {
    if (!_mySprite) return;
    if (upgradeCount < 0 || upgradeCount >= static_cast<int>(sprites.size())) {
        LogWarn(path() + ": _CookingScript: " + which + ": no sprite for level " +
                std::to_string(upgradeCount));
        return;
    }
    _mySprite->sprite = sprites[upgradeCount];
}

// The holder is looked up through the current parent, so the same code frees a stove slot or a
// reserve holder. A parent without a HolderScript is left alone.
void _CookingScript::LeaveHolder(bool hideLight) {
    Transform* p = transform()->parent();
    HolderScript* h = p ? p->gameObject()->GetComponent<HolderScript>() : nullptr;
    if (!h) return;
    h->isFull = false;
    if (hideLight && h->Light) h->Light->SetEnabled(false);
}

void _CookingScript::Start() {
    SwitchParticles(cookingParticles.get(), true);
    SetCollider(false);  // a raw item cannot be tapped
    LinkToLevel(Link::Replace);
    if (!_mySprite) _mySprite = GetComponent<engine::SpriteRenderer>();

    oldscale = transform()->localScale;
    // The level is read once here, and the raw, cooked and burnt sprites are all picked by it
    // afterwards.
    upgradeCount = ProductLevel();

    // Only the cooking time comes from the stove rather than from the product.
    _IngredientDetail* stove = stoveDetail.get();
    if (!stove && transform()->parent())
        stove = transform()->parent()->gameObject()->GetComponent<_IngredientDetail>();
    if (stove) {
        totalCookingTime = static_cast<float>(stove->TimerAt(stove->Level()));
    } else {
        LogWarn(path() + ": _CookingScript: no stove definition on the slot; the item cooks at once");
        totalCookingTime = 0;
    }

    // The sound gets the stove's full time because burn protection sets totalCookingTime to 0 only
    // further down. BecomeCooked stops the sizzling in either case.
    if (sizzlesOnStart_) PlaySound(&SoundController::PlaySizzlingSound, totalCookingTime);
    _greenbar = greenBar ? greenBar->GetComponent<engine::Image>() : nullptr;
    SetSprite(Uncooked, "Uncooked");

    // Read once per item, so a change of the setting reaches only items that start later. The
    // value must be exactly 1 to protect. The item then cooks in its first unpaused step, and
    // StepCooking leaves b alone, so it does not burn.
    isBurnBoosterOn = Settings::GetInt(Keys::CityKey("BurnProof"));
    if (BurnProof()) {
        totalCookingTime = 0;
        ShowCanvas(false);
    }
}

void _CookingScript::OnPointerUp(engine::PointerEventData&) {
    MousedownHoya();
}
void _CookingScript::OnPointerDown(engine::PointerEventData&) {}

// A tap is dropped while a move is under way. An accepted one raises tapcount for StepDoubleTap
// and also starts a move at once, so a single tap does not wait for the double-tap window to run
// out.
void _CookingScript::MousedownHoya() {
    if (!GamePaused() && !LevelEnded() && !beginDrag) {
        tapcount += 1;
        singletap = true;
        beginDrag = true;
        ShowCanvas(false);
        if (isburn)
            beginDrag = false;  // counts towards the double tap only
        else
            OnMouseUpp();
    }
    // The blink routine, when running, shows it again at its next step.
    SetActive(redImage.get(), false);
}

// What goes onto the plate is the template IngredientObj, not this object, which is destroyed
// afterwards. Every check comes before the first change, so a false return leaves the item and its
// slot as they were and OnMouseUpp can try the reserve holders.
bool _CookingScript::PlatePass() {
    if (isburn || !IngredientObj) return false;
    _IngredientDetail* product = IngredientObj->GetComponent<_IngredientDetail>();
    if (!product) {
        LogWarn(path() + ": _CookingScript: IngredientObj: no _IngredientDetail; nothing goes onto a plate");
        return false;
    }
    const _IngredientDetail* compulsory = nullptr;
    if (hasCompulsoryItem) {
        if (!CompulsoryItem) {
            LogWarn(path() + ": _CookingScript: CompulsoryItem: missing; no plate can take the item");
            return false;
        }
        compulsory = CompulsoryItem.get();
    }
    OrderManager* plate = FirstPlateFor(bins, product->Id(), compulsory);
    if (!plate) return false;

    // The collider goes off first so that the item takes no more taps while it is being removed.
    // beginDrag stays set for the same reason.
    SetCollider(false);
    if (TutorialIs(pref)) AdvanceTutorial();
    LeaveHolder(true);
    plate->PlaceItem(IngredientObj.get(), pos, objScale);
    engine::Destroy(gameObject());
    return true;
}

int _CookingScript::OnMouseUpp() {
    if (!beginDrag) return 0;
    if (PlatePass()) return 0;

    // The first free and active holder in list order wins. A parked item skips this step, so it
    // does not wander from one holder to another.
    if (!otherbins.empty() && !isReserve && !isburn) {
        for (const Ref<HolderScript>& ref : otherbins) {
            HolderScript* holder = ref.get();
            if (!holder || holder->isFull || !holder->gameObject()->activeInHierarchy()) continue;
            Park(*holder, true, true);
            if (TutorialActive() && TutorialIs("HotDog")) AdvanceTutorial();
            return 0;
        }
    }

    // Nothing took the item, so the move is undone. The item's collider is on and its parent's
    // off, which leaves the item to receive the next tap. b was not touched, so burning goes on
    // from where it stood.
    SetParentCollider(false);
    SetCollider(true);
    beginDrag = false;
    if (!isburn && !isReserve && !TutorialActive() && !BurnProof()) ShowCanvas(true);
    return 0;
}

void _CookingScript::Park(HolderScript& holder, bool showLight, bool scaleNow) {
    // This must come before SetParent: LeaveHolder works on the current parent and would otherwise
    // mark the new holder as free and leave the old slot full.
    LeaveHolder(false);
    // A pop still running would undo the parking scale.
    Tweens::Stop(gameObject(), engine::TweenKind::Scale);
    transform()->SetParent(holder.transform(), false);
    transform()->localPosition = reserve_plate_pos;
    if (scaleNow) transform()->localScale = reserve_plate_scale;
    oldscale = reserve_plate_scale;
    initialpos = reserve_plate_pos;
    holder.isFull = true;
    if (showLight && holder.Light) holder.Light->SetEnabled(true);
    ShowCanvas(false);
    // For this 0.1 seconds beginDrag stays set and taps are ignored. A second tap after that, but
    // still inside the double-tap window, bins the freshly parked item.
    Invoke("SetOrder", 0.1f);
    isReserve = true;
}

// Ends the move begun by Park. oldscale holds the parking scale by now, so this also sets the size
// when Park was told not to scale at once.
void _CookingScript::SetOrder() {
    transform()->localScale = oldscale;
    if (Transform* p = transform()->parent())
        if (auto* h = p->gameObject()->GetComponent<HolderScript>()) h->isFull = true;
    SetParentCollider(false);
    SetCollider(true);
    beginDrag = false;
}

// The slot is freed and the penalty charged before the object is destroyed, since both need its
// parent and its product.
void _CookingScript::gotobin() {
    if (TutorialIs("BurnTutorial")) AdvanceTutorial();
    LeaveHolder(hidesLightOnBin_);
    if (_gameManager) _gameManager->bindetuction(BinPenalty());
    engine::Destroy(gameObject());
}

void _CookingScript::Destroy() {
    engine::Destroy(gameObject());
}

// The double tap is settled first so that an item binned in this frame does not also cook or burn
// in it, which could still count a burn for the tasks and achievements.
void _CookingScript::Update() {
    StepDoubleTap();
    if (binned_) return;
    StepCooking();
}

// Applies to cooked or burnt items, parked ones included. A pause returns before the timer is
// touched, so the window stands still with the game. During a tutorial only "BurnTutorial" lets an
// item be binned.
void _CookingScript::StepDoubleTap() {
    if (GamePaused() || !(isCooked || isburn || overBurn)) return;
    if (TutorialActive() && !TutorialIs("BurnTutorial")) return;
    if (tapcount == 2 && tapTimer < 1) {
        SetCollider(false);
        binned_ = true;
        gotobin();
    } else if (tapcount == 1 && tapTimer < 1) {
        // The timer runs from kTapTimerReset to 1: at 0.02 seconds a frame, 0.5 reaches 1 after
        // about 25 frames, half a second for the second tap.
        tapTimer += Time::deltaTime;
    } else {
        // Reached with no tap pending or when the window has run out. Resetting on each idle frame
        // gives the next first tap a full window.
        tapcount = 0;
        singletap = false;
        tapTimer = kTapTimerReset;
    }
}

// Parking, a pause, the level's end and overBurn each stop the clocks with their values kept. A
// parked item therefore no longer burns.
void _CookingScript::StepCooking() {
    if (isReserve || GamePaused() || overBurn || LevelEnded()) return;
    if (t < 1) {
        // T is the time for t to go from 0 to 1. With 6 seconds on the stove, a frame of 0.03
        // seconds adds 0.005; in a tutorial T becomes 2 and the same frame adds 0.015.
        float T = totalCookingTime;
        if (fasterInTutorial_ && TutorialActive()) T /= 3;
        // A time of 0 (burn protection, or a stove set so) completes at once.
        t = T > 0 ? t + Time::deltaTime / T : 1;
        if (engine::Input::GetKeyDown(engine::KeyCode::A)) t = 1;
        if (_greenbar) _greenbar->SetFillAmount(t);
    }
    // isCooked makes this happen once. The return lets burning start in the next frame.
    if (t >= 1 && !isCooked) {
        BecomeCooked();
        return;
    }
    if (!isCooked) return;
    if (b < 1) {
        // Burning waits during a move, so an item on its way to a holder cannot burn there. With
        // the default 8 seconds, a frame of 0.04 seconds adds 0.005 to b.
        if (!beginDrag && !TutorialActive() && !BurnProof()) {
            b = totalBurningTime > 0 ? b + Time::deltaTime / totalBurningTime : 1;
            if (_redBar) _redBar->SetFillAmount(b);
        }
    }
    if (b >= 1 && !beginDrag) StepBurnt();
}

void _CookingScript::BecomeCooked() {
    isCooked = true;
    if (_redBar) {
        _redBar->SetEnabled(true);
        _redBar->SetFillAmount(b);  // no flash of a full bar before burning starts
    }
    if (_greenbar) _greenbar->SetEnabled(false);
    StartCoroutine(Pop());
    if (TutorialActive() || BurnProof()) ShowCanvas(false);
    SwitchParticles(cookingParticles2.get(), false);
    PlaySound(&SoundController::PlayBellSound);
    PlaySound(&SoundController::StopSizzlingSound);
    if (TutorialAt(pref, tutorialCount)) AdvanceTutorial();
    // From here on the item can be tapped; Start had switched its collider off.
    SetCollider(true);
    SwitchParticles(cookingParticles.get(), true);
    SetSprite(CookedSprite, "CookedSprite");
    // Started by name, so a derived class can set another routine in blinkRoutine_.
    StartCoroutine(blinkRoutine_);
}

// Runs each frame from b reaching 1 until overBurn ends StepCooking. The one-time effects depend
// on firstFrame, which has to be read before isburn is set below.
void _CookingScript::StepBurnt() {
    const bool firstFrame = !isburn;
    // Once per burnt item: the task counts dishes, not frames.
    if (firstFrame && MyConstants::CurrentWorld == "City1" && _TaskManager::Count("Task1") && _gameManager)
        _gameManager->UpdateTaskCount();

    // o adds up seconds since the burn. overBurn stops further calls, so the achievement counts
    // once per item, and an item binned within the first second does not count.
    o += Time::deltaTime;
    if (o > 1) {
        AchivementController::Count(kOverBurnAchievement);
        overBurn = true;
    }
    if (!firstFrame) return;
    isburn = true;
    if (armsBurnTutorial_ && tutorial) tutorial->CheckPref("BurnTutorial", burnId);
    ShowCanvas(false);
    if (_gameManager) _gameManager->hasburn = true;
    AchivementController::SetBack(kBurnFreeAchievement, 0);
    AchivementController::SetBack(kBurnFreeAchievement2, 0);
    AchivementController::Count(kBurnCountAchievement);
    SetSprite(burnSprite, "burnSprite");
    if (armsBurnTutorial_) SwitchParticles(Burn_Particles.get(), true);
}

// One blink takes 1.5 seconds, so 8 seconds of burning show about six. The flags are tested once
// per round, so the image can light once more after parking or burning if that happens in the dark
// part.
Routine _CookingScript::cooked() {
    SetActive(redImage.get(), true);
    while (!isburn && !isReserve) {
        SetActive(redImage.get(), true);
        co_await WaitForSeconds(0.5f);
        SetActive(redImage.get(), false);
        co_await WaitForSeconds(1.0f);
    }
    SetActive(redImage.get(), false);
}

// A parked item does not pop: the holder's scale stands.
Routine _CookingScript::Pop() {
    co_await WaitForSeconds(0.2f);
    if (isReserve) co_return;
    // The scale is read after the wait and kept as the value to return to. From 1 the item grows
    // to 1.2 and shrinks by 0.2 again. If the first tween was not quite done, say at 1.18, the
    // second ends at 0.98, and the last line puts back exactly 1.
    const Vector3 s = transform()->localScale;
    const TweenArgs grow = TweenArgs::Over(0.1f).Easing(EaseType::linear).RealTime();
    Tweens::ScaleTo(gameObject(), Vector3(s.x + 0.2f, s.y + 0.2f, 1), grow);
    co_await WaitForSeconds(0.1f);
    if (isReserve) co_return;
    const Vector3 c = transform()->localScale;
    const TweenArgs shrink = TweenArgs::Over(0.25f).Easing(EaseType::linear).RealTime();
    Tweens::ScaleTo(gameObject(), Vector3(c.x - 0.2f, c.y - 0.2f, 1), shrink);
    co_await WaitForSeconds(0.3f);
    if (!isReserve) transform()->localScale = s;
}

// "SetOrder" and "cooked" are also the strings passed to Invoke and held in blinkRoutine_, so
// renaming either method means changing both places.
void _CookingScript::Describe(TypeBuilder<_CookingScript>& t) {
    t.field("beginDrag", &_CookingScript::beginDrag)
        .field("endDrag", &_CookingScript::endDrag)
        .field("isReserve", &_CookingScript::isReserve)
        .field("isCooked", &_CookingScript::isCooked)
        .field("isburn", &_CookingScript::isburn)
        .field("overBurn", &_CookingScript::overBurn)
        .field("initialpos", &_CookingScript::initialpos)
        .field("oldscale", &_CookingScript::oldscale)
        .field("totalCookingTime", &_CookingScript::totalCookingTime)
        .field("totalBurningTime", &_CookingScript::totalBurningTime)
        .field("tapTimer", &_CookingScript::tapTimer)
        .field("singletap", &_CookingScript::singletap)
        .field("tapcount", &_CookingScript::tapcount)
        .field("t", &_CookingScript::t)
        .field("b", &_CookingScript::b)
        .field("o", &_CookingScript::o)
        .field("upgradeCount", &_CookingScript::upgradeCount)
        .field("hasCompulsoryItem", &_CookingScript::hasCompulsoryItem)
        .field("CompulsoryItem", &_CookingScript::CompulsoryItem)
        .field("generateOtherObj", &_CookingScript::generateOtherObj)
        .field("canvas", &_CookingScript::canvas)
        .field("greenBar", &_CookingScript::greenBar)
        .field("_redBar", &_CookingScript::_redBar)
        .field("tutorial", &_CookingScript::tutorial)
        .field("burnId", &_CookingScript::burnId)
        .field("pref", &_CookingScript::pref)
        .field("tutorialCount", &_CookingScript::tutorialCount)
        .field("CookedSprite", &_CookingScript::CookedSprite)
        .field("burnSprite", &_CookingScript::burnSprite)
        .field("Uncooked", &_CookingScript::Uncooked)
        .field("redImage", &_CookingScript::redImage)
        .field("bins", &_CookingScript::bins)
        .field("otherbins", &_CookingScript::otherbins)
        .field("IngredientObj", &_CookingScript::IngredientObj)
        .field("pos", &_CookingScript::pos)
        .field("reserve_plate_pos", &_CookingScript::reserve_plate_pos)
        .field("reserve_plate_scale", &_CookingScript::reserve_plate_scale)
        .field("objScale", &_CookingScript::objScale)
        .field("cookingParticles", &_CookingScript::cookingParticles)
        .field("cookingParticles2", &_CookingScript::cookingParticles2)
        .field("Burn_Particles", &_CookingScript::Burn_Particles)
        .field("_gameManager", &_CookingScript::_gameManager)
        .field("scale", &_CookingScript::scale)
        .field("scaled", &_CookingScript::scaled)
        .field("scaledObj", &_CookingScript::scaledObj)
        .field("isBurnBoosterOn", &_CookingScript::isBurnBoosterOn)
        .field("_greenbar", &_CookingScript::_greenbar)
        .field("_mySprite", &_CookingScript::_mySprite)
        .field("stoveDetail", &_CookingScript::stoveDetail)
        .method("SetOrder", &_CookingScript::SetOrder)
        .method("gotobin", &_CookingScript::gotobin)
        .method("cooked", &_CookingScript::cooked)
        .method("Destroy", &_CookingScript::Destroy);
}
