// The gameplay tutorial: arming, showing, stepping, and the reveal objects.
#include "kitchen/level_fixture.h"

namespace leveltest {
namespace {

// Runs one tutorial component through its life in a level: CheckPref arms a sequence under a
// settings key and locks the pause button, a delay passes, the first step shows, and UpdateCount
// moves on step by step until the key is written and the button is freed. The fixture gives it
// three sequences of three step objects, ids 0 to 2. Every step starts hidden, so an active one
// has been shown by the tutorial. Time moves only through Seconds and Frames, so the order of
// calls and waits is what each test checks.
class Tutorial : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        Build(4, {3});
        pause = Obj("Pause")->AddComponent<engine::Button>();
        tut->pausebutton = pause;
        for (int id = 0; id < 3; ++id) {
            ::Tutorials seq;
            for (int s = 0; s < 3; ++s) {
                GameObject* step = Obj("T" + std::to_string(id) + "S" + std::to_string(s));
                step->SetActive(false);
                seq.tutorialSequence.push_back(step);
            }
            tut->Tutorials.push_back(seq);
        }
        Frames(1);
    }
    GameObject* Step(int id, int s) {
        return tut->Tutorials[static_cast<size_t>(id)].tutorialSequence[static_cast<size_t>(s)];
    }
    engine::Button* pause = nullptr;
};

TEST_F(Tutorial, ASeenKeyArmsNothing) {
    Settings::SetInt("Fryer", 1);
    tut->CheckPref("Fryer", 1);
    EXPECT_FALSE(tut->_IsTutorialPhaseActive);
    Seconds(8);
    EXPECT_FALSE(Step(1, 0)->activeSelf());
    EXPECT_TRUE(pause->interactable);
}

TEST_F(Tutorial, StationArmingShowsAfterSevenSecondsBurnAtOnce) {
    tut->CheckPref("Fryer", 1);
    EXPECT_TRUE(tut->_IsTutorialPhaseActive);
    EXPECT_FALSE(pause->interactable);
    // 6.9 s and then 0.2 s more make 7.1 s, which puts the two checks on either side of the
    // seven-second mark.
    Seconds(6.9);
    EXPECT_FALSE(Step(1, 0)->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(Step(1, 0)->activeSelf());
    EXPECT_EQ(tut->currentPref, "Fryer");

    Settings::DeleteKey("BurnTutorial");
    // The first component is still inside its Fryer phase, so a second one is armed. It gets the
    // same step objects, which is why Step, reading through tut, sees what it shows.
    _GamePlayTutorial* other = Obj("Other")->AddComponent<_GamePlayTutorial>();
    other->Tutorials = tut->Tutorials;
    other->CheckPref("BurnTutorial", 2);
    EXPECT_TRUE(Step(2, 0)->activeSelf());
}

TEST_F(Tutorial, ThreeTapsFinishASequenceWriteItsKeyAndStartTheNormalPaceOnce) {
    tut->CheckPref("BurgerTutorial", 0);
    Seconds(7.1);
    tut->UpdateCount();
    EXPECT_TRUE(Step(0, 1)->activeSelf());
    EXPECT_FALSE(Step(0, 0)->activeSelf());
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 1);
    tut->UpdateCount();
    EXPECT_TRUE(Step(0, 2)->activeSelf());
    // Two of three steps are done and the key still reads 0. A player who leaves here has not yet
    // seen the tutorial; only the third tap writes 1.
    EXPECT_EQ(Settings::GetInt("BurgerTutorial"), 0);
    tut->UpdateCount();
    EXPECT_FALSE(Step(0, 2)->activeSelf());
    EXPECT_EQ(Settings::GetInt("BurgerTutorial"), 1);
    EXPECT_FALSE(tut->_IsTutorialPhaseActive);
    EXPECT_TRUE(pause->interactable);
    EXPECT_TRUE(gm->NormalGameplay());
    tut->UpdateCount();  // outside a phase: nothing
    EXPECT_EQ(Settings::GetInt("BurgerTutorial"), 1);
}

TEST_F(Tutorial, ATimedStepMovesOnByItselfInGameTime) {
    tut->CheckPref("BurgerTutorial", 0);
    Seconds(7.1);
    // The timer goes onto step 1 while that step is still hidden, so its delay and target are set
    // before UpdateCount activates it.
    auto* timer = Step(0, 1)->AddComponent<next>();
    timer->delay = 2;
    timer->tutorialgameplay = tut;
    tut->UpdateCount();  // step 1 shows, and its timer starts
    // Three seconds at time scale 0 exceed the 2 s delay, yet the count must stay at 1. After that
    // 1.9 s of game time is too short and 2.1 s is enough.
    Time::timeScale = 0;
    Seconds(3);
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 1);
    Time::timeScale = 1;
    Seconds(1.9);
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 1);
    Seconds(0.2);
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 2);
    EXPECT_TRUE(Step(0, 2)->activeSelf());
}

TEST_F(Tutorial, ASeenKeyNeverDisplacesAPendingArming) {
    tut->CheckPref("Fryer", 1);
    Settings::SetInt("Grill", 1);
    tut->CheckPref("Grill", 2);  // seen: must not take the pending one's place
    Seconds(7.1);
    EXPECT_TRUE(Step(1, 0)->activeSelf());
    EXPECT_EQ(tut->currentPref, "Fryer");
    EXPECT_TRUE(tut->_IsTutorialPhaseActive);
}

TEST_F(Tutorial, CheckingWithNothingToShowClearsThePhase) {
    tut->CheckPref("Fryer", 1);
    ASSERT_TRUE(tut->_IsTutorialPhaseActive);
    // Writing the key after arming leaves the phase active and the button locked, so the check at
    // seven seconds has to undo both.
    Settings::SetInt("Fryer", 1);  // seen elsewhere meanwhile
    Seconds(7.1);
    EXPECT_FALSE(tut->_IsTutorialPhaseActive);
    EXPECT_EQ(tut->currentPref, _GamePlayTutorial::kNoPref);
    EXPECT_TRUE(pause->interactable);
}

TEST_F(Tutorial, ArmingAnIdOutOfRangeIsLoggedAndFreesThePhase) {
    tut->CheckPref("Ghost", 9);
    Seconds(7.1);
    EXPECT_FALSE(tut->_IsTutorialPhaseActive);
    bool logged = false;
    // The |= keeps an earlier match when later log lines do not contain the text.
    for (auto& l : logs) logged |= l.find("no tutorial 9") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(Tutorial, RevealObjectCountsOnlyAtItsStep) {
    GameObject* hidden = Obj("Hidden");
    hidden->SetActive(false);
    auto* reveal = Obj("Reveal")->AddComponent<_GenerateObj>();
    reveal->obj = hidden;
    reveal->TutorialPref = "Fryer";
    // The tap counts only while the sequence count equals this. At count 0 it does nothing; at
    // count 1 it shows the hidden object and moves the count to 2.
    reveal->TutorialCount = 1;
    reveal->Tutorial = tut;
    tut->CheckPref("Fryer", 1);
    Seconds(7.1);
    reveal->OnMouseDown();  // step 0: ignored
    EXPECT_FALSE(hidden->activeSelf());
    tut->UpdateCount();
    reveal->OnMouseDown();
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 2);
}

TEST_F(Tutorial, LevelEndHidesTheShownStep) {
    tut->CheckPref("Fryer", 1);
    Seconds(7.1);
    gm->TimeUP();
    // No frame passes after TimeUP, so the step has to be hidden within that call.
    EXPECT_FALSE(Step(1, 0)->activeSelf());
}

}  // namespace
}  // namespace leveltest
