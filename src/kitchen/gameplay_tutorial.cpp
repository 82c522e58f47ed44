/*
 * Runs the tutorial phase: CheckPref arms one sequence under a settings key, Checking puts its
 * first step on screen at once or after a delay, and UpdateCount walks the steps until the last is
 * done, the key is written 1 and the phase ends. The armed pair (pref, TutorialID) is kept apart
 * from the running pair (currentPref, CurrentTutorialId), so a sequence can wait with nothing
 * shown. _IsTutorialPhaseActive ties it together: it is raised at arming, gates taps and timers,
 * and goes down together with the unlocking of the buttons.
 */
#include "kitchen/gameplay_tutorial.h"

#include "kitchen/game_manager.h"
#include "platform/core/renderer.h"
#include "platform/input/physics.h"
#include "platform/render/sprite_renderer.h"

TM_REGISTER(Tutorials)
TM_REGISTER(_GamePlayTutorial)
TM_REGISTER(_GenerateObj)
TM_REGISTER(next)

namespace {
// Seconds an armed sequence waits before it appears, unless CheckPref starts it at once.
constexpr float kArmDelay = 7.f;
}

void Tutorials::Describe(TypeBuilder<::Tutorials>& t) {
    t.field("tutorialSequence", &Tutorials::tutorialSequence)
        .field("end", &Tutorials::end)
        .field("tutorial_count", &Tutorials::tutorial_count);
}

// "Checking" is listed under the same string that CheckPref hands to Invoke, so the two must stay
// equal.
void _GamePlayTutorial::Describe(TypeBuilder<_GamePlayTutorial>& t) {
    t.field("Tutorials", &_GamePlayTutorial::Tutorials)
        .field("currentPref", &_GamePlayTutorial::currentPref)
        .field("CurrentTutorialId", &_GamePlayTutorial::CurrentTutorialId)
        .field("pausebutton", &_GamePlayTutorial::pausebutton)
        .field("taskbtn", &_GamePlayTutorial::taskbtn)
        .field("_IsTutorialPhaseActive", &_GamePlayTutorial::_IsTutorialPhaseActive)
        .field("isGamePlay", &_GamePlayTutorial::isGamePlay)
        .field("gameManager", &_GamePlayTutorial::gameManager)
        .method("UpdateCount", &_GamePlayTutorial::UpdateCount)
        .method("OnGameEnd", &_GamePlayTutorial::OnGameEnd)
        .method("Checking", &_GamePlayTutorial::Checking);
}

void _GenerateObj::Describe(TypeBuilder<_GenerateObj>& t) {
    t.field("obj", &_GenerateObj::obj)
        .field("disableMe", &_GenerateObj::disableMe)
        .field("enableImage", &_GenerateObj::enableImage)
        .field("canCallTutorial", &_GenerateObj::canCallTutorial)
        .field("TutorialPref", &_GenerateObj::TutorialPref)
        .field("TutorialCount", &_GenerateObj::TutorialCount)
        .field("Tutorial", &_GenerateObj::Tutorial)
        .method("AppearObj", &_GenerateObj::AppearObj);
}

// ---- Tutorials ----

void _GamePlayTutorial::ShowStep(GameObject* step) {
    if (!step) return;
    step->SetActive(true);
    // The step's text draws above the kitchen.
    if (step->transform()->childCount() > 0)
        if (auto* r = step->transform()->GetChild(0)->gameObject()->GetComponent<engine::Renderer>()) {
            // Only the first child is raised; other children keep the order they were placed with.
            r->sortingOrder = 100;
            r->sortingLayerName = "particle";
        }
}

// With three steps, counts 0 and 1 hide the current step, show the next and return false. At count
// 2 the last step is hidden, the key is written and true is returned; the count then stays at 2
// until Checking resets it.
bool Tutorials::UpdateCount(const std::string& pref) {
    // Signed on purpose: an empty sequence gives steps - 1 = -1 below and finishes on the first
    // call, where an unsigned size would wrap to a huge number.
    int steps = static_cast<int>(tutorialSequence.size());
    auto stepAt = [this, steps](int i) -> GameObject* {
        return i >= 0 && i < steps ? tutorialSequence[static_cast<size_t>(i)].get() : nullptr;
    };
    if (tutorial_count < steps - 1) {
        if (GameObject* s = stepAt(tutorial_count)) s->SetActive(false);
        ++tutorial_count;
        _GamePlayTutorial::ShowStepPublic(stepAt(tutorial_count));
        return false;
    }
    end = true;
    if (GameObject* s = stepAt(tutorial_count)) s->SetActive(false);
    // Written after the last step, so a sequence left halfway still reads as unseen.
    Settings::SetInt(pref, 1);
    return true;
}

// ---- _GamePlayTutorial ----

bool _GamePlayTutorial::Seen(const std::string& key) const {
    // An empty key counts as seen, which is also the state of pref before the first arming.
    return key.empty() || Settings::GetInt(key) != 0;
}

::Tutorials* _GamePlayTutorial::Sequence(int id, const char* why) {
    if (id < 0 || id >= static_cast<int>(Tutorials.size())) {
        engine::LogWarn(std::string("_GamePlayTutorial: ") + why + ": no tutorial " + std::to_string(id) +
                        " in " + path() + " (" + std::to_string(Tutorials.size()) + " sequences)");
        return nullptr;
    }
    // Points into the vector, so it holds only until Tutorials changes size.
    return &Tutorials[static_cast<size_t>(id)];
}

// Each place that clears _IsTutorialPhaseActive also calls this with true; a new exit that forgot
// it would leave both buttons dead.
void _GamePlayTutorial::SetButtons(bool on) {
    if (pausebutton) pausebutton->interactable = on;
    if (taskbtn) taskbtn->interactable = on;
}

// With an unseen key A armed, a call for a seen B returns at once, while an unseen B takes A's
// place.
void _GamePlayTutorial::CheckPref(const std::string& newPref, int newId) {
    // A seen key never displaces an unseen arming that is waiting or running.
    if (Seen(newPref) && !Seen(pref)) return;
    pref = newPref;
    TutorialID = newId;
    if (!Seen(pref)) {
        // The phase begins at arming, so taps and buttons are already held back during the wait.
        _IsTutorialPhaseActive = true;
        SetButtons(false);
    }
    bool smelly = gameManager && gameManager->SmellyOn;
    // These two keys, and any key in a smelly level, start within this call. Checking reads pref
    // when it runs, not when it was scheduled, so a delayed call acts on the latest arming.
    if (pref == "BurnTutorial" || pref == "CTutorial" || smelly)
        Checking();
    else
        Invoke("Checking", kArmDelay);
}

void _GamePlayTutorial::Checking() {
    // The armed sequence is already on screen: a second check must not restart it.
    if (_IsTutorialPhaseActive && currentPref == pref && !Seen(pref)) return;
    // Cleared first, so the early exits below leave no running key for TutorialIs to match.
    currentPref = kNoPref;
    if (Seen(pref)) {
        // Nothing to show: leave no phase behind that would freeze the kitchen.
        if (_IsTutorialPhaseActive) {
            _IsTutorialPhaseActive = false;
            SetButtons(true);
        }
        return;
    }
    ::Tutorials* seq = Sequence(TutorialID, "Checking");
    // A missing or empty sequence has no step to put up: the phase closes and the key stays unset.
    if (!seq || seq->tutorialSequence.empty()) {
        _IsTutorialPhaseActive = false;
        SetButtons(true);
        return;
    }
    _IsTutorialPhaseActive = true;
    // Copied here so that a later CheckPref, which changes only the armed pair, does not alter the
    // key UpdateCount writes for the sequence on screen.
    currentPref = pref;
    CurrentTutorialId = TutorialID;
    seq->SetTutotrialCount(0);
    ShowStep(seq->tutorialSequence[0].get());
}

void _GamePlayTutorial::UpdateCount() {
    // A late timer or tap outside a phase is dropped here, before the sound.
    if (!_IsTutorialPhaseActive) return;
    KitchenBehaviour::PlaySound(&SoundController::PlayButtonTap2Sound);
    ::Tutorials* seq = Sequence(CurrentTutorialId, "UpdateCount");
    // Returns while steps remain. A missing sequence falls through and ends the phase, so the
    // buttons are not left locked.
    if (seq && !seq->UpdateCount(currentPref)) return;
    _IsTutorialPhaseActive = false;
    if (isGamePlay && gameManager) gameManager->startNorMalGame();
    SetButtons(true);
}

int _GamePlayTutorial::GetCurrentSequenceCount() const {
    // Tests the range itself instead of calling Sequence, so frequent queries with a bad id log
    // nothing and read as step 0.
    if (CurrentTutorialId < 0 || CurrentTutorialId >= static_cast<int>(Tutorials.size())) return 0;
    return Tutorials[static_cast<size_t>(CurrentTutorialId)].TutotrialCount();
}

void _GamePlayTutorial::OnGameEnd() {
    // A kitchen without tutorials ends its level without Sequence's warning.
    if (Tutorials.empty()) return;
    ::Tutorials* seq = Sequence(TutorialID, "OnGameEnd");
    if (!seq) return;
    int i = seq->TutotrialCount();
    if (i >= 0 && i < static_cast<int>(seq->tutorialSequence.size()))
        if (GameObject* s = seq->tutorialSequence[static_cast<size_t>(i)].get()) s->SetActive(false);
}

// ---- _GenerateObj ----

void _GenerateObj::Start() {
    // Arms sequence 0 whatever key TutorialPref names.
    if (canCallTutorial && Tutorial) Tutorial->CheckPref(TutorialPref, 0);
}

void _GenerateObj::OnMouseDown() {
    // Paused or during a step, only the step that names this object may reveal it.
    const bool phase = TutorialActive();
    // With TutorialCount 2, a tap during a phase passes only while TutorialPref is the running key
    // and its count is 2.
    if ((GamePaused() || phase) && !TutorialAt(TutorialPref, TutorialCount)) return;
    // Comes before the obj test, so an object with nothing to reveal still moves the tutorial on.
    if (phase) AdvanceTutorial();
    if (!obj) return;
    if (!obj->activeSelf()) obj->SetActive(true);
    // Covers an obj that is active but has its sprite or collider switched off, which SetActive
    // alone would not show.
    if (enableImage) {
        if (auto* sr = obj->GetComponent<engine::SpriteRenderer>()) sr->SetEnabled(true);
        if (auto* c = obj->GetComponent<engine::Collider2D>()) c->SetEnabled(true);
    }
}

void _GenerateObj::AppearObj() {
    if (obj) obj->SetActive(true);
    if (disableMe) gameObject()->SetActive(false);
}

// ---- next ----

void next::Describe(TypeBuilder<next>& t) {
    t.field("delay", &next::delay)
        .field("tutorialgameplay", &next::tutorialgameplay)
        .method("NextTutorial", &next::NextTutorial);
}

void next::Start() {
    Invoke("NextTutorial", delay);
}

void next::NextTutorial() {
    // Advances whichever step is current when the delay runs out.
    if (tutorialgameplay) tutorialgameplay->UpdateCount();
}
