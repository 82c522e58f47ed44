/*
 * Holds the trays that put raw items on the stove and the board on which cooked ones are cut. A
 * tap on a tray passes Accepts, then PlaceOnFreeSlot copies the ingredient to the first free slot
 * among the n in use and hands it the places it may go to next. GourmetSeasame reuses that and
 * adds warmers and a container to the new item. _CuttingBoard counts taps and then serves its
 * ingredient to a plate. HolderScript::isFull is the shared record of which places are taken, so
 * whoever fills or leaves one must update it.
 */
#include "stations/raw_tray.h"

#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/order_manager.h"
#include "platform/input/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "shell/tween_player.h"
#include "stations/gourmet_cooking_script.h"
#include "stations/topping.h"

using engine::EaseType;
using engine::TweenArgs;
using engine::Tweens;

TM_REGISTER(_TapIngredientsRaw)
TM_REGISTER(_CuttingBoard)
TM_REGISTER(GourmetSeasame)

namespace {
void SetColliderOf(GameObject* go, bool on) {
    if (!go) return;
    if (auto* c = go->GetComponent<engine::Collider2D>()) c->SetEnabled(on);
}
// The first `count` of `objects`, each switched to `on`; a count past the list is a content fault.
void SwitchFirst(const std::string& owner, const char* field, const std::vector<Ref<GameObject>>& objects,
                 int count, bool on) {
    // With a count of 3 and 2 objects this warns, and the loop below switches only those 2.
    if (count > static_cast<int>(objects.size()))
        LogWarn(owner + ": " + field + ": " + std::to_string(objects.size()) + " entries for " +
                std::to_string(count) + " slots in use");
    for (int i = 0; i < count && i < static_cast<int>(objects.size()); ++i)
        if (objects[i]) objects[i]->SetActive(on);
}
}  // namespace

// The first slot doubles as the stove: its detail gives the number of slots in use and, through
// stoveDetail, reaches each cooked item. Moving another slot to the front changes both.
_IngredientDetail* _TapIngredientsRaw::StoveDetail() const {
    if (holders.empty() || !holders[0]) return nullptr;
    return holders[0]->gameObject()->GetComponent<_IngredientDetail>();
}

void _TapIngredientsRaw::SetOwnCollider(bool on) {
    SetColliderOf(gameObject(), on);
}

void _TapIngredientsRaw::Start() {
    LinkToLevel(Link::Replace);

    _IngredientDetail* unlock = RefrenceObj ? RefrenceObj->GetComponent<_IngredientDetail>() : nullptr;
    if (!unlock)
        LogWarn(path() + ": _TapIngredientsRaw: RefrenceObj: no _IngredientDetail; the tray stays unlocked");
    if (unlock && !unlock->Unlocked()) {
        gameObject()->SetActive(false);
    } else {
        if (HolderParent) HolderParent->SetActive(true);
        _IngredientDetail* stove = StoveDetail();
        if (!stove)
            LogWarn(path() + ": _TapIngredientsRaw: holders: the first slot has no _IngredientDetail");
        // Slots in use at the stove's present level. Without a stove detail this is 0, and taps
        // then place nothing.
        n = stove ? stove->DishesAt(stove->Level()) : 0;
        ShowSlots();
    }
    SetOwnCollider(true);
}

// Expects n to be set. It is cut to the slots that exist, so 4 dishes with 3 holders give n = 3.
// Slots from n onwards are not touched and keep the state they had.
void _TapIngredientsRaw::ShowSlots() {
    if (n > static_cast<int>(holders.size())) {
        LogWarn(path() + ": " + type().name + ": holders: " + std::to_string(holders.size()) + " slots for " +
                std::to_string(n) + " in use");
        n = static_cast<int>(holders.size());
    }
    for (int i = 0; i < n; ++i)
        if (holders[i]) holders[i]->gameObject()->SetActive(true);
    if (haslockImg) {
        // The setting chooses which set of lock pictures belongs to the slots; the first n of that
        // set are hidden.
        const bool burnProof = Settings::GetInt(Keys::CityKey("BurnProof")) != 0;
        SwitchFirst(path(), burnProof ? "locksUpdated" : "locks", burnProof ? locksUpdated : locks, n, false);
    }
}

void _TapIngredientsRaw::OnPointerDown(engine::PointerEventData&) {
    MouseDownHoya();
}
// The tray acts on the press, so the release has nothing left to do.
void _TapIngredientsRaw::OnPointerUp(engine::PointerEventData&) {}

// A tap in progress, a pause or the end of the level refuses in every case. Otherwise canTAp is
// enough, and with it off the tutorial has to allow this tray's step.
bool _TapIngredientsRaw::Accepts() const {
    if (tap || GamePaused() || LevelEnded()) return false;
    return canTAp || TutorialAllows(pref, tutorialCount);
}

void _TapIngredientsRaw::MouseDownHoya() {
    if (!Accepts()) return;
    // Held while the item is placed, so that Accepts turns down a nested call.
    tap = true;
    if (auto* player = GetComponent<TweenPlayer>()) player->PlayTween();
    PlaceOnFreeSlot();
    tap = false;
}

// Returns the new item, or null when the template is missing or no slot is free; callers must test
// for null. With slot 0 full and slot 1 free, the copy goes to slot 1.
GameObject* _TapIngredientsRaw::PlaceOnFreeSlot(bool pop) {
    if (!Ingredient) {
        LogWarn(path() + ": _TapIngredientsRaw: Ingredient: missing; the tap creates nothing");
        return nullptr;
    }
    for (int i = 0; i < n && i < static_cast<int>(holders.size()); ++i) {
        Transform* slot = holders[i].get();
        HolderScript* holder = slot ? slot->gameObject()->GetComponent<HolderScript>() : nullptr;
        if (!holder) {
            LogWarn(path() + ": _TapIngredientsRaw: holders[" + std::to_string(i) + "]: no HolderScript");
            // A slot without a HolderScript cannot record that it is full, so it is passed over
            // rather than filled again and again.
            continue;
        }
        if (holder->isFull) continue;
        GameObject* copy = engine::Instantiate(Ingredient.get(), slot);
        if (auto* item = copy->GetComponent<_CookingScript>()) {
            item->bins = bins_For_prefabObj;
            // An empty list leaves the template's own otherbins in place, whereas bins is replaced
            // in every case.
            if (!otherbins_For_prefab.empty()) item->otherbins = otherbins_For_prefab;
            // Only the first slot carries the stove's definition: every item learns its cooking time from it.
            item->stoveDetail = StoveDetail();
        }
        copy->transform()->localPosition = position;
        // Set at once, so that the next tap moves on to another slot. The collider switched off
        // below is the slot's, not the new item's.
        holder->isFull = true;
        SetColliderOf(slot->gameObject(), false);
        if (pop) StartCoroutine(Pop(copy, OrOne(scale)));
        // Reached only after an item was really placed, so a tap with all slots full does not move
        // the tutorial on.
        CompleteTutorialStep();
        return copy;
    }
    return nullptr;
}

// tutorialchecked limits this to one step per tray, however many items are placed later.
void _TapIngredientsRaw::CompleteTutorialStep() {
    if (tutorialchecked || !TutorialAt(pref, tutorialCount)) return;
    tutorialchecked = true;
    AdvanceTutorial();
}

// Grows the item for 0.1 seconds, then settles it to its final scale in 0.02. The peak of 1.1 is
// absolute, not a multiple of `to`.
Routine _TapIngredientsRaw::Pop(Ref<GameObject> item, Vector3 to) {
    if (!item) co_return;
    Tweens::ScaleTo(item.get(), Vector3(1.1f, 1.1f, 1),
                    TweenArgs::Over(0.1f).Easing(EaseType::linear).RealTime());
    co_await WaitForSeconds(0.1f);
    // The item may have been destroyed during the wait, so it is tested a second time.
    if (!item) co_return;
    Tweens::ScaleTo(item.get(), to, TweenArgs::Over(0.02f).Easing(EaseType::linear).RealTime());
}

// n, tap and tutorialchecked change during play although they are listed beside the settings. In
// an unlocked tray Start replaces whatever n held.
void _TapIngredientsRaw::Describe(TypeBuilder<_TapIngredientsRaw>& t) {
    t.field("bins_For_prefabObj", &_TapIngredientsRaw::bins_For_prefabObj)
        .field("otherbins_For_prefab", &_TapIngredientsRaw::otherbins_For_prefab)
        .field("holders", &_TapIngredientsRaw::holders)
        .field("locks", &_TapIngredientsRaw::locks)
        .field("HolderParent", &_TapIngredientsRaw::HolderParent)
        .field("RefrenceObj", &_TapIngredientsRaw::RefrenceObj)
        .field("haslockImg", &_TapIngredientsRaw::haslockImg)
        .field("locksUpdated", &_TapIngredientsRaw::locksUpdated)
        .field("Ingredient", &_TapIngredientsRaw::Ingredient)
        .field("scale", &_TapIngredientsRaw::scale)
        .field("position", &_TapIngredientsRaw::position)
        .field("pref", &_TapIngredientsRaw::pref)
        .field("tutorial", &_TapIngredientsRaw::tutorial)
        .field("tutorialCount", &_TapIngredientsRaw::tutorialCount)
        .field("_gameManager", &_TapIngredientsRaw::_gameManager)
        .field("tutorialchecked", &_TapIngredientsRaw::tutorialchecked)
        .field("upgradeCount", &_TapIngredientsRaw::upgradeCount)
        .field("n", &_TapIngredientsRaw::n)
        .field("canTAp", &_TapIngredientsRaw::canTAp)
        .field("tap", &_TapIngredientsRaw::tap)
        .method("MouseDownHoya", &_TapIngredientsRaw::MouseDownHoya)
        .method("TutorialOff", &_TapIngredientsRaw::TutorialOff);
}

// ---- cutting board ----

void _CuttingBoard::Start() {
    LinkToLevel(Link::Replace);
    // The ingredient's timer value is used here as a number of taps, not as seconds.
    if (RefIng)
        TapCount = RefIng->TimerAt(RefIng->Level());
    else
        LogWarn(path() + ": _CuttingBoard: RefIng: missing; the board serves at the first tap");
    if (counter) counter->text = std::to_string(TapCount);
}

void _CuttingBoard::OnMouseDown() {
    if (!cantap || GamePaused()) return;
    // While a tutorial runs, only the board whose pref it names reacts.
    if (TutorialActive() && !TutorialIs(pref)) return;

    // The last cut does not serve. With TapCount 3, taps one to three show 2, 1 and 0, and the
    // fourth looks for a plate.
    if (_tapcount < TapCount) {
        // The picture changes on taps 1, 4, 7 and so on, when the count before the tap is 0, 3 or
        // 6. A TapCount of 7 therefore needs three stages.
        if (_tapcount % 3 == 0 && hasSprites) {
            auto* r = GetComponent<engine::SpriteRenderer>();
            if (r && s < static_cast<int>(stages.size()))
                r->sprite = stages[s];
            else
                LogWarn(path() + ": _CuttingBoard: stages: no stage " + std::to_string(s));
            // Moves on even when a stage is missing, so later taps still get the stage meant for
            // them.
            s += 1;
        }
        _tapcount += 1;
        if (counter) counter->text = std::to_string(TapCount - _tapcount);
        return;
    }

    // Counter is the object that is hidden, counter the text on which the remaining taps are
    // written; the names differ only in case.
    if (Counter) Counter->SetActive(false);
    if (Holders.empty() || !IngredientObj) return;
    // Null tells FirstPlateFor that no other item is required.
    const _IngredientDetail* compulsory = hasCompulsoryItem ? CompulsoryItem.get() : nullptr;
    OrderManager* plate = FirstPlateFor(Holders, IngredientObj->Id(), compulsory);
    if (!plate) return;  // each further tap tries again

    // From here the item is on its way out, so it must take no further tap that could serve it
    // twice.
    SetColliderOf(gameObject(), false);
    if (TutorialAt(pref, TutorialCount)) AdvanceTutorial();
    // Frees the board that GourmetCookingScript::BoardPass marked as full; without this no other
    // item could be put there.
    if (Transform* p = transform()->parent())
        if (auto* h = p->gameObject()->GetComponent<HolderScript>()) h->isFull = false;
    plate->PlaceItem(IngredientObj->gameObject(), pos, objScale);
    engine::Destroy(gameObject());
}

void _CuttingBoard::Describe(TypeBuilder<_CuttingBoard>& t) {
    t.field("TapCount", &_CuttingBoard::TapCount)
        .field("RefIng", &_CuttingBoard::RefIng)
        .field("counter", &_CuttingBoard::counter)
        .setsText()
        .field("Counter", &_CuttingBoard::Counter)
        .field("hasSprites", &_CuttingBoard::hasSprites)
        .field("stages", &_CuttingBoard::stages)
        .field("IngredientObj", &_CuttingBoard::IngredientObj)
        .field("Holders", &_CuttingBoard::Holders)
        .field("pos", &_CuttingBoard::pos)
        .field("objScale", &_CuttingBoard::objScale)
        .field("hasCompulsoryItem", &_CuttingBoard::hasCompulsoryItem)
        .field("CompulsoryItem", &_CuttingBoard::CompulsoryItem)
        .field("pref", &_CuttingBoard::pref)
        .field("tutorial", &_CuttingBoard::tutorial)
        .field("TutorialCount", &_CuttingBoard::TutorialCount)
        .field("_tapcount", &_CuttingBoard::_tapcount)
        .field("cantap", &_CuttingBoard::cantap)
        .field("s", &_CuttingBoard::s);
}

// ---- the gourmet tray ----

void GourmetSeasame::Start() {
    LinkToLevel(Link::Replace);
    _IngredientDetail* unlock = RefrenceObj ? RefrenceObj->GetComponent<_IngredientDetail>() : nullptr;
    if (!unlock)
        LogWarn(path() + ": GourmetSeasame: RefrenceObj: no _IngredientDetail; the tray stays unlocked");
    const bool unlocked = !unlock || unlock->Unlocked();
    // Locking does not end Start: n and the slots are still set up below. Unlike the plain tray,
    // this one also hides HolderParent.
    if (!unlocked) gameObject()->SetActive(false);
    if (HolderParent) HolderParent->SetActive(unlocked);
    if (ForContaner) {
        // A tray that feeds a container uses one slot, whatever the stove's level.
        n = 1;
    } else {
        _IngredientDetail* stove = StoveDetail();
        if (!stove) LogWarn(path() + ": GourmetSeasame: holders: the first slot has no _IngredientDetail");
        n = stove ? stove->DishesAt(stove->Level()) : 0;
    }
    if (n <= 0) return;
    ShowSlots();
}

void GourmetSeasame::MouseDownHoya() {
    if (!Accepts()) return;
    tap = true;
    // Passing false skips the pop, so the copy keeps its template's scale.
    GameObject* copy = PlaceOnFreeSlot(false);
    // PlaceOnFreeSlot has already set bins and stoveDetail; only what is special to gourmet items
    // is added here. With no free slot, copy is null and item with it.
    if (auto* item = copy ? copy->GetComponent<GourmetCookingScript>() : nullptr) {
        if (!Foodwarmer.empty()) item->FoodWArmer = Foodwarmer;
        // Only the container is handed over. The item's own flag ForContaier must be set in its
        // template, or OnMouseUpp will not use it.
        if (ForContaner) item->Container = Container;
    }
    // Needs a placed copy, so a tap that found no free slot leaves the tray visible and tappable.
    if (copy && disableImage) {
        if (auto* r = GetComponent<engine::SpriteRenderer>()) r->SetEnabled(false);
        SetOwnCollider(false);
    }
    tap = false;
}

void GourmetSeasame::Describe(TypeBuilder<GourmetSeasame>& t) {
    t.field("disableImage", &GourmetSeasame::disableImage)
        .field("Container", &GourmetSeasame::Container)
        .field("ForContaner", &GourmetSeasame::ForContaner)
        .field("Foodwarmer", &GourmetSeasame::Foodwarmer);
}
