/*
 * Shows the coin and gem shop window and pays out rewarded videos. A request stores a key in
 * videoResult and calls for a video; the callbacks end in Grant, which matches the key, clears it
 * and pays. Coin and gem gifts then send a trail from currentbuttn to the top bar, and
 * AfterCoinsAnim refreshes the header and removes the trails. CurrentBtn therefore has to run
 * before a gift is paid if a trail is to be seen.
 */
#include "meta/inapp_store.h"

#include "kitchen/game_manager.h"
#include "meta/daily_reward.h"
#include "meta/daily_rewards.h"
#include "meta/meta_links.h"
#include "meta/reward_links.h"
#include "platform/core/published.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "services/ads_manager.h"

TM_REGISTER(InappStoreController)

void InappStoreController::Describe(TypeBuilder<InappStoreController>& t) {
    t.field("CoinPressed", &InappStoreController::CoinPressed)
        .field("CoinNormal", &InappStoreController::CoinNormal)
        .field("GemsPressed", &InappStoreController::GemsPressed)
        .field("GemsnNormal", &InappStoreController::GemsnNormal)
        .field("coinButton", &InappStoreController::coinButton)
        .field("gemButton", &InappStoreController::gemButton)
        .field("rewardedGem", &InappStoreController::rewardedGem)
        .field("rewardedCoin", &InappStoreController::rewardedCoin)
        .field("coinpopup", &InappStoreController::coinpopup)
        .field("gempopup", &InappStoreController::gempopup)
        .field("coins", &InappStoreController::coins)
        .field("gems", &InappStoreController::gems)
        .field("topbarcoin", &InappStoreController::topbarcoin)
        .field("topbargem", &InappStoreController::topbargem)
        .field("currentbuttn", &InappStoreController::currentbuttn)
        .field("gemtimer", &InappStoreController::gemtimer)
        .field("cointimer", &InappStoreController::cointimer)
        .field("cointrail", &InappStoreController::cointrail)
        .field("gemtrail", &InappStoreController::gemtrail)
        .field("dailyRewared", &InappStoreController::dailyRewared)
        .field("window", &InappStoreController::window)
        .method("Open", &InappStoreController::Open)
        .method("Close", &InappStoreController::Close)
        .method("OnClick", &InappStoreController::OnClick)
        .method("CurrentBtn", &InappStoreController::CurrentBtn)
        .method("SHOW_REWARDED", &InappStoreController::SHOW_REWARDED)
        .method("ShowAd_Time", &InappStoreController::ShowAd_Time)
        .method("RewardedVideoComplete", &InappStoreController::RewardedVideoComplete)
        .method("AdCallbackhanler_time", &InappStoreController::AdCallbackhanler_time)
        .method("RewardResult", &InappStoreController::RewardResult)
        .method("CheckRewardedAvailibility", &InappStoreController::CheckRewardedAvailibility)
        .method("CoinsInapp", &InappStoreController::CoinsInapp)
        .method("GemsInapp", &InappStoreController::GemsInapp)
        .method("GemsCoinsInapp", &InappStoreController::GemsCoinsInapp)
        .method("AfterCoinsAnim", &InappStoreController::AfterCoinsAnim);
}

void InappStoreController::Awake() {
    _instance = this;
}

// Brings the store forward, shows its window and then lets OnClick choose the tab, which also
// plays the button sound.
void InappStoreController::Open(const std::string& type) {
    // In front of the scene's popups, with the top bar above it so the rewards are seen landing.
    if (UIcontroller* ui = meta::Ui())
        ui->OnClickCasino(gameObject());
    else
        transform()->SetAsLastSibling();
    meta::Show(window.get(), true);
    OnClick(type);
}

void InappStoreController::Close() {
    meta::PlayTap();
    meta::Show(window.get(), false);
}

// Only the exact string "coin" selects the coin tab; any other type shows the gems. Sprites and
// popups follow the same flag, so just one tab looks pressed and one popup is open.
void InappStoreController::OnClick(const std::string& type) {
    meta::PlayButtonTap();
    const bool coin = type == "coin";
    if (coinButton)
        if (auto* img = coinButton->GetComponent<engine::Image>())
            img->sprite = coin ? CoinPressed : CoinNormal;
    if (gemButton)
        if (auto* img = gemButton->GetComponent<engine::Image>())
            img->sprite = coin ? GemsnNormal : GemsPressed;
    meta::Show(coinpopup.get(), coin);
    meta::Show(gempopup.get(), !coin);
}

// The button remembered here is where Fly starts its trail. A null button clears it, and the next
// gift is paid without a trail.
void InappStoreController::CurrentBtn(engine::Button* button) {
    currentbuttn = button ? button->gameObject() : nullptr;
}

void InappStoreController::SHOW_REWARDED(const std::string& videoResultSTR) {
    // Every request names what its video grants, so an older key is never granted by a newer video.
    videoResult = videoResultSTR;
    // The key is stored before this call, so a callback that arrives at once already finds it.
    ads::CallRewarded(this);
    if (videoResultSTR == kRewardGems && rewardedGem) rewardedGem->interactable = false;
    if (videoResultSTR == kRewardCoins && rewardedCoin) rewardedCoin->interactable = false;
}

// Clearing the key first keeps this video from paying out a reward that an earlier request named.
void InappStoreController::ShowAd_Time() {
    videoResult.clear();
    ads::CallRewarded(this);
}

void InappStoreController::RewardedVideoComplete() {
    AdCallbackhanler_time();
}

// Runs Grant for the full set of keys, unlike RewardResult, which accepts only the coin and gem
// gifts.
void InappStoreController::AdCallbackhanler_time() {
    Grant(false);
}

void InappStoreController::RewardResult() {
    Grant(true);
}

// With giftsOnly set, a key other than the two gifts returns early and stays in videoResult, so a
// later full callback can still pay it. Each matching branch clears the key before paying, so a
// repeated callback does not find it again.
void InappStoreController::Grant(bool giftsOnly) {
    // The key is spent by its grant whatever it grants.
    const std::string key = videoResult;
    if (key == kRewardGems) {
        videoResult.clear();
        // Besides paying the balance, a gift notifies its chest timer and starts the matching
        // trail; the other rewards do neither.
        if (gemtimer) gemtimer->ChestClick();
        if (CurrencyController* m = meta::Money()) m->UpdateGems(kGiftGems);
        GemsInapp();
    } else if (key == kRewardCoins) {
        videoResult.clear();
        if (CurrencyController* m = meta::Money()) m->UpdateCurrency(kGiftCoins);
        if (cointimer) cointimer->ChestClick();
        CoinsInapp();
    } else if (giftsOnly) {
        return;
    } else if (key == kReward2Gems) {
        videoResult.clear();
        meta::PayGems(2);
    } else if (key == kRewardCoins2X) {
        videoResult.clear();
        // The doubling needs a level in the scene. Without one nothing is paid, yet the key is
        // already gone.
        if (_GameManager* level = engine::FindObjectOfType<_GameManager>()) level->Coin2X();
    } else if (key == kDailyrewardCoins2X) {
        videoResult.clear();
        if (DailyRewards* calendar = DailyRewards::instance.get()) calendar->Give2xReward();
    } else if (key == kDailyReward) {
        // The doubled daily gift is claimed only now that its video has been watched.
        videoResult.clear();
        if (dailyRewared) dailyRewared->ClaimDailyReward(true);
    }
}

// Makes a copy of the template under the remembered button and sends it to the target's world
// position in 0.5 s. Returns null when the template or button is missing; without a target the
// copy stays at the button. The caller keeps the pointer so that AfterCoinsAnim can destroy the
// copy.
GameObject* InappStoreController::Fly(GameObject* trailTemplate, GameObject* target) {
    if (!trailTemplate || !currentbuttn) return nullptr;
    GameObject* trail = engine::Instantiate(trailTemplate, currentbuttn->transform());
    // The copy is a child of the button, so a zero local position starts it exactly there.
    trail->transform()->localPosition = Vector3::zero();
    trail->transform()->localScale = Vector3(60, 60, 60);
    if (target)
        engine::Tweens::MoveTo(trail, target->transform()->position(),
                               engine::TweenArgs::Over(0.5f).Easing(engine::EaseType::linear));
    return trail;
}

// The header shows the new balance once the trail has landed, with or without a trail.
void InappStoreController::CoinsInapp() {
    cointrail = Fly(coins.get(), topbarcoin.get());
    // The one-second wait outlasts the 0.5 s flight, so the balance changes after the trail has
    // arrived.
    Invoke("AfterCoinsAnim", 1);
}

void InappStoreController::GemsInapp() {
    gemtrail = Fly(gems.get(), topbargem.get());
    Invoke("AfterCoinsAnim", 1);
}

// Starts both trails but schedules a single AfterCoinsAnim, which cleans up the two together.
void InappStoreController::GemsCoinsInapp() {
    cointrail = Fly(coins.get(), topbarcoin.get());
    gemtrail = Fly(gems.get(), topbargem.get());
    Invoke("AfterCoinsAnim", 1);
}

// Either trail may be null, because a gift of one kind starts only its own. Resetting both
// references afterwards keeps a later run from destroying the same object twice.
void InappStoreController::AfterCoinsAnim() {
    meta::RefreshMoneyHeader();
    if (cointrail) engine::Destroy(cointrail.get());
    if (gemtrail) engine::Destroy(gemtrail.get());
    cointrail = nullptr;
    gemtrail = nullptr;
}
