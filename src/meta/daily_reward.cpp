/*
 * Offers a daily gift, reveals its icons, pays the coins and counts down to the next one. OnEnable
 * asks DailyGiftAvail, which either prepares the gift through GetYourGift and Reveal or starts the
 * ShowRemainingTime countdown. ClaimButton pays, stores the claim time and calls DailyGiftAvail
 * again, which then finds nothing due and starts the countdown. The claim time and the day counter
 * live in Settings, under keys that are themselves fields, while currentRewardID is the index that
 * the icons and the payment share.
 */
#include "meta/daily_reward.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/settings_keys.h"
#include "meta/inapp_store.h"
#include "meta/meta_links.h"
#include "meta/reward_links.h"
#include "platform/base/saturate.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"
#include "services/ads_manager.h"
#include "shell/tween_player.h"

TM_REGISTER(DayInfo)
TM_REGISTER(DailyRewared)

void DayInfo::Describe(TypeBuilder<DayInfo>& t) {
    t.field("LockImage", &DayInfo::LockImage)
        .field("RewardText", &DayInfo::RewardText)
        .setsText()
        .field("Tick", &DayInfo::Tick);
}

void DailyRewared::Describe(TypeBuilder<DailyRewared>& t) {
    t.field("_str_PreviousAvailedTime", &DailyRewared::_str_PreviousAvailedTime)
        .field("DaysPref", &DailyRewared::DaysPref)
        .field("Days", &DailyRewared::Days)
        .field("dailyRewardPanel", &DailyRewared::dailyRewardPanel)
        .field("claimButton", &DailyRewared::claimButton)
        .field("Get2xReward", &DailyRewared::Get2xReward)
        .field("CrossButton", &DailyRewared::CrossButton)
        .field("DownText", &DailyRewared::DownText)
        .field("OkButton", &DailyRewared::OkButton)
        .field("CoinParticals", &DailyRewared::CoinParticals)
        .field("cointrail", &DailyRewared::cointrail)
        .field("topbarcoin", &DailyRewared::topbarcoin)
        .field("currentRewardID", &DailyRewared::currentRewardID)
        .field("TotalDays", &DailyRewared::TotalDays)
        .field("dailyRewardScollRect", &DailyRewared::dailyRewardScollRect)
        .field("scrollerIcons", &DailyRewared::scrollerIcons)
        .field("daily_Rewards", &DailyRewared::daily_Rewards)
        .field("_iDayDurationInSeconds", &DailyRewared::_iDayDurationInSeconds)
        .field("Days_Time", &DailyRewared::Days_Time)
        .field("_DailyRewardPAttern", &DailyRewared::_DailyRewardPAttern)
        .field("CurrentDayInfo", &DailyRewared::CurrentDayInfo)
        .field("GiveCoin", &DailyRewared::GiveCoin)
        .field("theReward2x", &DailyRewared::theReward2x)
        .field("remainingTimeText", &DailyRewared::remainingTimeText)
        .setsText()
        .method("DailyGiftAvail", &DailyRewared::DailyGiftAvail)
        .method("GetYourGift", &DailyRewared::GetYourGift)
        .method("OpenDailyRewardPanel", &DailyRewared::OpenDailyRewardPanel)
        .method("ShowReward", &DailyRewared::ShowReward)
        .method("RewardedVideoComplete", &DailyRewared::RewardedVideoComplete)
        .method("ClaimButton", &DailyRewared::ClaimButton)
        .method("ClaimDailyReward", &DailyRewared::ClaimDailyReward)
        .method("CoinsParticals", &DailyRewared::CoinsParticals)
        .method("claimAndClose", &DailyRewared::claimAndClose)
        .method("ShowRemainingTime", &DailyRewared::ShowRemainingTime)
        .method("Rewared", &DailyRewared::Rewared);
}

// ---- stored state ----

std::optional<DateTime> DailyRewared::LastClaim() const {
    if (!Settings::HasKey(_str_PreviousAvailedTime)) return std::nullopt;
    // Written in the round-trip form; anything else (another build's culture text, a hand edit) is as
    // good as no claim, and the next claim writes it afresh.
    return DateTime::ParseIso(Settings::GetString(_str_PreviousAvailedTime));
}

int DailyRewared::StoredDay() const {
    // A counter of another type or below the first day counts as absent.
    const int day = Settings::GetInt(DaysPref, 1);
    return day < 1 ? 1 : day;
}

bool DailyRewared::GiftDue() const {
    const TimeSpan since = engine::WallClock::Now() - LastClaim().value_or(NeverClaimed());
    // Measured in seconds against the configured duration, whereas DailyGiftAvail counts whole
    // days. The two agree only while the duration is 86400 seconds, so a change to it must
    // consider both.
    return since.TotalSeconds() >= _iDayDurationInSeconds;
}

int DailyRewared::RewardAt(int index) const {
    // An index outside the list is worth 0 coins, so an empty reward list pays nothing and does
    // not fail.
    if (index < 0 || static_cast<size_t>(index) >= daily_Rewards.size()) return 0;
    return daily_Rewards[static_cast<size_t>(index)];
}

// Null for an index out of range, an unassigned slot or an object without a DayInfo; callers must
// check.
DayInfo* DailyRewared::Icon(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= scrollerIcons.size()) return nullptr;
    GameObject* g = scrollerIcons[static_cast<size_t>(index)].get();
    return g ? g->GetComponent<DayInfo>() : nullptr;
}

void DailyRewared::ClampRewardId() {
    // A counter that grows without bound (System_2) stays on the last day's reward.
    const int last = std::max(0, static_cast<int>(daily_Rewards.size()) - 1);
    // The lower limit of 0 in last keeps the range valid for an empty list, since std::clamp needs
    // its low bound not to exceed the high one. With five rewards an index of 8 becomes 4.
    currentRewardID = std::clamp(currentRewardID, 0, last);
    // TotalDays follows the clamped index because OpenDailyRewardPanel compares the icons with it.
    TotalDays = currentRewardID;
}

void DailyRewared::PlayTween(GameObject* g, bool reverse) {
    if (!g) return;
    g->SetActive(true);
    // An object without a TweenPlayer is just shown.
    if (auto* tw = g->GetComponent<TweenPlayer>()) reverse ? tw->PlayTweenReverse() : tw->PlayTween();
}

// ---- the panel ----

void DailyRewared::OnEnable() {
    if (Settings::GetInt(Keys::LanguagePopUp) != 1) {
        // The very first visit offers nothing.
        Settings::SetInt(Keys::LanguagePopUp, 1);
        return;
    }
    Days = 0;
    // Today's icon while nothing is due: the day the counter stands on.
    currentRewardID =
        _DailyRewardPAttern == DailyRewaredPattern::System_3 ? currentRewardID : StoredDay() - 1;
    ClampRewardId();
    DailyGiftAvail();
}

void DailyRewared::OnDisable() {
    // ClaimTwice clears this flag only near its end. If the routine is cut short, a flag left set
    // would make ClaimDailyReward refuse every later claim.
    claiming_ = false;
}

void DailyRewared::DailyGiftAvail() {
    travelTime = engine::WallClock::Now() - LastClaim().value_or(NeverClaimed());
    // Whole days, truncated towards zero: none while less than a day has passed or the clock went back.
    Days = std::trunc(travelTime.TotalDays());
    // After the truncation 1.9 days counts as 1, while 0.9 and -0.5 both count as 0 and lead to
    // the countdown.
    if (Days <= 0) {
        meta::Show(claimButton.get(), false);
        // Any earlier countdown is stopped first, so two of them never write the remaining time
        // together.
        StopCountdown();
        TimerCR2X = StartCoroutine("ShowRemainingTime");
        return;
    }
    meta::Show(dailyRewardPanel.get(), true);
    // The cap keeps the conversion to int defined, as a very long span could exceed the range of
    // int.
    GetYourGift(static_cast<int>(std::min(Days, 1e6)));
    StopCountdown();
}

void DailyRewared::StopCountdown() {
    if (TimerCR2X) StopCoroutine(TimerCR2X);
    // The handle is cleared so that a later call does not try to stop a countdown that is already
    // stopped.
    TimerCR2X = {};
}

void DailyRewared::GetYourGift(int days) {
    // Without a readable earlier claim the round starts at day 1, index 0, whatever the counter
    // held.
    if (!LastClaim()) {
        Settings::SetInt(DaysPref, 1);
        currentRewardID = 0;
    } else {
        const int day = StoredDay();
        switch (_DailyRewardPAttern) {
            case DailyRewaredPattern::System_2:
                // Missed days move the counter on as well: from day 3 with 2 days passed it
                // becomes 5, index 4. The addition saturates, so a huge gap cannot wrap to a
                // negative day.
                Settings::SetInt(DaysPref, engine::SaturatingAdd(day, days));
                currentRewardID = Settings::GetInt(DaysPref) - 1;
                break;
            case DailyRewaredPattern::System_3:
                // Only the stored counter moves here; currentRewardID stays as it was.
                Settings::SetInt(DaysPref, engine::SaturatingAdd(day, days));
                break;
            default: {
                // Cycles through days 1 to 5 and takes one step however many days have passed. Day
                // 3 leads to day 4, index 3, and day 5 leads back to day 1, index 0.
                const int next = day + 1 > 5 ? 1 : day + 1;
                Settings::SetInt(DaysPref, next);
                currentRewardID = next - 1;
            }
        }
    }
    // Must run before Reveal starts, because Reveal reads currentRewardID to decide which icon is
    // today's.
    ClampRewardId();
    meta::Show(claimButton.get(), true);
    if (claimButton) claimButton->interactable = true;
    StartCoroutine(Reveal());
}

Routine DailyRewared::Reveal() {
    PlayTween(Get2xReward.get());
    // Copied once because the routine waits between icons, and the field could change during a
    // wait.
    const int today = currentRewardID;
    for (size_t i = 0; i < scrollerIcons.size(); ++i) {
        const int index = static_cast<int>(i);
        DayInfo* info = Icon(index);
        if (!info) continue;
        // Days before today were claimed in this round; the ones after wait behind their lock.
        meta::Show(info->Tick.get(), index < today);
        meta::Show(info->LockImage.get(), index > today);
        // Today's text starts at 0 because the count-up started below fills it in.
        meta::SetText(info->RewardText.get(), index == today ? 0 : RewardAt(index));
        float wait = 0;
        if (auto* tw = info->GetComponent<TweenPlayer>()) {
            tw->PlayTween();
            wait = tw->time;
        }
        // Waits for the length of this icon's tween, so the icons appear one after another;
        // without a tween the wait is 0.
        co_await WaitForSecondsRealtime(wait);
        if (index == today) {
            // An earlier count-up is stopped first, otherwise two routines would write to the text
            // in turn.
            if (countUp_) StopCoroutine(countUp_);
            countUp_ = StartCoroutine(TextCounter(info->RewardText, 0, RewardAt(index), 0.02f, false));
            // Remembered as the place where CoinsParticals spawns the coin trail.
            CurrentDayInfo = info;
            meta::Show(info->LockImage.get(), false);
        }
    }
}

void DailyRewared::OpenDailyRewardPanel() {
    meta::PlayButtonTap();
    meta::Show(dailyRewardPanel.get(), true);
    for (size_t i = 0; i < scrollerIcons.size(); ++i) {
        DayInfo* info = Icon(static_cast<int>(i));
        if (!info) continue;
        const int index = static_cast<int>(i);
        meta::Show(info->LockImage.get(), index != TotalDays);
        // With TotalDays at 2, icons 0 and 1 are ticked, icon 2 is ticked only when its gift is no
        // longer due, and later icons are not.
        meta::Show(info->Tick.get(), index < TotalDays || (index == TotalDays && !GiftDue()));
        meta::SetText(info->RewardText.get(), RewardAt(index));
    }
    if (!GiftDue()) {
        // Opened between gifts: the countdown and the way out show at once.
        meta::Show(Get2xReward.get(), false);
        PlayTween(CrossButton.get());
        PlayTween(DownText.get());
    }
}

void DailyRewared::ShowReward(InappStoreController*) {
    // The offer is hidden before the video is requested, so it cannot be pressed again in the
    // meantime.
    meta::Show(Get2xReward.get(), false);
    engine::Analytics::Event("MainMenuEvents", "ButtonClicked", "ClaimDailyReward");
    ads::CallRewarded(this);
}

void DailyRewared::RewardedVideoComplete() {
    // Only marks the next claim as doubled; ClaimButton does the paying. With a reward of 50 the
    // icon then counts up to 100.
    theReward2x = true;
    // The player sees what the claim will now pay.
    if (DayInfo* info = Icon(currentRewardID); info && GiftDue()) {
        if (countUp_) StopCoroutine(countUp_);
        countUp_ =
            StartCoroutine(TextCounter(info->RewardText, 0, 2 * RewardAt(currentRewardID), 0.02f, false));
    }
}

void DailyRewared::ClaimButton() {
    // One claim per gift: a second press, or a press while nothing is due, pays nothing.
    if (!GiftDue()) {
        LogInfo(path() + ": no daily gift is due; the claim is refused");
        return;
    }
    CurrencyController* money = meta::Money();
    if (!money) {
        LogError(path() + ": no currency controller in the scene; the daily gift waits");
        return;
    }
    // A reward of 50 pays 50, or 100 with the doubling.
    const int amount = RewardAt(currentRewardID) * (theReward2x ? 2 : 1);
    // The video doubled this one claim.
    theReward2x = false;
    GiveCoin = amount;
    DayInfo* today = Icon(currentRewardID);
    // The count-up must stop before the countdown starts, since both write to the same text.
    if (countUp_) StopCoroutine(countUp_);
    countUp_ = {};
    if (today) countDown_ = StartCoroutine(TextCounter(today->RewardText, amount, 0, 0.02f, true));
    // The time is stored before the coins are paid and before DailyGiftAvail runs. That call would
    // otherwise still see the old claim and offer another gift.
    Settings::SetString(_str_PreviousAvailedTime, engine::WallClock::Now().ToIso());
    if (today) meta::Show(today->Tick.get(), true);
    if (claimButton) claimButton->interactable = false;
    meta::PayCoins(amount);
    meta::PlayCoinCollect();
    // With the claim just stored no whole day has passed, so this hides the claim button and
    // starts the countdown.
    DailyGiftAvail();
    PlayTween(CrossButton.get());
    PlayTween(DownText.get());
    meta::Show(Get2xReward.get(), false);
    // The method is named by a string that matches its entry in Describe, so a rename has to
    // change both.
    Invoke("CoinsParticals", 1.5f);
}

void DailyRewared::ClaimDailyReward(bool Reward2x) {
    // GiftDue stays true while the claim animation runs, as nothing is stored until its end;
    // claiming_ is what refuses a second call during that time.
    if (!GiftDue() || claiming_) return;
    theReward2x = Reward2x;
    StartCoroutine(ClaimTwice());
}

Routine DailyRewared::ClaimTwice() {
    claiming_ = true;
    if (claimButton) claimButton->interactable = false;
    DayInfo* today = Icon(currentRewardID);
    if (today) {
        if (countUp_) StopCoroutine(countUp_);
        countUp_ = {};
        const int target = 2 * RewardAt(currentRewardID);
        // Awaited, so payment follows only after the count has finished. A reward of 50 takes 100
        // steps of 0.02 seconds, at least 2 seconds in all.
        co_await StartCoroutine(TextCounter(today->RewardText, 0, target, 0.02f, false));
        if (auto* tw = today->GetComponent<TweenPlayer>()) {
            tw->PlayTweenReverse();
            co_await WaitForSecondsRealtime(tw->time);
            tw->PlayTween();
        }
    }
    claiming_ = false;
    // ClaimButton tests GiftDue again, which covers a claim made through another path while this
    // routine waited.
    ClaimButton();
}

// Moves one unit per delay and never writes the start value: counting from 3 down to 0 shows 2, 1,
// 0. If the start is already at or past the target, nothing is written. The text is a Ref by value
// because the routine runs on after its caller has returned.
Routine DailyRewared::TextCounter(Ref<engine::Text> text, int fromInt, int tOInt, float delay,
                                  bool PlayReverse) {
    int value = fromInt;
    if (PlayReverse) {
        while (value > tOInt) {
            --value;
            meta::SetText(text.get(), value);
            co_await WaitForSeconds(delay);
        }
    } else {
        while (value < tOInt) {
            ++value;
            meta::SetText(text.get(), value);
            co_await WaitForSeconds(delay);
        }
    }
}

void DailyRewared::CoinsParticals() {
    if (CoinParticals && CurrentDayInfo) {
        GameObject* trail = engine::Instantiate(CoinParticals.get(), CurrentDayInfo->transform());
        trail->transform()->localPosition = Vector3::zero();
        trail->transform()->localScale = Vector3(60, 60, 60);
        // Kept so that claimAndClose can destroy the trail.
        cointrail = trail;
        if (topbarcoin)
            engine::Tweens::MoveTo(trail, topbarcoin->transform()->position(),
                                   engine::TweenArgs::Over(0.5f).Easing(engine::EaseType::linear));
    }
    // Stands outside the check, so the panel closes even when there is no trail to show. The delay
    // of 1 second leaves the half-second flight time to finish.
    Invoke("claimAndClose", 1);
}

void DailyRewared::claimAndClose() {
    meta::Show(dailyRewardPanel.get(), false);
    if (cointrail) engine::Destroy(cointrail.get());
    cointrail = nullptr;
}

Routine DailyRewared::ShowRemainingTime() {
    for (;;) {
        const TimeSpan since = engine::WallClock::Now() - LastClaim().value_or(NeverClaimed());
        // The whole span counts, not its seconds component.
        if (since.TotalSeconds() >= _iDayDurationInSeconds) {
            // Cleared before the call because DailyGiftAvail goes through StopCountdown, which
            // would otherwise stop the very routine that is running.
            TimerCR2X = {};
            DailyGiftAvail();
            co_return;
        }
        const TimeSpan left = TimeSpan::FromSeconds(_iDayDurationInSeconds) - since;
        // A clock set back shows the whole wait, hours beyond a day included.
        const long long total = static_cast<long long>(left.TotalSeconds());
        char buf[32];
        // Hours are not wrapped at 24: 3725 seconds shows as 01:02:05 and 100000 seconds as
        // 27:46:40.
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
        meta::SetText(remainingTimeText.get(), std::string(buf));
        // Each pass works the remaining time out from the clock again, so inexact waits do not add
        // up to a wrong display.
        co_await WaitForSecondsRealtime(1);
    }
}
