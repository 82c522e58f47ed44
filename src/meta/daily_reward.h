#pragma once
// The hub's daily reward panel: once a whole day has passed since the last claim it opens by itself,
// reveals the day icons one after another, pays the day's coins on the claim button (twice after a
// rewarded video), flies a coin trail to the top bar and closes. While no gift is due a countdown shows
// the time left.
#include <optional>
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "services/ads_manager.h"

class InappStoreController;

// How the day counter advances with each gift.
enum class DailyRewaredPattern { System_1 = 0, System_2 = 1, System_3 = 2 };

// One day icon of the panel.
class DayInfo : public Behaviour {
    TM_OBJECT(DayInfo, Behaviour)
    DayInfo() { SetWantsUpdate(false); }
    Ref<GameObject> LockImage;
    Ref<engine::Text> RewardText;
    Ref<GameObject> Tick;

    static void Describe(TypeBuilder<DayInfo>& t);
};

class DailyRewared : public Behaviour, public IRewardedVideoListener {
    TM_OBJECT(DailyRewared, Behaviour)
    DailyRewared() { SetWantsUpdate(false); }

    std::string _str_PreviousAvailedTime = "M_time";
    std::string DaysPref = "M_Day";
    TimeSpan travelTime;
    double Days = 0;
    Ref<GameObject> dailyRewardPanel;
    Ref<engine::Button> claimButton;
    Ref<GameObject> Get2xReward;
    Ref<GameObject> CrossButton;
    Ref<GameObject> DownText;
    Ref<GameObject> OkButton;
    Ref<GameObject> CoinParticals;  // template of the coin trail
    Ref<GameObject> cointrail;
    Ref<GameObject> topbarcoin;
    int currentRewardID = 0;
    int TotalDays = 0;  // the icon OpenDailyRewardPanel leaves unlocked: kept on today's icon
    Ref<engine::ScrollRect> dailyRewardScollRect;
    std::vector<Ref<GameObject>> scrollerIcons;
    std::vector<int> daily_Rewards;
    int _iDayDurationInSeconds = 86400;
    TimeSpan travelTimeAllCoins2X;
    double Days_Time = 0;
    Coroutine TimerCR2X;
    DailyRewaredPattern _DailyRewardPAttern = DailyRewaredPattern::System_1;
    Ref<DayInfo> CurrentDayInfo;
    int GiveCoin = 0;
    bool theReward2x = false;
    // Where the countdown shows the time left until the next gift, "HH:MM:SS".
    Ref<engine::Text> remainingTimeText;

    // The first claim's reference moment when none was ever made: long past, so the first gift is due.
    static DateTime NeverClaimed() { return DateTime(2019, 6, 12, 18, 32, 0); }

    void DailyGiftAvail();
    void GetYourGift(int days);
    void OpenDailyRewardPanel();
    void ShowReward(InappStoreController* unused);
    void RewardedVideoComplete() override;
    void ClaimButton();
    void ClaimDailyReward(bool Reward2x);
    Routine TextCounter(Ref<engine::Text> text, int fromInt, int tOInt, float delay, bool PlayReverse);
    void CoinsParticals();
    void claimAndClose();
    void Rewared(int) {}

    // A whole day has passed since the last claim (or none was ever made).
    bool GiftDue() const;
    // The stored claim moment; empty when none was made or the stored text does not parse.
    std::optional<DateTime> LastClaim() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<DailyRewared>& t);

  private:
    int StoredDay() const;
    int RewardAt(int index) const;
    DayInfo* Icon(int index) const;
    void ClampRewardId();
    void StopCountdown();
    void PlayTween(GameObject* g, bool reverse = false);
    Routine ShowRemainingTime();
    Routine Reveal();
    Routine ClaimTwice();
    Coroutine countUp_;
    Coroutine countDown_;
    bool claiming_ = false;  // a claim is under way: the claim button and the doubled claim wait
};
