// The level manager's level end: waiting for the last customers and coins, the stars and level-up popup,
// the result with its bonus and counters, the doubled reward and the result's buttons.
#include "kitchen/game_manager.h"

#include <cmath>

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/localization.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "kitchen/coin_tap.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/customer_order_controller.h"
#include "kitchen/game_manager_parts.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "platform/services/analytics.h"
#include "shell/road_flags.h"
#include "shell/sound_controller.h"
#include "shell/ui_controller.h"

using engine::LogInfo;
using engine::LogWarn;
using levelparts::Seat;
using levelparts::SetText;
using levelparts::Show;

namespace {

// The longest the level end waits for customers to walk out and coins to reach the bar.
constexpr float kSettleLimit = 30.f;

void PlaySource(const Ref<engine::AudioSource>& s) {
    if (s) s->Play();
}
void StopSource(const Ref<engine::AudioSource>& s) {
    if (s) s->Stop();
}

}  // namespace

// The doubling happens here, once the video is done; OnClick_Coin2X merely asks for the ad and
// passes this object along.
void _GameManager::RewardedVideoComplete() {
    Coin2X();
}

void _GameManager::NextButtonClick() {
    RoadFlags::FromSelection = false;
    // The stored target moves on by one before the store scene is loaded.
    Settings::SetInt(Keys::SelecionTarget, Settings::GetInt(Keys::SelecionTarget) + 1);
    if (SoundController* s = Sound()) {
        StopSource(s->_WinSound);
        StopSource(s->_LossSound);
    }
    ads::ShowBanner(Placement::MainMenu);
    StopSource(FireWorkSound);
    PlaySound(&SoundController::PlayBgMusic);
    // The time scale is static, so a changed value would otherwise carry over into the store
    // scene.
    Time::timeScale = 1;
    engine::Analytics::Event(
        "LevelProgression", "Completed",
        SceneManager::GetActiveScene().name + "Level" + std::to_string(MyConstants::CurrentLevel));
    if (UIcontroller::_uiController)
        UIcontroller::_uiController->Loadingon(MyConstants::CurrentWorld + "Store");
}

// Starts the level end once; repeated calls stop at EndGame. From here the work is a chain: End
// waits for seats and coins, starsAnim shows the stars and perhaps a level-up popup, and GameEnd
// decides the result. GameEnd is reached straight from starsAnim or, after a level-up, through
// OnClickOk_LevelUPPopup.
void _GameManager::TimeUP() {
    if (EndGame) return;
    EndGame = true;
    cancreatecustomer = false;
    if (tutorial) tutorial->OnGameEnd();
    // This ends the repeating arrivals. A CreateCustomer already in its short wait is not
    // cancelled by it, but sees EndGame when it wakes and leaves.
    CancelInvoke("AddCustomer");
    StartCoroutine(End());
}

Routine _GameManager::End() {
    auto anySeatFull = [this] {
        for (const Ref<Transform>& h : Holders)
            if (HolderScript* s = Seat(h); s && s->isFull) return true;
        return false;
    };
    if (anySeatFull()) co_await WaitForSeconds(4.f);
    bool collected = false;
    for (const Ref<Transform>& h : Holders) {
        HolderScript* s = Seat(h);
        if (!s || !s->isFull) continue;
        for (coinTap* c : h->gameObject()->GetComponentsInChildren<coinTap>(true))
            if (!c->Tapped()) {
                c->Collect();
                collected = true;
            }
    }
    // Coins collected just now get 4 seconds to travel; with nothing collected, 1 second is enough
    // before the polling below begins.
    co_await WaitForSeconds(collected ? 4.f : 1.f);
    // Customers still walking out drop their coins late: wait until none sits or stands on a seat and
    // every coin on the tables has reached the total, so the result counts them.
    float waited = 0;
    while (true) {
        bool busy = false;
        // CreateCustomer makes each customer a child of its seat, so the seat's children show who
        // is still there, whatever isFull says.
        for (const Ref<Transform>& h : Holders)
            if (h && !h->gameObject()->GetComponentsInChildren<_CustomerOrderController>(true).empty())
                busy = true;
        for (coinTap* c : engine::FindObjectsOfType<coinTap>(true)) {
            // Tapped and Credited are separate stages: a coin may have been collected without
            // having reached the total. The loop collects untapped coins and stays busy until each
            // one found is credited.
            if (!c->Tapped()) c->Collect();
            if (!c->Credited()) busy = true;
        }
        if (!busy) break;
        // The limit keeps one stuck customer or coin from holding back the result forever. It is
        // tested after busy, so a level that settles in the last moment ends without a warning.
        if (waited >= kSettleLimit) {
            LogWarn("_GameManager: the level end stopped waiting for customers and coins (" + path() + ")");
            break;
        }
        co_await NextFrame();
        waited += Time::deltaTime;
    }
    if (totalcoins > TargetCoins) {
        Show(confetti);
        if (SoundController* s = Sound()) {
            PlaySource(s->_WinSound);
            StopSource(s->_GpMusic);
        }
        // The gameplay music was stopped for the win sound, so it is brought back 5 seconds later.
        Invoke("PlayGpSoundAgain", 5.f);
    }
    if (!hasburn) {
        AchivementController::Count(2);
        AchivementController::Count(19);
    }
    // The popup opens for lost levels too; GameEnd later gives it the Win or Loss trigger and the
    // matching text.
    Show(WonPopup);
    StartCoroutine(starsAnim());
}

// Shows the stars already earned during play, without judging the total again, then either opens
// the level-up popup or goes straight on to GameEnd.
Routine _GameManager::starsAnim() {
    auto showBig = [](GameObject* big) {
        if (!big) return;
        big->SetActive(true);
        if (big->transform()->childCount() > 0) big->transform()->GetChild(0)->gameObject()->SetActive(true);
    };
    if (star1got) {
        showBig(BigStar1);
        if (SoundController* s = Sound()) {
            s->StopBgMusic();
            s->PlayLevelComplete();
        }
    }
    if (star2got) showBig(BigStar2);
    if (star3got) showBig(BigStar3);
    co_await WaitForSeconds(0.02f);
    CurrencyController* cc = CurrencyController::_currencyController;
    // levelno holds the experience level last acknowledged. If it is 3 and the current level is 4,
    // the popup announces 4 and shows the reward stored for 3. GameEnd is then put off until the
    // player presses OK.
    if (cc && levelno < cc->CurrentExperienceLevel) {
        levelUpShown_ = true;
        SetText(experience_No, LocalizationManager::InReadingOrder(
                                   {Localized("You Have Reached Experience Level ", experience_No),
                                    std::to_string(levelno + 1)}));
        Show(levelupPopup);
        PlaySound(&SoundController::PlayXpLevelUP);
        if (tutorial) tutorial->CheckPref(Keys::LevelUpPopup, 7);
        Settings::SetInt(Keys::LevelUpPopup, 1);
        if (const ExperienceDetail* r = cc->RewardFor(levelno)) {
            // These counters just display the reward; nothing is added to the currency at this
            // point.
            StartCoroutine(textcounter(0, r->RewardedCoins, LevelupCoins, false, nullptr, false));
            StartCoroutine(textcounter(0, r->RewardedGems, LevelupGem, false, nullptr, false));
        } else {
            LogWarn("_GameManager: no experience table entry for level " + std::to_string(levelno));
        }
    } else {
        GameEnd();
    }
}

void _GameManager::OnClickOk_LevelUPPopup() {
    Show(levelupPopup, false);
    // Catching levelno up marks the new level as seen. GameEnd, which starsAnim held back for this
    // popup, follows below.
    if (CurrencyController* cc = CurrencyController::_currencyController)
        levelno = cc->CurrentExperienceLevel;
    Show(WonPopup);
    GameEnd();
}

std::string _GameManager::Localized(const std::string& key, engine::Text* field) const {
    if (LocalizationManager* l = LocalizationManager::instance)
        return l->GetLocalizedValue(key, field, false);
    // Without a localization manager the key itself is shown, so keys must be readable text.
    return key;
}

bool _GameManager::BonusLevel(int level, int openLevels) {
    // The bonus belongs to level 1 and each fifth level, and only while that level is the newest
    // open one. Level 10 with 10 levels open qualifies; replaying it with 12 open does not.
    return (level == 1 || level % 5 == 0) && level == openLevels;
}

bool _GameManager::BonusHolds() const {
    return BonusLevel(MyConstants::CurrentLevel, MyConstants::currentWorldLEevelCount);
}

int _GameManager::BonusAmount() const {
    const LevelDetail* l = CurrentLevelDetail();
    return l ? l->bonus : 0;
}

void _GameManager::GameEnd() {
    if (decided_) return;  // the result is decided, banked and counted once
    decided_ = true;
    Show(trans);
    if (AchivementController* a = AchivementController::_achivementController;
        a && Achivement_No < a->nooftasktobeclaimed) {
        Show(achivementBtn);
        // The hint on the achievements button appears the first time the button is offered; the
        // stored setting keeps it away afterwards.
        if (Settings::GetInt(Keys::AchivementTutorial) == 0) {
            Settings::SetInt(Keys::AchivementTutorial, 1);
            if (achivementBtn && achivementBtn->transform()->childCount() > 0)
                achivementBtn->transform()->GetChild(0)->gameObject()->SetActive(true);
        }
    }
    // Reaching the target exactly is a win: 200 coins against a target of 200 gives true. The
    // result is kept in won_, because the counters started below read it seconds later.
    won_ = totalcoins >= TargetCoins;
    if (!won_) {
        StartCoroutine("LevelCompleteValuesCounters");
        if (PopUpAnimator) PopUpAnimator->SetTrigger("Loss");
        SetText(levelstatus, LocalizationManager::InReadingOrder(
                                 {Localized("Level", levelstatus), " ", Localized("Failed", levelstatus)}));
        if (SoundController* s = Sound()) {
            PlaySource(s->_LossSound);
            StopSource(s->_GpMusic);
        }
        Invoke("PlayGpSoundAgain", 3.f);
        AfterWinAnimation_ButtonsTrue();
        if (SoundController* s = Sound()) StopSource(s->_Counter);
        // Nothing to double after a loss.
        Show(coins2xButton_Parent, false);
        AchivementController::Count(24);
        ads::OnFail();
    } else {
        if (PopUpAnimator) PopUpAnimator->SetTrigger("Win");
        StartCoroutine("LevelCompleteValuesCounters");
        CurrencyController* cc = CurrencyController::_currencyController;
        // The bonus is asked for before the rest of the win is processed, since the open level
        // count it compares against moves on after a win. The amount is stored so that the
        // counters need not ask again.
        if (BonusHolds()) {
            int bonus = BonusAmount();
            bonusBanked_ = bonus;
            SetText(levelComplete_bonus, std::to_string(bonus));
            if (cc) cc->UpdateCurrency(bonus);
        }
        SetText(levelstatus, LocalizationManager::InReadingOrder({Localized("Level", levelstatus), " ",
                                                                  Localized("Completed", levelstatus)}));
        // The coins are banked separately from the bonus. A total of 250 with a bonus of 50 makes
        // two deposits, and the popup's last row shows the sum, 300.
        if (cc) cc->UpdateCurrency(totalcoins);
        OnWinExtraWork();
        if (customerServed >= noOfCustomer) {
            AchivementController::Count(4);
            AchivementController::Count(6);
        }
        AchivementController::SetBack(24, 0);
        // In the default rounding mode halves go to the even number, so a tip of 12.5 counts as 12
        // and 13.5 as 14.
        int tips = static_cast<int>(std::nearbyint(tip));
        AchivementController::CountBy(16, tips);
        AchivementController::CountBy(23, tips);
        if (totalcoins - TargetCoins >= 200) AchivementController::CountBy(25, tips);
        ads::OnSuccess();
    }
    const std::string L = std::to_string(MyConstants::CurrentLevel);
    engine::Analytics::Event((won_ ? "Level_Complete" : "Level_Fail") + L);
    engine::Analytics::Event("LevelProgression", won_ ? "Completed" : "Failed",
                             MyConstants::CurrentWorld + "-Level" + L);
    engine::Analytics::CustomEvent((won_ ? "LevelComplete-" : "LevelFail-") + L);
    SetGamePause(true);
}

// Switches the drawing of the buttons' images and label on or off. Their interactable flag is
// separate and is set in AfterWinAnimation_ButtonsTrue.
void _GameManager::SetButtonsUsable(bool usable) {
    if (nextbtn) {
        if (auto* img = nextbtn->GetComponent<engine::Image>()) img->SetEnabled(usable);
        if (auto* txt = nextbtn->GetComponentInChildren<engine::Text>(true)) txt->SetEnabled(usable);
    }
    if (restartbtn)
        if (auto* img = restartbtn->GetComponent<engine::Image>()) img->SetEnabled(usable);
}

// Raises the shown number by one per frame until the value or the time limit is reached, then
// writes the exact value. The limit is about 5 seconds, or half a second when fast. At 60 frames
// per second a fast count to 250 shows roughly 1 to 30 and then jumps to 250. A count of zero or
// less skips the loop and is written at once.
Routine _GameManager::textcounter(int start, int count, Ref<engine::Text> text, bool end,
                                  std::function<void(bool)> completedBool, bool fast) {
    // With end false the buttons are hidden and stay hidden when the count finishes, so the caller
    // must bring them back.
    if (!end) {
        if (achivemnt_button_winPopUp) achivemnt_button_winPopUp->gameObject()->SetActive(false);
        SetButtonsUsable(false);
    }
    float currentDisplayScore = 0;
    int b = start + count;
    // The second condition also ends the loop when no game time passes and the score never grows.
    while (currentDisplayScore < 1 && start < b) {
        start += 1;
        currentDisplayScore += fast ? 2 * Time::deltaTime : Time::deltaTime / 5;
        SetText(text, std::to_string(start));
        co_await NextFrame();
    }
    SetText(text, std::to_string(b));
    if (end) AfterWinAnimation_ButtonsTrue();
    if (SoundController* s = Sound()) StopSource(s->_Counter);
    if (completedBool) completedBool(true);
}

Routine _GameManager::LevelCompleteValuesCounters() {
    // The wait uses real time because GameEnd pauses the game right after starting this routine.
    co_await WaitForSecondsRealtime(3.f);
    if (SoundController* s = Sound()) PlaySource(s->_Counter);
    co_await NextFrame();
    // A lost level shows no bonus and adds none.
    // The bonus as decided at the level end: the win has moved the open level count on since.
    bool bonus = won_ && bonusBanked_ >= 0;
    int bonusAmount = bonus ? bonusBanked_ : 0;
    struct Row {
        Ref<engine::Text> text;
        int value;
        bool fast;
    };
    std::vector<Row> rows;
    // The tip is already part of the total, so it is taken out of the earnings row. A total of 250
    // with a tip of 20 shows as 230 and 20.
    rows.push_back(
        {levelcomplete_earningText, static_cast<int>(static_cast<float>(totalcoins) - tip), false});
    rows.push_back({levelComplete_tips, static_cast<int>(tip), false});
    if (bonus) rows.push_back({levelComplete_bonus, bonusAmount, true});
    rows.push_back({levelComplete_customerserved, customerServed, false});
    rows.push_back({levelComplete_customerlost, noOfCustomer - customerServed, false});
    // The total does not contain the bonus, so it is added here to match what was banked.
    rows.push_back({levelComplete_earnedNow, totalcoins + bonusAmount, true});
    for (size_t i = 0; i < rows.size(); ++i) {
        // textcounter stops the counting sound when it finishes, so the sound has to be started
        // again for each further row.
        if (i + 1 < rows.size())
            if (SoundController* s = Sound()) PlaySource(s->_Counter);
        // Each row waits for the one before to finish counting.
        co_await StartCoroutine(textcounter(0, rows[i].value, rows[i].text, false, nullptr, rows[i].fast));
    }
    // Each row's counter hid the buttons, so they return once the last row is done.
    AfterWinAnimation_ButtonsTrue();
    if (SoundController* s = Sound()) StopSource(s->_Counter);
}

Routine _GameManager::LevelCompleteValuesCounters_again() {
    co_await NextFrame();
    // The flag is shared between this routine and the counter's callback, so it stays valid
    // whichever of them finishes last.
    auto done = std::make_shared<bool>(false);
    if (SoundController* s = Sound()) PlaySource(s->_Counter);
    StartCoroutine(textcounter(
        0, totalcoins, levelComplete_earnedNow, false, [done](bool v) { *done = v; }, true));
    co_await WaitUntil([done] { return *done; });
    *done = false;
    AfterWinAnimation_ButtonsTrue();
}

// The counterpart to the hiding in textcounter: it restores both the clicking and the drawing of
// the buttons.
void _GameManager::AfterWinAnimation_ButtonsTrue() {
    if (achivemnt_button_winPopUp) achivemnt_button_winPopUp->gameObject()->SetActive(true);
    if (nextbtn) {
        nextbtn->interactable = true;
        nextbtn->transform()->localScale = Vector3::one();
    }
    if (restartbtn) restartbtn->interactable = true;
    SetButtonsUsable(true);
}

void _GameManager::CLoseWinAnimator() {
    if (PopUpAnimator) PopUpAnimator->SetEnabled(false);
}

void _GameManager::OnClick_Coin2X() {
    LogInfo("Before : " + std::to_string(totalcoins));
    ads::CallRewarded(this);
}

void _GameManager::Coin2X() {
    // Only a won result doubles, once, and only a positive total.
    if (!Won() || doubled_) {
        LogInfo("_GameManager: no doubled reward for this result");
        return;
    }
    if (totalcoins <= 0) {
        LogInfo("_GameManager: a total of " + std::to_string(totalcoins) + " is not doubled");
        return;
    }
    // The flag is set before any coins are added, so a second call for the same result stops at
    // the check above.
    doubled_ = true;
    // GameEnd has already banked the total once, so only the extra share is added now. With 250
    // coins the total becomes 500 and the currency gains another 250. The amount must be read
    // before SetTotalCoin changes it.
    int added = totalcoins;
    SetTotalCoin(totalcoins * 2);
    if (CurrencyController* cc = CurrencyController::_currencyController) cc->UpdateCurrency(added);
    StartCoroutine("LevelCompleteValuesCounters_again");
    if (achivemnt_button_winPopUp) achivemnt_button_winPopUp->gameObject()->SetActive(true);
    SetButtonsUsable(true);
    LogInfo("after : " + std::to_string(totalcoins));
    if (coins2xButton) {
        if (auto* an = coins2xButton->GetComponent<engine::Animator>()) an->SetTrigger("End");
        Show(coins2xButton_Parent, false);
    }
}

// Restarts the level by loading the active scene again. The sounds are stopped and the time scale
// restored first, so that the new run starts at normal speed.
void _GameManager::ResumeClicked() {
    if (SoundController* s = Sound()) {
        StopSource(s->_WinSound);
        StopSource(s->_LossSound);
    }
    ads::HideBanner();
    Time::timeScale = 1;
    const std::string L = std::to_string(MyConstants::CurrentLevel);
    engine::Analytics::Event("LevelProgression", "Completed",
                             SceneManager::GetActiveScene().name + "Level" + L);
    engine::Analytics::Event("Restart Level No - " + L);
    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}

void _GameManager::PlayGpSoundAgain() {
    if (SoundController* s = Sound()) PlaySource(s->_GpMusic);
}

void _GameManager::CloseTutorial(GameObject* toClose) {
    SetGamePause(false);
    Show(toClose, false);
}
