#pragma once
// The currency store screen, a popup of the hub and of the store scenes: a coin tab and a gem tab, each
// with a free gift for a rewarded video on its cooldown. It is also the one place that turns a finished
// rewarded video into a reward by the key of the request, and flies the coins and gems it grants from the
// pressed button to the top bar.
#include <string>

#include "data/game.h"
#include "data/timer.h"
#include "platform/render/graphics.h"
#include "platform/ui/controls.h"
#include "services/ads_manager.h"

class DailyRewared;

class InappStoreController : public Behaviour, public IRewardedVideoListener {
    TM_OBJECT(InappStoreController, Behaviour)
    InappStoreController() { SetWantsUpdate(false); }

    // The result keys of the videos this screen grants.
    static constexpr const char* kRewardGems = "rewardGems";
    static constexpr const char* kRewardCoins = "rewardCoins";
    static constexpr const char* kReward2Gems = "reward2Gems";
    static constexpr const char* kRewardCoins2X = "rewardCoins2X";
    static constexpr const char* kDailyrewardCoins2X = "DailyrewardCoins2X";
    static constexpr const char* kDailyReward = "DailyReward";
    static constexpr int kGiftGems = 1;
    static constexpr int kGiftCoins = 20;

    engine::Sprite CoinPressed, CoinNormal, GemsPressed, GemsnNormal;
    Ref<engine::Button> coinButton, gemButton;
    Ref<engine::Button> rewardedGem, rewardedCoin;
    Ref<GameObject> coinpopup, gempopup;
    Ref<GameObject> coins, gems;  // templates of the flying trails
    Ref<GameObject> topbarcoin, topbargem;
    Ref<GameObject> currentbuttn;
    Ref<rewardVideoTimer> gemtimer, cointimer;
    Ref<GameObject> cointrail, gemtrail;
    Ref<DailyRewared> dailyRewared;
    Ref<GameObject> window;  // the screen itself, under this component's object

    // The key of the video asked for last; empty when none waits for its grant.
    static inline std::string videoResult;
    static inline Ref<InappStoreController> _instance;

    // The header buttons: the screen on top of everything, on the tab TYPE ("coin" or "gem"); and closed.
    void Open(const std::string& type);
    void Close();
    void OnClick(const std::string& type);
    void CurrentBtn(engine::Button* button);
    void SHOW_REWARDED(const std::string& videoResultSTR);
    void ShowAd_Time();
    void RewardedVideoComplete() override;
    void AdCallbackhanler_time();
    void RewardResult();
    void CheckRewardedAvailibility() {}
    void CoinsInapp();
    void GemsInapp();
    void GemsCoinsInapp();
    void AfterCoinsAnim();

    void Awake() override;

    static void Describe(TypeBuilder<InappStoreController>& t);

  private:
    // Grants the reward of KEY; the gift keys only when GIFTSONLY.
    void Grant(bool giftsOnly);
    GameObject* Fly(GameObject* trailTemplate, GameObject* target);
};
