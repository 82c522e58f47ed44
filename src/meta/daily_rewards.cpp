/*
 * Works out which day of a reward streak can be claimed, pays it and draws the calendar window
 * around it. CheckRewards turns the stored day and claim time into availableReward and lastReward,
 * and the window paints its cells from those two. On a money screen Update polls the time left;
 * when none is left, the claim goes through ClaimPrize, which pays, raises onClaimPrize for the
 * window and the running total, and then stores the claim. The sums share one clock, `now`, which
 * is read again at start, on resume and on each window update, so CheckRewards is only as fresh as
 * that reading.
 */
#include "meta/daily_rewards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "meta/inapp_store.h"
#include "meta/meta_links.h"
#include "meta/reward_links.h"
#include "platform/base/saturate.h"
#include "platform/core/published.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"

TM_REGISTER(Reward)
TM_REGISTER(DailyRewards)
TM_REGISTER(DailyRewardUI)
TM_REGISTER(DailyRewardsInterface)
TM_REGISTER(IntegrationDailyRewards)
TM_REGISTER(DailyRewardsButton)

namespace {

// The calendar opens and claims on the screens with a money header, never over a level.
bool OnMoneyScreen() {
    const std::string scene = SceneManager::GetActiveScene().name;
    // Without the empty check, an unset CurrentWorld would make a scene named just "Store" pass as
    // a money screen.
    return scene == "Selection" ||
           (!MyConstants::CurrentWorld.empty() && scene == MyConstants::CurrentWorld + "Store");
}

// Only a stored 1 counts as done. Until then a due day does not open the window, and UpdateTheUI
// holds back the claim it finds waiting.
bool TutorialDone() {
    return Settings::GetInt(Keys::SelectionTutorialDone) == 1;
}

// A stored shift beyond ten years is not the test panel's: it counts as none.
constexpr int kMaxDebugHours = 24 * 3653;

}  // namespace

void Reward::Describe(TypeBuilder<Reward>& t) {
    t.field("unit", &Reward::unit)
        .field("reward", &Reward::reward)
        .field("sprite", &Reward::sprite)
        .field("sprite2", &Reward::sprite2)
        .field("ad", &Reward::ad);
}

// ---- DailyRewards ----

void DailyRewards::Describe(TypeBuilder<DailyRewards>& t) {
    // ClaimPrize starts giveReward and load through Invoke with these same strings, so a rename
    // has to change both places.
    t.field("isSingleton", &DailyRewards::isSingleton)
        .field("errorMessage", &DailyRewards::errorMessage)
        .field("isErrorConnect", &DailyRewards::isErrorConnect)
        .field("maxRetries", &DailyRewards::maxRetries)
        .field("isInitialized", &DailyRewards::isInitialized)
        .field("rewards", &DailyRewards::rewards)
        .field("availableReward", &DailyRewards::availableReward)
        .field("lastReward", &DailyRewards::lastReward)
        .field("keepOpen", &DailyRewards::keepOpen)
        .method("CheckRewards", &DailyRewards::CheckRewards)
        .method("ClaimPrize", &DailyRewards::ClaimPrize)
        .method("Reset", &DailyRewards::Reset)
        .method("giveReward", &DailyRewards::giveReward)
        .method("load", &DailyRewards::load)
        .method("OnClick_Coin2X", &DailyRewards::OnClick_Coin2X)
        .method("Give2xReward", &DailyRewards::Give2xReward);
}

void DailyRewards::Awake() {
    if (isSingleton) {
        // When another calendar already holds the place, this one marks itself a duplicate. Start
        // then leaves at once: it runs no check and raises no onInitialize, so listeners on this
        // object are not told to draw.
        duplicate_ = !engine::PublishFirst(instance, this, engine::Lifetime::Run);
        if (duplicate_) return;
    } else {
        instance = this;
    }
    now = engine::WallClock::Now();
}

void DailyRewards::Start() {
    if (duplicate_) return;
    now = engine::WallClock::Now();
    isInitialized = true;
    const int hours = Settings::GetInt(Keys::DebugTime);
    // The stored shift is in whole hours, as ClaimPrize writes it. A number out of range becomes
    // no shift at all; it is not cut down to the limit.
    debugTime = std::abs(hours) <= kMaxDebugHours ? TimeSpan::FromHours(hours) : TimeSpan();
    CheckRewards();
    // Raised after CheckRewards, so a listener that draws on this event finds availableReward
    // already worked out.
    onInitialize.Raise(false, "");
}

// Time passes while the game is in the background, so the clock is read again on resume before the
// check. On the way into a pause the check runs on the last reading.
void DailyRewards::OnApplicationPause(bool paused) {
    if (!paused) now = engine::WallClock::Now();
    CheckRewards();
}

// The sum is made in ticks and clamped before a DateTime is built from it, so a shift near either
// end of the calendar stays between 0 and MaxTicks.
DateTime DailyRewards::ShiftedNow() const {
    const int64_t ticks = std::clamp<int64_t>(now.Ticks() + debugTime.Ticks(), 0, DateTime::MaxTicks);
    return DateTime(ticks);
}

// Days count from 1 and the list from 0: day 7 reads index 6. Day 0, which stands for "none" in
// availableReward and doubleDay_, gives null, and callers rely on that. The pointer leads into
// `rewards`, so it must not be kept across a change of that list.
const Reward* DailyRewards::GetReward(int day) const {
    if (day < 1 || static_cast<size_t>(day) > rewards.size()) return nullptr;
    return &rewards[static_cast<size_t>(day - 1)];
}

// Rebuilds availableReward and lastReward from the stored values and the shifted clock, and writes
// nothing to the settings. It can therefore be called as often as needed, but a change made to
// lastReward in memory alone is lost at the next call.
void DailyRewards::CheckRewards() {
    const int days = static_cast<int>(rewards.size());
    // A stored day outside the calendar counts as none.
    lastReward = Settings::GetInt(Keys::LastReward);
    if (lastReward < 0 || lastReward > days) lastReward = 0;
    // A time that does not parse counts as absent: the streak starts again and the next claim rewrites it.
    const std::optional<DateTime> stored = Settings::HasKey(Keys::LastRewardTime)
                                               ? DateTime::ParseIso(Settings::GetString(Keys::LastRewardTime))
                                               : std::nullopt;
    // With no time to measure from, only availableReward is decided; lastReward keeps the stored
    // day and lastRewardTime its former value.
    if (!stored) {
        availableReward = 1;
        return;
    }
    lastRewardTime = *stored;
    const TimeSpan elapsed = ShiftedNow() - lastRewardTime;
    // A clock set back before the last claim gives nothing until a whole day past it: moving the clock
    // back and forth must not pay twice.
    const double wholeDays = elapsed.Ticks() < 0 ? 0 : std::trunc(elapsed.TotalHours() / kDay);
    // Whole days are counted in 24-hour steps from the claim, not by calendar date. After a claim
    // of day 3 on Monday at 10:00, Tuesday 09:59 gives nothing, Tuesday 10:00 to Wednesday 09:59
    // gives day 4, and from Wednesday 10:00 the streak is broken and day 1 is offered.
    if (wholeDays < 1) {
        availableReward = 0;
    } else if (wholeDays < 2) {
        // After the last day the calendar begins again. lastReward goes to 0 as well, because the
        // window draws each cell up to lastReward as claimed, and a new round has to start with
        // none.
        if (lastReward == days) {
            availableReward = 1;
            lastReward = 0;
        } else {
            availableReward = lastReward + 1;
        }
    } else {
        availableReward = 1;
        lastReward = 0;
    }
}

// Pays the available day and records it. Without an available day or a money controller it returns
// before anything changes, so the day stays claimable. The final CheckRewards closes the claim,
// and a second call then stops at the first test.
void DailyRewards::ClaimPrize() {
    if (availableReward == 0) {
        LogError("Error! The player is trying to claim the same reward twice.");
        return;
    }
    CurrencyController* money = meta::Money();
    if (!money) {
        LogError(path() + ": no currency controller in the scene; the calendar's claim waits");
        return;
    }
    // The day is copied because CheckRewards below sets availableReward again before this method
    // ends.
    const int day = availableReward;
    // The claimed day is paid here, once, and saved with the claim in the same frame.
    if (const Reward* r = GetReward(day)) money->UpdateCurrency(r->reward);
    // Give2xReward needs the claimed day after availableReward has gone back to 0. A new claim
    // replaces a doubling that was not used.
    doubleDay_ = day;
    // Listeners hear of the claim after the coins are paid but before the day and time are stored,
    // so they must work from the day passed to them, not from the settings.
    onClaimPrize.Raise(day);
    Invoke("giveReward", 1);
    Settings::SetInt(Keys::LastReward, day);
    Invoke("load", 1);
    // The claim is stamped with the shifted clock, the same one CheckRewards subtracts it from.
    // Mixing the real and the shifted time would make the elapsed time wrong by the whole shift.
    Settings::SetString(Keys::LastRewardTime, ShiftedNow().ToIsoWithOffset());
    // The shift is kept with the stamp so that a restart measures on about the same clock. Minutes
    // are dropped: a shift of 1 hour 20 minutes is stored as 1.
    Settings::SetInt(Keys::DebugTime, static_cast<int>(debugTime.TotalHours()));
    // Reads back the time just stored: no whole day has passed since, so availableReward becomes
    // 0, and lastRewardTime moves on for the countdown.
    CheckRewards();
}

// Last claim plus 24 hours minus the current time. Claimed at 10:00 and asked at 15:30 the same
// day, it gives 18 hours 30 minutes. A clock set back before the claim gives more than 24 hours.
TimeSpan DailyRewards::GetTimeDifference() const {
    return lastRewardTime - ShiftedNow() + TimeSpan::FromHours(kDay);
}

// Removes the streak day only. The claim time stays stored, so the next CheckRewards still
// measures the wait from it.
void DailyRewards::Reset() {
    Settings::DeleteKey(Keys::LastReward);
}

void DailyRewards::giveReward() {
    meta::RefreshMoneyHeader();
}

void DailyRewards::load() {
    meta::RefreshMoneyHeader();
}

// Asks for the video and pays nothing itself; the coins come from Give2xReward.
void DailyRewards::OnClick_Coin2X() {
    meta::PlayButtonTap();
    InappStoreController* screen = InappStoreController::_instance.get();
    if (!screen) {
        LogError(path() + ": no currency screen in the scene for the double-reward video");
        return;
    }
    screen->SHOW_REWARDED(InappStoreController::kDailyrewardCoins2X);
}

// Pays on top of the claim: a day worth 100 has already paid 100 and adds 200 here, 300 in all.
// The day to double lives in memory only, so after a restart there is nothing to double until the
// next claim.
void DailyRewards::Give2xReward() {
    const Reward* r = GetReward(doubleDay_);
    if (!r) {
        LogInfo(path() + ": no claimed day to double");
        return;
    }
    CurrencyController* money = meta::Money();
    if (!money) {
        LogError(path() + ": no currency controller in the scene; the doubled reward waits");
        return;
    }
    // Cleared only once a money controller is found, so a failed try keeps the doubling, and
    // before the payment, so the same claim cannot be doubled again.
    doubleDay_ = 0;
    money->UpdateCurrency(engine::SaturatingMul(2, r->reward));
    meta::RefreshMoneyHeader();
}

// Hours are not wrapped at a day: 90061 seconds gives "25:01:01". Fractions of a second are
// dropped, and a negative span shows as "00:00:00".
std::string DailyRewards::GetFormattedTime(TimeSpan span) {
    const long long total = std::max<long long>(0, static_cast<long long>(span.TotalSeconds()));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return buf;
}

// ---- DailyRewardUI ----

void DailyRewardUI::Describe(TypeBuilder<DailyRewardUI>& t) {
    t.field("showRewardName", &DailyRewardUI::showRewardName)
        .field("textDay", &DailyRewardUI::textDay)
        .setsText()
        .field("textReward", &DailyRewardUI::textReward)
        .setsText()
        .field("imageRewardBackground", &DailyRewardUI::imageRewardBackground)
        .field("imageReward", &DailyRewardUI::imageReward)
        .field("background", &DailyRewardUI::background)
        .field("colorClaim", &DailyRewardUI::colorClaim)
        .field("colorUnClaim", &DailyRewardUI::colorUnClaim)
        .field("ClaimSprite", &DailyRewardUI::ClaimSprite)
        .field("UnClaimSprite", &DailyRewardUI::UnClaimSprite)
        .field("Particles", &DailyRewardUI::Particles)
        .field("tick", &DailyRewardUI::tick)
        .field("lockImg", &DailyRewardUI::lockImg)
        .field("tomorrow", &DailyRewardUI::tomorrow)
        .field("day", &DailyRewardUI::day)
        .field("reward", &DailyRewardUI::reward)
        .field("state", &DailyRewardUI::state)
        .method("Initialize", &DailyRewardUI::Initialize)
        .method("Refresh", &DailyRewardUI::Refresh);
}

// Fills in what does not depend on the claim state, so `day` and `reward` must be set first.
// Refresh follows and picks the picture again by state.
void DailyRewardUI::Initialize() {
    meta::SetText(textDay.get(), meta::LocalizedFormat("DayNumber", textDay.get(), {std::to_string(day)}));
    const std::string unit = meta::Localized(reward.unit, textReward.get());
    // A prize without coins shows its name alone; otherwise the number would read 0 or less.
    if (reward.reward <= 0)
        meta::SetText(textReward.get(), unit);
    else if (showRewardName)
        meta::SetText(textReward.get(),
                      LocalizationManager::InReadingOrder({std::to_string(reward.reward), " ", unit}));
    else
        meta::SetText(textReward.get(), reward.reward);
    if (imageReward) imageReward->sprite = reward.sprite;
}

// Draws the cell from `state`, which the window sets just before. Claimed and claimable days share
// the open look and differ only in the tick and the particles.
void DailyRewardUI::Refresh() {
    const bool open = state != DailyRewardState::UNCLAIMED_UNAVAILABLE;
    if (imageReward) imageReward->sprite = open ? reward.sprite2 : reward.sprite;
    if (background) background->sprite = open ? ClaimSprite : UnClaimSprite;
    if (textDay) textDay->color = open ? colorClaim : colorUnClaim;
    if (textReward && open) textReward->color = Color::white();
    // The day to claim sparkles; a claimed one carries its tick; only days to come are locked.
    meta::Show(Particles.get(), state == DailyRewardState::UNCLAIMED_AVAILABLE);
    meta::Show(tick.get(), state == DailyRewardState::CLAIMED);
    meta::Show(lockImg.get(), !open);
}

// ---- DailyRewardsInterface ----

void DailyRewardsInterface::Describe(TypeBuilder<DailyRewardsInterface>& t) {
    t.field("canvas", &DailyRewardsInterface::canvas)
        .field("dailyRewardCells", &DailyRewardsInterface::dailyRewardCells)
        .field("isDebug", &DailyRewardsInterface::isDebug)
        .field("panelDebug", &DailyRewardsInterface::panelDebug)
        .field("buttonAdvanceDay", &DailyRewardsInterface::buttonAdvanceDay)
        .field("buttonAdvanceHour", &DailyRewardsInterface::buttonAdvanceHour)
        .field("buttonReset", &DailyRewardsInterface::buttonReset)
        .field("buttonReloadScene", &DailyRewardsInterface::buttonReloadScene)
        .field("textReward", &DailyRewardsInterface::textReward)
        .setsText()
        .field("buttonCloseReward", &DailyRewardsInterface::buttonCloseReward)
        .field("imageReward", &DailyRewardsInterface::imageReward)
        .field("buttonClose", &DailyRewardsInterface::buttonClose)
        .field("buttonCloseWindow", &DailyRewardsInterface::buttonCloseWindow)
        .field("textTimeDue", &DailyRewardsInterface::textTimeDue)
        .setsText()
        .field("scrollRect", &DailyRewardsInterface::scrollRect)
        .field("readyToClaim", &DailyRewardsInterface::readyToClaim)
        .field("dailyRewardsUI", &DailyRewardsInterface::dailyRewardsUI)
        .field("dailyRewards", &DailyRewardsInterface::dailyRewards)
        .field("panelReward", &DailyRewardsInterface::panelReward)
        .method("UpdateUI", &DailyRewardsInterface::UpdateUI)
        .method("SnapToReward", &DailyRewardsInterface::SnapToReward)
        .method("ClaimFunctionlty", &DailyRewardsInterface::ClaimFunctionlty)
        .method("CheckTimeDifference", &DailyRewardsInterface::CheckTimeDifference)
        .method("OnCloseReward", &DailyRewardsInterface::OnCloseReward)
        .method("OnClose", &DailyRewardsInterface::OnClose)
        .method("OnCloseWindow", &DailyRewardsInterface::OnCloseWindow)
        .method("OnAdvanceDay", &DailyRewardsInterface::OnAdvanceDay)
        .method("OnAdvanceHour", &DailyRewardsInterface::OnAdvanceHour)
        .method("OnResetDebug", &DailyRewardsInterface::OnResetDebug)
        .method("OnReloadScene", &DailyRewardsInterface::OnReloadScene)
        .method("Open", &DailyRewardsInterface::Open);
}

// A calendar assigned beforehand is kept; otherwise the one on this same object is used. OnEnable
// needs it to listen.
void DailyRewardsInterface::Awake() {
    if (!dailyRewards) dailyRewards = GetComponent<DailyRewards>();
}

void DailyRewardsInterface::OnEnable() {
    // The window can be enabled many times but must subscribe once; a second subscription would
    // handle each claim twice.
    if (listening_ || !dailyRewards) return;
    listening_ = true;
    // Heard only while this window is enabled.
    dailyRewards->onClaimPrize.Listen(*this, [this](int day) {
        if (isActiveAndEnabled()) OnClaimPrize(day);
    });
    dailyRewards->onInitialize.Listen(*this, [this](bool error, const std::string& message) {
        if (isActiveAndEnabled()) OnInitialize(error, message);
    });
}

void DailyRewardsInterface::Start() {
    // Remembering the starting scene keeps the first Update from taking it for a scene change and
    // closing the window.
    scene_ = SceneManager::GetActiveScene().name;
    meta::Show(panelDebug.get(), isDebug);
    // Each button is optional: one that is not assigned is passed over.
    auto bind = [this](engine::Button* b, void (DailyRewardsInterface::*fn)()) {
        if (b) b->AddListener([this, fn] { (this->*fn)(); });
    };
    bind(buttonAdvanceDay.get(), &DailyRewardsInterface::OnAdvanceDay);
    bind(buttonAdvanceHour.get(), &DailyRewardsInterface::OnAdvanceHour);
    bind(buttonReset.get(), &DailyRewardsInterface::OnResetDebug);
    bind(buttonReloadScene.get(), &DailyRewardsInterface::OnReloadScene);
    bind(buttonCloseReward.get(), &DailyRewardsInterface::OnCloseReward);
    bind(buttonClose.get(), &DailyRewardsInterface::OnClose);
    bind(buttonCloseWindow.get(), &DailyRewardsInterface::OnCloseWindow);
    UpdateUI();
}

// Opens the window for a due day, or in any case when keepOpen is set, but not before the tutorial
// is done. The window is shown before the scroll so that the layout is built on a visible canvas,
// and the time check comes last because it may claim at once.
void DailyRewardsInterface::OnInitialize(bool, const std::string&) {
    if (!OnMoneyScreen()) return;
    UpdateUI();
    if (TutorialDone() && dailyRewards && (dailyRewards->keepOpen || dailyRewards->availableReward > 0))
        ShowWindow(true);
    SnapToReward();
    CheckTimeDifference();
}

void DailyRewardsInterface::ShowWindow(bool on) {
    if (on) meta::PlayPopupOpen();
    meta::Show(canvas.get(), on);
}

void DailyRewardsInterface::UpdateUI() {
    UpdateTheUI();
    if (dailyRewards) dailyRewards->CheckRewards();
}

void DailyRewardsInterface::UpdateTheUI() {
    if (!dailyRewards) return;
    // The cells are drawn afresh in the player's language.
    dailyRewardsUI.clear();
    for (size_t i = 0; i < dailyRewardCells.size(); ++i) {
        DailyRewardUI* cell =
            dailyRewardCells[i] ? dailyRewardCells[i]->GetComponent<DailyRewardUI>() : nullptr;
        if (!cell) continue;
        // The day comes from the place in dailyRewardCells, so a missing cell leaves a gap in the
        // days and does not shift the later ones.
        cell->day = static_cast<int>(i) + 1;
        if (const Reward* r = dailyRewards->GetReward(cell->day)) cell->reward = *r;
        cell->Initialize();
        dailyRewardsUI.push_back(cell);
    }
    const int available = dailyRewards->availableReward;
    const int last = dailyRewards->lastReward;
    bool any = false;
    for (const Ref<DailyRewardUI>& ref : dailyRewardsUI) {
        DailyRewardUI* cell = ref.get();
        // The claimable day is tested first, since it is also greater than `last`. With last 3 and
        // available 4, days 1 to 3 are claimed, 4 is claimable and 5 to 7 are locked; with
        // available 0, day 4 is locked too and carries the tomorrow mark.
        cell->state = cell->day == available ? DailyRewardState::UNCLAIMED_AVAILABLE
                      : cell->day > last     ? DailyRewardState::UNCLAIMED_UNAVAILABLE
                                             : DailyRewardState::CLAIMED;
        cell->Refresh();
        // Tomorrow's day, while nothing is due today.
        meta::Show(cell->tomorrow.get(), available == 0 && cell->day == last + 1);
        any = any || cell->state == DailyRewardState::UNCLAIMED_AVAILABLE;
    }
    // readyToClaim works as a hold: while it is true, CheckTimeDifference returns without
    // claiming. It is set only when a day is due and the tutorial is not finished.
    if (!any) {
        readyToClaim = false;
    } else if (TutorialDone()) {
        if (OnMoneyScreen()) ShowWindow(true);
        readyToClaim = false;
    } else {
        // No automatic claim on the first-run road.
        readyToClaim = true;
    }
}

// Scrolls to the day after the last claimed one. lastReward serves as an index from 0, so 3 picks
// the cell of day 4; after day 7 the clamp keeps it on the last cell. If that cell is fourth among
// its siblings, the position is 3 / 7, about 0.43.
void DailyRewardsInterface::SnapToReward() {
    if (!dailyRewards || dailyRewardsUI.empty()) return;
    const int n = static_cast<int>(dailyRewardsUI.size());
    DailyRewardUI* cell =
        dailyRewardsUI[static_cast<size_t>(std::clamp(dailyRewards->lastReward, 0, n - 1))].get();
    // A canvas that has just been shown may not have its sizes yet, so the layout is built now,
    // before the scroll position is set on it.
    if (TutorialDone() && canvas)
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(
            engine::detail::ComponentAs<engine::RectTransform>(canvas->transform()));
    if (scrollRect && cell)
        scrollRect->SetHorizontalNormalizedPosition(static_cast<float>(cell->transform()->GetSiblingIndex()) /
                                                    static_cast<float>(n));
}

// Claims, pauses the game and shows the result. The pause set here is lifted in OnClose.
void DailyRewardsInterface::ClaimFunctionlty() {
    if (!dailyRewards) return;
    dailyRewards->ClaimPrize();
    if (UIcontroller* ui = meta::Ui()) ui->GamePause = true;
    if (TutorialDone()) ShowWindow(true);
    // Holds further claims during the redraw. UpdateUI then settles the flag from the new state:
    // after a paid claim no day is available, so it goes back to false and the countdown can run.
    readyToClaim = true;
    UpdateUI();
    SnapToReward();
}

// Either claims or refreshes the countdown. It does nothing during a hold or away from a money
// screen, so a day that falls due over a level waits for the next suitable scene.
void DailyRewardsInterface::CheckTimeDifference() {
    if (!dailyRewards || readyToClaim || !OnMoneyScreen()) return;
    // Only where the coins can be paid: the claim waits for a scene with a money controller.
    if (!meta::Money()) return;
    const TimeSpan left = dailyRewards->GetTimeDifference();
    if (left.Ticks() <= 0) {
        // The day that has just come is worked out before it is claimed.
        dailyRewards->CheckRewards();
        ClaimFunctionlty();
        return;
    }
    meta::SetText(textTimeDue.get(), meta::LocalizedFormat("ComeBackForReward", textTimeDue.get(),
                                                           {DailyRewards::GetFormattedTime(left)}));
}

void DailyRewardsInterface::Update() {
    if (!dailyRewards) return;
    const std::string scene = SceneManager::GetActiveScene().name;
    if (scene != scene_) {
        // The window lives across scenes: each scene starts with it closed and its cells drawn again, so
        // a claim the first-run road held back comes on the next money screen.
        scene_ = scene;
        ShowWindow(false);
        meta::Show(panelReward.get(), false);
        if (OnMoneyScreen()) UpdateUI();
    }
    // Read on each frame, although the check below runs on each third one, so that CheckRewards
    // called from a button also works with a recent time.
    dailyRewards->now = engine::WallClock::Now();
    if (++frame_ % 3 != 0) return;
    CheckTimeDifference();
}

// Shows the prize row for the day ClaimPrize has just paid. It pays nothing itself, and a day
// without a prize entry shows no row.
void DailyRewardsInterface::OnClaimPrize(int day) {
    readyToClaim = false;
    const Reward* r = dailyRewards ? dailyRewards->GetReward(day) : nullptr;
    if (!r) return;
    if (imageReward) imageReward->sprite = r->sprite;
    // Used as an index from 0, the claimed day points at the next cell: day 3 reads index 3, the
    // cell of day 4, as long as no cell is missing from the list. The size test covers a shorter
    // calendar.
    if (day >= 1 && day <= 5 && static_cast<size_t>(day) < dailyRewardsUI.size())
        meta::Show(dailyRewardsUI[static_cast<size_t>(day)]->tomorrow.get(), true);
    const std::string unit = meta::Word(r->unit);
    meta::SetText(textReward.get(), r->reward > 0
                                        ? meta::LocalizedFormat("YouGotReward", textReward.get(),
                                                                {std::to_string(r->reward), unit})
                                        : meta::LocalizedFormat("YouGotPrize", textReward.get(), {unit}));
    meta::Show(panelReward.get(), true);
    meta::PlayCoinCollect();
    if (day > 6) {
        // The week is complete: the next claim is day 1.
        dailyRewards->Reset();
        dailyRewards->debugTime = TimeSpan();
        dailyRewards->lastRewardTime = DateTime();
        readyToClaim = false;
    }
}

// With keepOpen the calendar stays up behind the prize row; without it, closing the row closes the
// window too and lifts the pause.
void DailyRewardsInterface::OnCloseReward() {
    meta::PlayButtonTap();
    meta::Show(panelReward.get(), false);
    if (!dailyRewards || !dailyRewards->keepOpen) OnClose();
}

void DailyRewardsInterface::OnClose() {
    meta::PlayButtonTap();
    ShowWindow(false);
    if (UIcontroller* ui = meta::Ui()) ui->GamePause = false;
}

// Hides the window and leaves GamePause as it is, unlike OnClose.
void DailyRewardsInterface::OnCloseWindow() {
    meta::PlayButtonTap();
    ShowWindow(false);
}

// The new shift is held in memory; it is stored only with the next claim. On a money screen the
// polling in Update sees the moved clock and claims by itself when the day falls due.
void DailyRewardsInterface::Advance(TimeSpan by) {
    if (!dailyRewards) return;
    dailyRewards->debugTime = dailyRewards->debugTime + by;
    UpdateUI();
}

void DailyRewardsInterface::OnAdvanceDay() {
    Advance(TimeSpan::FromHours(24));
}

void DailyRewardsInterface::OnAdvanceHour() {
    // One press moves the clock by 20 minutes, so three make an hour.
    Advance(TimeSpan::FromMinutes(20));
}

void DailyRewardsInterface::OnResetDebug() {
    if (!dailyRewards) return;
    dailyRewards->Reset();
    dailyRewards->debugTime = TimeSpan();
    dailyRewards->lastRewardTime = DateTime();
    readyToClaim = false;
}

void DailyRewardsInterface::OnReloadScene() {
    // The scene keeps its name, so the name comparison in Update does not treat this as a change
    // of scene.
    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}

// Opens on demand, without asking for the tutorial. The prize row of an earlier claim is hidden
// first, and the last call fills in the countdown at once or makes a claim that is due.
void DailyRewardsInterface::Open() {
    meta::Show(panelReward.get(), false);
    UpdateUI();
    ShowWindow(true);
    SnapToReward();
    CheckTimeDifference();
}

// ---- IntegrationDailyRewards ----

void IntegrationDailyRewards::Describe(TypeBuilder<IntegrationDailyRewards>& t) {
    t.method("OnClaimPrizeDailyRewards", &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
}

// Needs the calendar on this same object. As in the window, the flag keeps a second enable from
// subscribing again, which would add each reward to the total twice.
void IntegrationDailyRewards::OnEnable() {
    DailyRewards* calendar = GetComponent<DailyRewards>();
    if (listening_ || !calendar) return;
    listening_ = true;
    calendar->onClaimPrize.Listen(*this, [this](int day) {
        if (isActiveAndEnabled()) OnClaimPrizeDailyRewards(day);
    });
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    DailyRewards* calendar = GetComponent<DailyRewards>();
    const Reward* r = calendar ? calendar->GetReward(day) : nullptr;
    if (!r) return;
    // The claim itself pays the coins; this keeps the running total.
    Settings::SetInt(Keys::MY_REWARD_KEY,
                     engine::SaturatingAdd(Settings::GetInt(Keys::MY_REWARD_KEY), r->reward));
    meta::RefreshMoneyHeader();
}

// ---- DailyRewardsButton ----

void DailyRewardsButton::Describe(TypeBuilder<DailyRewardsButton>& t) {
    t.method("OnClick", &DailyRewardsButton::OnClick);
}

void DailyRewardsButton::OnClick() {
    meta::PlayButtonTap();
    // The calendar is looked up on each press and not kept, since it belongs to no single scene.
    // The window is found as a component of the same object.
    DailyRewards* calendar = DailyRewards::instance.get();
    DailyRewardsInterface* window = calendar ? calendar->GetComponent<DailyRewardsInterface>() : nullptr;
    if (!window) {
        LogError(path() + ": no seven-day calendar in this run");
        return;
    }
    window->Open();
}
