/*
 * Gives kitchen objects one null-tolerant way to ask about the level, the pause and the tutorial.
 * levelManager_ and tutorial_ point at Ref fields owned by the derived class and may be null
 * themselves, so the queries test the pointer, then the Ref, and answer false if either is
 * missing. LinkToLevel fills those fields from a lookup shared by all objects.
 */
#include "kitchen/kitchen_behaviour.h"

#include "data/my_constants.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/ingredient_detail.h"
#include "shell/ui_controller.h"

TM_REGISTER(KitchenBehaviour)

namespace {
// A scene-wide lookup kept in a Ref: it reads null once its target is destroyed, and a target switched
// off is looked up again, as the lookup itself skips inactive objects.
template <class T>
T* FindOnce(Ref<T>& kept) {
    // When nothing active is found, kept becomes null and the next call searches again.
    if (!kept || !kept->gameObject()->activeInHierarchy()) kept = engine::FindObjectOfType<T>();
    return kept.get();
}
}  // namespace

_GameManager* KitchenBehaviour::SceneLevelManager() {
    static Ref<_GameManager> kept;
    return FindOnce(kept);
}

_GamePlayTutorial* KitchenBehaviour::SceneTutorial() {
    static Ref<_GamePlayTutorial> kept;
    return FindOnce(kept);
}

bool KitchenBehaviour::GamePaused() {
    UIcontroller* ui = UIcontroller::_uiController.get();
    return ui && ui->GamePause;
}

void KitchenBehaviour::SetGamePause(bool on) {
    if (UIcontroller* ui = UIcontroller::_uiController.get()) ui->GamePause = on;
}

bool KitchenBehaviour::LevelEnded() const {
    return levelManager_ && *levelManager_ && (*levelManager_)->EndGame;
}

bool KitchenBehaviour::TutorialActive() const {
    return tutorial_ && *tutorial_ && (*tutorial_)->_IsTutorialPhaseActive;
}

bool KitchenBehaviour::TutorialIs(const std::string& pref) const {
    return tutorial_ && *tutorial_ && (*tutorial_)->currentPref == pref;
}

bool KitchenBehaviour::TutorialAt(const std::string& pref, int step) const {
    // TutorialIs must come first: it proves both pointers before the dereference.
    return TutorialIs(pref) && (*tutorial_)->GetCurrentSequenceCount() == step;
}

void KitchenBehaviour::AdvanceTutorial() const {
    if (tutorial_ && *tutorial_) (*tutorial_)->UpdateCount();
}

void KitchenBehaviour::ArmTutorial(bool flag, const std::string& pref, int id,
                                   const _IngredientDetail* item) const {
    // Arms only in the level that unlocks the item: UnlockAt 4 matches level 4, not 3 or 5.
    if (flag && item && tutorial_ && *tutorial_ && item->UnlockAt == MyConstants::CurrentLevel)
        (*tutorial_)->CheckPref(pref, id);
}

bool KitchenBehaviour::ApplyUnlockRule(GameObject* target, const _IngredientDetail* item,
                                       const char* field) const {
    if (!item) {
        LogWarn(path() + ": " + field + ": no _IngredientDetail; the station stays as placed");
        // Reports the target's present state, so the caller's flag agrees with what is on screen.
        return target && target->activeSelf();
    }
    const bool on = item->Unlocked();
    if (target) target->SetActive(on);
    return on;
}

void KitchenBehaviour::LinkToLevel(Link how) {
    // Replace overwrites a link only when the lookup finds something, so a failed search never
    // clears one.
    if (levelManager_ && (how == Link::Replace || !*levelManager_))
        if (_GameManager* m = SceneLevelManager()) *levelManager_ = m;
    if (tutorial_ && (how == Link::Replace || !*tutorial_))
        if (_GamePlayTutorial* t = SceneTutorial()) *tutorial_ = t;
}
