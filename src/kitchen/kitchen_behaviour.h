#pragma once
// The kitchen base. Every station, plate, holder, customer and level piece of every restaurant derives from
// it and adds only its own rules; the base answers what they all ask of the level they play in: is the game
// paused, has the level ended, which tutorial step is on screen, and plays their sounds.
//
// A piece keeps its own links to the level manager and the tutorial (described fields that the scene data
// or a spawner sets) and hands their addresses to the base's constructor, so the questions read the links
// the piece really has.
#include <string>
#include <utility>

#include "data/game.h"
#include "shell/sound_controller.h"

class _GameManager;
class _GamePlayTutorial;
class _IngredientDetail;

class KitchenBehaviour : public Behaviour {
    TM_OBJECT(KitchenBehaviour, Behaviour)

    // The scene's level manager and tutorial: looked up once and kept while they live and stay active;
    // null while the scene has none.
    static _GameManager* SceneLevelManager();
    static _GamePlayTutorial* SceneTutorial();

    // The pause flag of the scene's interface controller: gameplay does nothing while it is set. Without
    // an interface controller the game is not paused and setting the flag does nothing.
    static bool GamePaused();
    static void SetGamePause(bool on);

    // The sound controller, or null; PlaySound calls one of its operations and is silent without one.
    static SoundController* Sound() { return SoundController::_SoundController.get(); }
    template <class... P, class... A>
    static void PlaySound(void (SoundController::*op)(P...), A&&... args) {
        if (SoundController* s = Sound()) (s->*op)(std::forward<A>(args)...);
    }

  protected:
    // `levelManager` and `tutorial` point at the piece's own link fields; null for a link it does not have.
    explicit KitchenBehaviour(Ref<_GameManager>* levelManager = nullptr,
                              Ref<_GamePlayTutorial>* tutorial = nullptr)
        : levelManager_(levelManager), tutorial_(tutorial) {}

    // The linked level manager has ended the level: plates, stations and customers stop.
    bool LevelEnded() const;

    // A tutorial step is on screen; while it is, only the station of that step acts.
    bool TutorialActive() const;
    // The tutorial's current sequence is `pref` (and its current step is `step`). The sequence stays
    // current after its phase ends, so these do not say that a step is on screen.
    bool TutorialIs(const std::string& pref) const;
    bool TutorialAt(const std::string& pref, int step) const;
    // The tutorial gate of a tap: no phase is active, or the phase is at this piece's own step.
    bool TutorialAllows(const std::string& pref, int step) const {
        return !TutorialActive() || TutorialAt(pref, step);
    }
    // Moves the tutorial to its next step (nothing outside a phase).
    void AdvanceTutorial() const;
    // A station's tutorial arming: with `flag`, arms `pref` (sequence `id`) in the level that first has
    // `item` in the kitchen (the level number equals its UnlockAt).
    void ArmTutorial(bool flag, const std::string& pref, int id, const _IngredientDetail* item) const;
    // A station's unlock rule: `target` is on for the level when the city's open levels reach `item`'s
    // UnlockAt, off otherwise. False when it is off (or, logged, when there is no item to decide).
    bool ApplyUnlockRule(GameObject* target, const _IngredientDetail* item, const char* field) const;

    // Links the piece to the scene's level manager and tutorial: `FillEmpty` keeps links the scene data or
    // a spawner set, `Replace` takes the scene's wherever it has one.
    enum class Link { FillEmpty, Replace };
    void LinkToLevel(Link how);

  private:
    Ref<_GameManager>* levelManager_;
    Ref<_GamePlayTutorial>* tutorial_;
};
