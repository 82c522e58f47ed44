/*
 * Runs a prize wheel whose result is drawn before it starts to turn. TurnWheel refuses, grants the
 * free spin or charges a gem, then picks one of eight sectors and sets the final angle. Update
 * turns the circle toward that angle over kSpinSeconds; at the end it reduces the angle to one
 * turn, looks up the prize and pays it. _isStarted ties these steps together: it blocks a second
 * press and is cleared before the award. The stored Trials count decides whether a spin is free.
 */
#include "meta/fortune_wheel.h"

#include <algorithm>
#include <cmath>

#include "data/settings_keys.h"
#include "meta/meta_links.h"
#include "meta/reward_links.h"
#include "shell/tween_player.h"

TM_REGISTER(FortuneWheelManager)
TM_REGISTER(SpinWheel)

void FortuneWheelManager::Describe(TypeBuilder<FortuneWheelManager>& t) {
    // RewardCoins starts ofBubbleGems and ofBubbleCoin through Invoke by these names, so the
    // strings must stay the same in both places.
    t.field("_isStarted", &FortuneWheelManager::_isStarted)
        .field("_sectorsAngles", &FortuneWheelManager::_sectorsAngles)
        .field("_finalAngle", &FortuneWheelManager::_finalAngle)
        .field("_startAngle", &FortuneWheelManager::_startAngle)
        .field("_currentLerpRotationTime", &FortuneWheelManager::_currentLerpRotationTime)
        .field("TurnButton", &FortuneWheelManager::TurnButton)
        .field("Circle", &FortuneWheelManager::Circle)
        .field("CoinParticals", &FortuneWheelManager::CoinParticals)
        .field("GemsParticals", &FortuneWheelManager::GemsParticals)
        .field("TurnCost", &FortuneWheelManager::TurnCost)
        .field("For2Gems", &FortuneWheelManager::For2Gems)
        .field("spinForFree", &FortuneWheelManager::spinForFree)
        .field("youNeed_gems", &FortuneWheelManager::youNeed_gems)
        .field("KaliChadar", &FortuneWheelManager::KaliChadar)
        .field("GemsRequired", &FortuneWheelManager::GemsRequired)
        .field("youWon_Gem", &FortuneWheelManager::youWon_Gem)
        .field("youWon_Coin", &FortuneWheelManager::youWon_Coin)
        .field("youWonGem_Text", &FortuneWheelManager::youWonGem_Text)
        .setsText()
        .field("youWonCoin_Text", &FortuneWheelManager::youWonCoin_Text)
        .setsText()
        .field("CharacterAnimtion", &FortuneWheelManager::CharacterAnimtion)
        .method("TurnWheel", &FortuneWheelManager::TurnWheel)
        .method("NotEnoughGems", &FortuneWheelManager::NotEnoughGems)
        .method("GiveAwardByAngle", &FortuneWheelManager::GiveAwardByAngle)
        .method("ofBubbleGems", &FortuneWheelManager::ofBubbleGems)
        .method("ofBubbleCoin", &FortuneWheelManager::ofBubbleCoin);
}

namespace {

// Without a money controller the player counts as having no gems: a paid spin is refused, while
// the free one still goes through.
int Gems() {
    const CurrencyController* m = meta::Money();
    return m ? m->totalgems : 0;
}

void PlayTween(GameObject* g, bool reverse) {
    if (!g) return;
    if (auto* tw = g->GetComponent<TweenPlayer>()) reverse ? tw->PlayTweenReverse() : tw->PlayTween();
}

float TweenTime(GameObject* g) {
    const TweenPlayer* tw = g ? g->GetComponent<TweenPlayer>() : nullptr;
    return tw ? tw->time : 0;
}

}  // namespace

FortuneWheelManager::Prize FortuneWheelManager::PrizeAt(float angle) {
    // The angle comes from float arithmetic, so it is rounded first: -314.99 still finds the -315
    // case. An angle that matches no sector gives an empty prize.
    switch (static_cast<int>(std::lround(angle))) {
        case 0:
            return {1, true};
        case -45:
            return {250, false};
        case -90:
            return {3, true};
        case -135:
            return {100, false};
        case -180:
            return {150, false};
        case -225:
            return {2, true};
        case -270:
            return {200, false};
        case -315:
            return {3, false};
        default:
            return {};
    }
}

void FortuneWheelManager::Badges(bool paid) {
    meta::Show(For2Gems.get(), paid);
    meta::Show(spinForFree.get(), !paid);
    GemsRequired = paid;
}

// Trials above 0 means the free spin has been used, so the price is shown.
void FortuneWheelManager::Start() {
    Badges(Settings::GetInt(Keys::Trials) > 0);
}

void FortuneWheelManager::OnEnable() {
    NotEnoughGems();
    // With the free spin used and too few gems, neither badge is true, so both are hidden.
    if (Gems() < TurnCost && Settings::GetInt(Keys::Trials) > 0) {
        meta::Show(For2Gems.get(), false);
        meta::Show(spinForFree.get(), false);
    }
}

void FortuneWheelManager::NotEnoughGems() {
    PlayTween(youNeed_gems.get(), true);
    meta::Show(KaliChadar.get(), false);
}

void FortuneWheelManager::TurnWheel() {
    // One spin at a time: a press while the wheel turns neither charges nor draws again.
    if (_isStarted) return;
    meta::SetShown(youWon_Gem.get(), false);
    meta::SetShown(youWon_Coin.get(), false);
    const int trials = Settings::GetInt(Keys::Trials);
    // Too few gems stop only a paid spin; while Trials is 0 the player may turn the wheel with
    // none. The return comes before any charge or draw.
    if (Gems() < TurnCost && trials > 0) {
        meta::Show(KaliChadar.get(), true);
        PlayTween(youNeed_gems.get(), false);
        meta::PlayTap();
        return;
    }
    if (CharacterAnimtion) CharacterAnimtion->SetBool("Spin", true);
    if (trials <= 0) {
        // Only the free spin is counted. Going from 0 to 1 makes the following spins paid ones.
        Settings::SetInt(Keys::Trials, trials + 1);
        Badges(true);
    } else {
        Badges(true);
        // Holding 2 gems opens a spin; the spin itself costs 1.
        if (CurrencyController* money = meta::Money()) {
            money->totalgems -= 1;
            if (UIcontroller* ui = meta::Ui()) ui->PlayGemsDedudtion();
            money->SaveDetails();
            money->LoadDetails();
        }
        meta::RefreshMoneyHeader();
    }
    meta::PlayButtonTap();
    _currentLerpRotationTime = 0;
    _sectorsAngles = {0, -45, -90, -135, -180, -225, -270, -315};
    // The upper bound is the number of sectors and is itself not drawn, so the index runs from 0
    // to 7 and each sector has one entry in the draw.
    const int sector = engine::Random::Range(0, static_cast<int>(_sectorsAngles.size()));
    // The minus sign mirrors the drawn sector. With kFullTurns a multiple of 360, drawing -45
    // leaves -315 after the turns are taken off, so the prize paid is the one PrizeAt lists under
    // -315. Change the sector list and that table together.
    _finalAngle = -(kFullTurns + _sectorsAngles[static_cast<size_t>(sector)]);
    _isStarted = true;
}

// Update calls this on each frame, so the last state is remembered and the tween is touched only
// when it changes.
void FortuneWheelManager::ButtonTween(bool on) {
    if (!TurnButton || on == buttonTween_) return;
    buttonTween_ = on;
    if (auto* tw = TurnButton->GetComponent<TweenPlayer>()) {
        tw->SetEnabled(on);
        if (!on) {
            engine::Tweens::Stop(TurnButton->gameObject());
            // A stopped tween leaves the button at whatever size it had reached, so the starting
            // scale is put back.
            TurnButton->transform()->localScale = tw->initialScale;
        }
    }
}

void FortuneWheelManager::Update() {
    if (!_isStarted && Gems() >= TurnCost) {
        // While the wheel is idle and a spin is affordable, the circle stands at angle 0; with too
        // few gems it keeps the angle of the last spin.
        if (Circle) Circle->transform()->localEulerAngles = Vector3::zero();
        ButtonTween(true);
    } else {
        ButtonTween(false);
    }
    if (!_isStarted) return;
    float t = _currentLerpRotationTime + Time::deltaTime;
    if (t > kSpinSeconds) {
        _isStarted = false;
        t = kSpinSeconds;
        // The award reads _startAngle, so it must be reduced to one turn first. The circle still
        // ends on _finalAngle in this frame: at full time s is 1, and the start angle drops out of
        // the sum below.
        _startAngle = std::fmod(_finalAngle, 360.0f);
        GiveAwardByAngle();
    }
    _currentLerpRotationTime = t;
    const float u = std::clamp(t / kSpinSeconds, 0.0f, 1.0f);
    // A smooth curve from 0 to 1 that starts and ends at zero speed. Halfway, u = 0.5 gives 0.125
    // * (10 - 6) = 0.5; at u = 1 it gives exactly 1.
    const float s = u * u * u * (10 + u * (6 * u - 15));
    if (Circle) Circle->transform()->localEulerAngles.z = _startAngle + (_finalAngle - _startAngle) * s;
}

void FortuneWheelManager::GiveAwardByAngle() {
    const Prize p = PrizeAt(_startAngle);
    if (p.value > 0) RewardCoins(p.value, p.gems);
}

void FortuneWheelManager::RewardCoins(int value, bool gems) {
    if (CharacterAnimtion) CharacterAnimtion->SetBool("Spin", false);
    gems ? meta::PayGems(value) : meta::PayCoins(value);
    meta::PlayCoinCollect();
    GameObject* bubble = gems ? youWon_Gem.get() : youWon_Coin.get();
    PlayTween(bubble, false);
    meta::SetText(gems ? youWonGem_Text.get() : youWonCoin_Text.get(), value);
    if (engine::ParticleSystem* fx = gems ? GemsParticals.get() : CoinParticals.get()) fx->Play();
    // The bubble stays for three seconds after its opening tween: a tween of 0.5 seconds closes
    // after 3.5. Without a tween player the delay is just 3.
    Invoke(gems ? "ofBubbleGems" : "ofBubbleCoin", TweenTime(bubble) + 3);
}

void FortuneWheelManager::ofBubbleGems() {
    PlayTween(youWon_Gem.get(), true);
}

void FortuneWheelManager::ofBubbleCoin() {
    PlayTween(youWon_Coin.get(), true);
}
