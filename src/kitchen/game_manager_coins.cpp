// The level manager's coins, stars and bin: the coin bar, the three star marks, the bin penalty and the
// experience bar.
#include "kitchen/game_manager.h"

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/my_constants.h"
#include "kitchen/game_manager_parts.h"
#include "platform/anim/particles.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scale_tween.h"
#include "shell/sound_controller.h"
#include "shell/ui_controller.h"

using engine::LogWarn;
using levelparts::SetText;
using levelparts::Show;

// Keeps the level's coin total and redraws what depends on it. playcoinbarAnim adds coins,
// stretches the bar, and after 0.7 seconds has destroycoins measure the total against
// MyConstants::TargetCoins to light stars. bindetuction goes the other way: it takes coins off
// and, once the total falls below the target, returns the lit stars. Both paths share the three
// star flags, which stop a lit star from playing again and let a returned one be earned anew.
// Experience and served customers are handled separately at the end.
void _GameManager::SetTotalCoin(int value) {
    totalcoins = value;
    SetText(totalCoinsText, std::to_string(totalcoins));
}

// The cap of 1.5 matches the ratio of the third star. With a target of 200, a total of 250 gives
// 1.25, while 400 gives 2 and is cut to 1.5.
float _GameManager::BarScale(int total, int target) {
    // Without this guard a positive or zero total would divide to infinity or NaN, fail the
    // comparison below and draw a full bar.
    if (target == 0) {
        LogWarn("_GameManager: the level's target is 0; the coin bar stays empty");
        return 0;
    }
    float s = static_cast<float>(total) / static_cast<float>(target);
    return s < 1.5f ? s : 1.5f;
}

void _GameManager::playcoinbarAnim(int coins) {
    // The total goes up before the bar is scaled, since BarScale below reads the new value.
    SetTotalCoin(totalcoins + coins);
    if (totalcoinsbar) {
        GameObject* bar = totalcoinsbar->gameObject();
        // An earlier scale tween may still be running on the bar. It is removed at once so that
        // two tweens do not pull the same scale towards different ends.
        if (auto* st = bar->GetComponent<engine::ScaleTweenUI>()) engine::DestroyImmediate(st);
        engine::TweenArgs a = engine::TweenArgs::Over(0.7f).Easing(engine::EaseType::linear).Local();
        engine::Tweens::ScaleTo(bar, {BarScale(totalcoins, MyConstants::TargetCoins), 1, 1}, a);
    }
    if (CoinPop) {
        engine::Tweens::ScaleTo(CoinPop, {1.2f, 1.2f, 1.2f},
                                engine::TweenArgs::Over(0.2f).Easing(engine::EaseType::linear));
        // The delay equals the length of the growth above, so the icon shrinks back just as it
        // reaches full size.
        engine::Tweens::ScaleTo(CoinPop, Vector3::one(),
                                engine::TweenArgs::Over(0.2f).Delay(0.2f).Easing(engine::EaseType::linear));
    }
    // The wait equals the length of the bar's tween, so stars are judged when the bar arrives.
    // Coins added meanwhile count too, because destroycoins reads the total when it runs.
    Invoke("destroycoins", 0.7f);
}

void _GameManager::LightStar(GameObject* star) {
    if (!star) return;
    // TakeBackStar shrinks a star to zero, so a star earned again must start from full size.
    star->transform()->localScale = Vector3::one();
    engine::Tweens::ScaleTo(star, {1.2f, 1.2f, 1.2f},
                            engine::TweenArgs::Over(0.5f).Local().Easing(engine::EaseType::easeOutBack));
    engine::Tweens::RotateFrom(star, {0, 0, 90},
                               engine::TweenArgs::Over(0.5f).Local().Easing(engine::EaseType::easeInBounce));
    if (Transform* p = star->transform()->parent(); p && p->childCount() > 0)
        if (auto* ps = p->GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
    PlaySound(&SoundController::playStarSound);
}

void _GameManager::destroycoins() {
    if (MyConstants::TargetCoins == 0) {
        LogWarn("_GameManager: the level's target is 0; no stars are lit");
        return;
    }
    // With a target of 200 the stars come at 200, 250 and 300 coins. The three tests are
    // independent, so one large payment can light several stars in the same call.
    float a = static_cast<float>(totalcoins) / static_cast<float>(MyConstants::TargetCoins);
    if (a >= 1.0f && !star1got) {
        LightStar(star1);
        star1got = true;
    }
    if (a >= 1.25f && !star2got) {
        LightStar(star2);
        star2got = true;
    }
    if (a >= 1.5f && !star3got) {
        LightStar(star3);
        star3got = true;
    }
}

void _GameManager::TakeBackStar(Ref<GameObject>& star, bool& got, Ref<GameObject>& big) {
    if (star)
        engine::Tweens::ScaleTo(star, Vector3::zero(),
                                engine::TweenArgs::Over(0.5f).Local().Easing(engine::EaseType::easeInBack));
    // Clearing the flag lets destroycoins light this star again when the total climbs back.
    got = false;
    Show(big, false);
}

void _GameManager::bindetuction(int amount) {
    if (totalcoins != 0)
        SetTotalCoin(totalcoins - amount);
    else
        AchivementController::Count(5);
    if (UIcontroller::_uiController) UIcontroller::_uiController->PlayCoinDedudtion();
    if (bintext) {
        GameObject* g = bintext->gameObject();
        g->SetActive(true);
        bintext->text = "-" + std::to_string(amount);
        if (auto* cv = g->GetComponent<engine::Canvas>()) cv->sortingOrder = 100;
        Vector3 p = g->transform()->localPosition;
        // The move ends after 0.9 seconds, just before changeimage hides the text at 1 second.
        engine::Tweens::MoveTo(g, {p.x, 2, p.z}, engine::TweenArgs::Over(0.9f).Local());
    }
    PlaySound(&SoundController::playdustbinSound);
    if (dustbin)
        if (auto* sr = dustbin->GetComponent<engine::SpriteRenderer>()) sr->sprite = dustbinOpen;
    SetText(totalCoinsText, std::to_string(totalcoins));
    if (totalcoinsbar)
        totalcoinsbar->transform()->localScale = {BarScale(totalcoins, MyConstants::TargetCoins), 1, 1};
    if (MyConstants::TargetCoins == 0) {
        // With a target of 200, a total of 199 divides to 0 and 200 to 1. Testing star1got is
        // enough here, because destroycoins lights the first star before the later ones.
        LogWarn("_GameManager: the level's target is 0; stars are not taken back");
    } else if (totalcoins / MyConstants::TargetCoins <= 0 && star1got) {
        // Integer division, as the game has it: the stars go back only once the total falls below the target,
        // and all of them at once.
        TakeBackStar(star1, star1got, BigStar1);
        if (star2got) TakeBackStar(star2, star2got, BigStar2);
        if (star3got) TakeBackStar(star3, star3got, BigStar3);
    }
    Invoke("changeimage", 1.f);
}

void _GameManager::changeimage() {
    if (dustbin)
        if (auto* sr = dustbin->GetComponent<engine::SpriteRenderer>()) sr->sprite = dusbinclose;
    if (bintext) {
        GameObject* g = bintext->gameObject();
        // The move is stopped before the position is reset, or it could overwrite it. Height 1 is
        // where the next penalty text starts its rise to 2.
        engine::Tweens::Stop(g, engine::TweenKind::Move);
        g->SetActive(false);
        g->transform()->localPosition = {g->transform()->localPosition.x, 1, 0};
    }
}

void _GameManager::UpdateXp(int xp) {
    CurrencyController* cc = CurrencyController::_currencyController;
    if (!cc) return;
    cc->Updatexp(xp);
    // The figures are read after Updatexp, so the texts show the values that call leaves behind.
    SetText(totalXpText, std::to_string(cc->Totalxp()));
    SetText(Targetxp, std::to_string(cc->TargetExperienceLevel));
    SetText(CurrentLevelxp, std::to_string(cc->CurrentExperienceLevel));
    if (totalxpbar && cc->TargetExperienceLevel != 0)
        totalxpbar->SetFillAmount(static_cast<float>(cc->Totalxp()) /
                                  static_cast<float>(cc->TargetExperienceLevel));
}

void _GameManager::AfterCustomerServed() {
    customerServed += 1;
    AchivementController* a = AchivementController::_achivementController;
    if (a && !a->CheckStatus(3) && CustomerFastServingTimer) CustomerFastServingTimer->StartTimerAchivement();
    AchivementController::Count(9);
}
