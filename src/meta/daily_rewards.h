#pragma once
// The seven-day reward calendar: a reward a day for consecutive days, day 1 again after a missed day or
// after day 7. `DailyRewards` keeps the rules, the stored streak and the payment and lives across scene
// changes; `DailyRewardsInterface` is its window of seven `DailyRewardUI` cells, on the same object, which
// claims by itself once a reward is due.
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/core/event.h"
#include "platform/render/graphics.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

// One day's prize.
struct Reward {
    TM_RECORD(Reward)
    std::string unit;  // the prize's name: a key of the language files ("Coins")
    int reward = 0;    // coins
    engine::Sprite sprite;
    engine::Sprite sprite2;  // the picture of a claimed or current day
    float ad = 0;
    static void Describe(TypeBuilder<Reward>& t);
};

enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

class DailyRewards : public Behaviour {
    TM_OBJECT(DailyRewards, Behaviour)
    DailyRewards() { SetWantsUpdate(false); }

    static inline Ref<DailyRewards> instance;

    bool isSingleton = true;
    std::string errorMessage;
    bool isErrorConnect = false;
    DateTime now;
    int maxRetries = 3;
    engine::Event<bool, std::string> onInitialize;
    bool isInitialized = false;
    std::vector<Reward> rewards;
    DateTime lastRewardTime;
    int availableReward = 0;  // the day that can be claimed now, 1 to 7; 0 when none
    int lastReward = 0;       // the last claimed day; 0 for none
    bool keepOpen = true;
    engine::Event<int> onClaimPrize;
    TimeSpan debugTime;
    static inline bool ClameReward = false;

    static constexpr int kDay = 24;  // hours between two claims

    void CheckRewards();
    void ClaimPrize();
    // The time left until the next claim; zero or negative when one is due.
    TimeSpan GetTimeDifference() const;
    // The prize of DAY (1 to the number of rewards); null outside.
    const Reward* GetReward(int day) const;
    void Reset();
    void giveReward();
    void load();
    void OnClick_Coin2X();
    // Twice the last claimed day's reward, once per claim (a second video pays nothing).
    void Give2xReward();
    // "HH:MM:SS", whole hours beyond a day included.
    static std::string GetFormattedTime(TimeSpan span);

    // The claimed day a doubling would double: 0 once doubled or before any claim of this run.
    int doubleDay() const { return doubleDay_; }

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    static void Describe(TypeBuilder<DailyRewards>& t);

  private:
    // The wall clock with the test panel's shift.
    DateTime ShiftedNow() const;
    int doubleDay_ = 0;
    bool duplicate_ = false;
};

class DailyRewardUI : public Behaviour {
    TM_OBJECT(DailyRewardUI, Behaviour)
    DailyRewardUI() { SetWantsUpdate(false); }

    bool showRewardName = false;
    Ref<engine::Text> textDay;
    Ref<engine::Text> textReward;
    Ref<engine::Image> imageRewardBackground;
    Ref<engine::Image> imageReward;
    Ref<engine::Image> background;
    Color colorClaim = Color::white();
    Color colorUnClaim = Color::white();
    engine::Sprite ClaimSprite;
    engine::Sprite UnClaimSprite;
    Ref<GameObject> Particles;
    Ref<GameObject> tick;
    Ref<GameObject> lockImg;
    Ref<GameObject> tomorrow;
    int day = 0;
    Reward reward;
    DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

    void Initialize();
    void Refresh();

    static void Describe(TypeBuilder<DailyRewardUI>& t);
};

class DailyRewardsInterface : public Behaviour {
    TM_OBJECT(DailyRewardsInterface, Behaviour)

    Ref<GameObject> canvas;  // the window
    std::vector<Ref<GameObject>> dailyRewardCells;
    bool isDebug = false;
    Ref<GameObject> panelDebug;
    Ref<engine::Button> buttonAdvanceDay;
    Ref<engine::Button> buttonAdvanceHour;
    Ref<engine::Button> buttonReset;
    Ref<engine::Button> buttonReloadScene;
    Ref<engine::Text> textReward;
    Ref<engine::Button> buttonCloseReward;
    Ref<engine::Image> imageReward;
    Ref<engine::Button> buttonClose;
    Ref<engine::Button> buttonCloseWindow;
    Ref<engine::Text> textTimeDue;
    Ref<engine::ScrollRect> scrollRect;
    bool readyToClaim = false;
    std::vector<Ref<DailyRewardUI>> dailyRewardsUI;
    Ref<DailyRewards> dailyRewards;
    // The prize row shown after a claim, with the double-reward button.
    Ref<GameObject> panelReward;

    void UpdateUI();
    void UpdateTheUI();
    void SnapToReward();
    void ClaimFunctionlty();
    void CheckTimeDifference();
    void OnClaimPrize(int day);
    void OnInitialize(bool error, const std::string& message);
    // The buttons.
    void OnCloseReward();
    void OnClose();
    void OnCloseWindow();
    void OnAdvanceDay();
    void OnAdvanceHour();
    void OnResetDebug();
    void OnReloadScene();
    // Shows the window (the hub's and the store header's calendar buttons).
    void Open();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    static void Describe(TypeBuilder<DailyRewardsInterface>& t);

  private:
    void ShowWindow(bool on);
    void Advance(TimeSpan by);
    int frame_ = 0;
    std::string scene_;  // the scene the cells were last drawn for
    bool listening_ = false;
};

// Counts the coins the calendar paid and refreshes the header on each claim.
class IntegrationDailyRewards : public Behaviour {
    TM_OBJECT(IntegrationDailyRewards, Behaviour)
    IntegrationDailyRewards() { SetWantsUpdate(false); }

    void OnClaimPrizeDailyRewards(int day);

    void OnEnable() override;

    static void Describe(TypeBuilder<IntegrationDailyRewards>& t);

  private:
    bool listening_ = false;
};

// A scene's calendar button: the calendar lives across scenes, so the button finds the live one.
class DailyRewardsButton : public Behaviour {
    TM_OBJECT(DailyRewardsButton, Behaviour)
    DailyRewardsButton() { SetWantsUpdate(false); }

    void OnClick();

    static void Describe(TypeBuilder<DailyRewardsButton>& t);
};
