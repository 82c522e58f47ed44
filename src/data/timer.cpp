#include "data/timer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

TM_REGISTER(Timer)
TM_REGISTER(rewardVideoTimer)
TM_REGISTER(WelcomeBack)
TM_REGISTER(TimerButton)
TM_REGISTER(TimerController)

namespace {
std::uint64_t NowTicks() {
    return static_cast<std::uint64_t>(engine::WallClock::Now().Ticks());
}
}  // namespace

void Timer::Describe(TypeBuilder<Timer>& t) {
    t.field("msToWait", &Timer::msToWait)
        .field("r", &Timer::r)
        .field("lastChestOpen", &Timer::lastChestOpen)
        .field("KEY", &Timer::KEY)
        .field("IsFirstTime", &Timer::IsFirstTime)
        .field("secondsLeft", &Timer::secondsLeft)
        .field("remainingTime", &Timer::remainingTime)
        .field("amountClaimed", &Timer::amountClaimed)
        .field("readyToClaim", &Timer::readyToClaim)
        .field("isTimerRunning", &Timer::isTimerRunning)
        .method("ChestClick", &Timer::ChestClick)
        .method("IsTimerReady", &Timer::IsTimerReady);
}

void Timer::ChestClick() {
    lastChestOpen = NowTicks();
    Settings::SetString(KEY, std::to_string(lastChestOpen));
    amountClaimed = true;
    readyToClaim = false;
}

float Timer::SecondsLeft() const {
    // Unsigned on purpose: a claim stored in the future (the clock set back) wraps to a huge elapsed time,
    // so the reward is ready at once rather than locked for however long the clock moved.
    const std::uint64_t elapsedMs = (NowTicks() - lastChestOpen) / 10000;
    return (msToWait - static_cast<float>(elapsedMs)) / 1000.0f;
}

bool Timer::IsTimerReady() {
    if (SecondsLeft() <= 0) {
        isTimerRunning = false;
        amountClaimed = false;
        readyToClaim = true;
        return true;
    }
    isTimerRunning = true;
    return false;
}

namespace {
// What the countdown text shows of S: its whole seconds and the rounded seconds of the minute.
std::pair<long, long> CountdownShown(float s) {
    return {static_cast<long>(s), std::lround(std::fmod(static_cast<double>(s), 60.0))};
}
}  // namespace

std::string Timer::FormatCountdown(float s) {
    const auto [whole, seconds] = CountdownShown(s);
    const long hours = whole / 3600;
    const long minutes = whole % 3600 / 60;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%ldh %02ldm %02lds", hours, minutes, seconds);
    return buf;
}

void Timer::RefreshCountdown() {
    const float s = SecondsLeft();
    secondsLeft = s;
    remainingTime = s;
    // Runs every frame, the text changes once a second: format it only then (or when r was changed).
    const std::pair<long, long> shown = CountdownShown(s);
    if (shown == countdownShown_ && r == countdownText_) return;
    r = FormatCountdown(s);
    countdownShown_ = shown;
    countdownText_ = r;
}

bool Timer::ResumeFromKey() {
    if (!Settings::HasKey(KEY)) return false;
    const std::string text = Settings::GetString(KEY);
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        // The stored moment is lost; the player should not be locked out for it, so the reward is ready.
        engine::LogError(path() + ": settings key \"" + KEY + "\" holds \"" + text +
                         "\", not a tick count; the cooldown counts as over");
        amountClaimed = false;
        readyToClaim = true;
        return false;
    }
    lastChestOpen = value;
    amountClaimed = true;
    readyToClaim = false;
    return true;
}

void Timer::Start() {
    ResumeFromKey();
    if (Settings::GetInt(IsFirstTime) == 0) {
        Settings::SetInt(IsFirstTime, 1);
        ChestClick();
    }
}

void Timer::Update() {
    if (amountClaimed && !IsTimerReady()) RefreshCountdown();
}

// ---- rewardVideoTimer ----

void rewardVideoTimer::Describe(TypeBuilder<rewardVideoTimer>& t) {
    t.field("FreeGem", &rewardVideoTimer::FreeGem)
        .field("hasText", &rewardVideoTimer::hasText)
        .field("timer", &rewardVideoTimer::timer)
        .setsText();
}

void rewardVideoTimer::SetGiftInteractable(bool on) {
    if (FreeGem) FreeGem->interactable = on;
}

void rewardVideoTimer::Start() {
    if (ResumeFromKey()) SetGiftInteractable(false);
    if (Settings::GetInt(IsFirstTime) == 0) {
        // The first gift is free at once; the first cooldown starts with its claim.
        Settings::SetInt(IsFirstTime, 1);
        readyToClaim = true;
        SetGiftInteractable(true);
    }
}

void rewardVideoTimer::Update() {
    if (!amountClaimed) return;
    if (IsTimerReady()) {
        SetGiftInteractable(true);
        return;
    }
    RefreshCountdown();
    if (hasText && timer) timer->text = r;
}

void rewardVideoTimer::ChestClick() {
    Timer::ChestClick();
    SetGiftInteractable(false);
    if (hasText && timer) timer->text.clear();
}

// ---- WelcomeBack ----

void WelcomeBack::Describe(TypeBuilder<WelcomeBack>& t) {
    t.field("popupUp", &WelcomeBack::popupUp)
        .field("boxes", &WelcomeBack::boxes)
        .field("ticks", &WelcomeBack::ticks)
        .field("blue", &WelcomeBack::blue)
        .field("count", &WelcomeBack::count)
        .method("Check", &WelcomeBack::Check);
}

void WelcomeBack::Start() {
    Invoke("Check", 0.5f);
}

void WelcomeBack::Check() {
    if (readyToClaim) {
        if (popupUp) popupUp->SetActive(true);
        ChestClick();
        ++count;
    }
    const size_t days = std::max(ticks.size(), boxes.size());
    for (size_t i = 0; i < days && i <= static_cast<size_t>(std::max(count, 0)); ++i) {
        if (i < ticks.size() && ticks[i]) ticks[i]->SetActive(true);
        if (i < boxes.size() && boxes[i])
            if (auto* img = boxes[i]->GetComponent<engine::Image>()) img->sprite = blue;
    }
}

void TimerButton::Describe(TypeBuilder<TimerButton>& t) {
    t.field("readyToClaim", &TimerButton::readyToClaim)
        .field("amountClaimed", &TimerButton::amountClaimed)
        .field("isTimerRunning", &TimerButton::isTimerRunning)
        .field("claimBtn", &TimerButton::claimBtn);
}
