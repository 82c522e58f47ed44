#pragma once
// Step-by-step explanations shown the first time the player meets something, each armed by a settings key.
#include <string>
#include <vector>

#include "data/game.h"
#include "kitchen/kitchen_behaviour.h"
#include "platform/ui/controls.h"

class _GameManager;

// One explanation: its step objects in order.
struct Tutorials {
    TM_RECORD(Tutorials)
    std::vector<Ref<GameObject>> tutorialSequence;
    bool end = false;

    int TutotrialCount() const { return tutorial_count; }
    void SetTutotrialCount(int v) { tutorial_count = v; }
    // Moves to the next step; true when the sequence has just finished (its key is then written 1).
    bool UpdateCount(const std::string& pref);

    static void Describe(TypeBuilder<Tutorials>& t);

  private:
    int tutorial_count = 0;
};

class _GamePlayTutorial : public Behaviour {
    TM_OBJECT(_GamePlayTutorial, Behaviour)
    _GamePlayTutorial() { SetWantsUpdate(false); }
    static inline const std::string kNoPref = "no pref set";

    std::vector<::Tutorials> Tutorials;
    std::string currentPref = kNoPref;
    int CurrentTutorialId = 0;
    Ref<engine::Button> pausebutton;
    Ref<engine::Button> taskbtn;
    bool _IsTutorialPhaseActive = false;
    bool isGamePlay = false;
    Ref<_GameManager> gameManager;

    void CheckPref(const std::string& pref, int TutorialID);
    void UpdateCount();
    int GetCurrentSequenceCount() const;
    void OnGameEnd();

    const std::string& ArmedPref() const { return pref; }
    static void ShowStepPublic(GameObject* step) { ShowStep(step); }
    static void Describe(TypeBuilder<_GamePlayTutorial>& t);

  private:
    void Checking();
    void SetButtons(bool on);
    bool Seen(const std::string& key) const;
    ::Tutorials* Sequence(int id, const char* why);
    static void ShowStep(GameObject* step);
    std::string pref;
    int TutorialID = 0;
};

// A tap-to-reveal object that takes part in a tutorial step.
class _GenerateObj : public KitchenBehaviour {
    TM_OBJECT(_GenerateObj, KitchenBehaviour)
    _GenerateObj() : KitchenBehaviour(nullptr, &Tutorial) { SetWantsUpdate(false); }

    Ref<GameObject> obj;
    bool disableMe = false;
    bool enableImage = false;
    bool canCallTutorial = false;
    std::string TutorialPref;
    int TutorialCount = 0;
    Ref<_GamePlayTutorial> Tutorial;

    void Start() override;
    void OnMouseDown() override;
    void AppearObj();

    static void Describe(TypeBuilder<_GenerateObj>& t);
};

// Moves the gameplay tutorial on by itself `delay` seconds (game time) after its object starts: a step
// that only explains, with nothing to tap.
class next : public Behaviour {
    TM_OBJECT(next, Behaviour)
    next() { SetWantsUpdate(false); }

    float delay = 0;
    Ref<_GamePlayTutorial> tutorialgameplay;

    void Start() override;
    void NextTutorial();

    static void Describe(TypeBuilder<next>& t);
};
