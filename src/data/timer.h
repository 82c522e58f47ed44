#pragma once
// Cooldowns that outlive the app: the moment of the last claim is kept under a settings key and compared
// with the wall clock, so a reward stays locked across restarts until its time has passed.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/game.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

class Timer : public Behaviour {
    TM_OBJECT(Timer, Behaviour)
    float msToWait = 5000;
    std::string r;  // countdown text, "2h 05m 09s"
    std::uint64_t lastChestOpen = 0;
    std::string KEY = "LastTimerOpen";
    std::string IsFirstTime = "IsFirstTimeFastFood";
    double secondsLeft = 0;
    float remainingTime = 0;
    bool amountClaimed = false;
    bool readyToClaim = false;
    bool isTimerRunning = false;

    // Claims now and starts the cooldown.
    virtual void ChestClick();
    // Whether the cooldown has passed; sets the flags as it answers.
    bool IsTimerReady();

    void Start() override;
    void Update() override;

    // The countdown text for S seconds left: whole hours, then minutes and seconds in two digits.
    static std::string FormatCountdown(float s);

    static void Describe(TypeBuilder<Timer>& t);

  protected:
    // Seconds left of the cooldown (negative once it has passed).
    float SecondsLeft() const;
    // Takes the stored claim from KEY: true when there was one to resume.
    bool ResumeFromKey();
    void RefreshCountdown();

  private:
    std::pair<long, long> countdownShown_{-1, -1};  // what r was last formatted for
    std::string countdownText_;
};

// A free-gift button that becomes pressable when its cooldown ends.
class rewardVideoTimer : public Timer {
    TM_OBJECT(rewardVideoTimer, Timer)
    Ref<engine::Button> FreeGem;
    bool hasText = false;
    Ref<engine::Text> timer;

    void ChestClick() override;
    void Start() override;
    void Update() override;

    static void Describe(TypeBuilder<rewardVideoTimer>& t);

  private:
    void SetGiftInteractable(bool on);
};

// The welcome popup: once a day it opens and ticks off one more day box.
class WelcomeBack : public Timer {
    TM_OBJECT(WelcomeBack, Timer)
    Ref<GameObject> popupUp;
    std::vector<Ref<GameObject>> boxes;
    std::vector<Ref<GameObject>> ticks;
    engine::Sprite blue;
    int count = 0;

    void Start() override;
    void Check();

    static void Describe(TypeBuilder<WelcomeBack>& t);
};

// The state a claim button of a timer shows; scene data only.
class TimerButton : public Behaviour {
    TM_OBJECT(TimerButton, Behaviour)
    TimerButton() { SetWantsUpdate(false); }
    bool readyToClaim = false;
    bool amountClaimed = false;
    bool isTimerRunning = false;
    Ref<engine::Button> claimBtn;

    static void Describe(TypeBuilder<TimerButton>& t);
};

// Marks the object that holds a scene's timers.
class TimerController : public Behaviour {
    TM_OBJECT(TimerController, Behaviour)
    TimerController() { SetWantsUpdate(false); }
};
