// The level manager's description, its set-up and the restaurants' default operations. Spawning, coins and
// the level end are in game_manager_spawn.cpp, game_manager_coins.cpp and game_manager_end.cpp.
#include "kitchen/game_manager.h"

#include "data/data_controller.h"

#include "platform/services/analytics.h"

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/my_constants.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/customer_order_controller.h"
#include "kitchen/game_manager_parts.h"
#include "kitchen/gameplay_tutorial.h"
#include "shell/sound_controller.h"

using engine::LogWarn;
using levelparts::SetText;
using levelparts::Show;

TM_REGISTER(_GameManager)

namespace {
// From the scene's start to "StartGame": the start popup's time on screen.
constexpr float kStartDelay = 4.f;
}  // namespace

// Binds each member to the string under which it is looked up, so renaming a string has to be
// matched wherever that string is used, as with "StartGame" in SetUpLevel. A setsText() applies to
// the field just before it, so the two lines have to move together. "totalcoins" is a property and
// not a field, so that a written value passes through SetTotalCoin. StartGame is virtual, so
// calling it through the bound pointer reaches the restaurant's own override.
void _GameManager::Describe(TypeBuilder<_GameManager>& t) {
    t.field("Holders", &_GameManager::Holders)
        .field("popups", &_GameManager::popups)
        .field("bars", &_GameManager::bars)
        .field("orderticks", &_GameManager::orderticks)
        .field("cancreatecustomer", &_GameManager::cancreatecustomer)
        .field("isLastCustomer", &_GameManager::isLastCustomer)
        .field("CoinPop", &_GameManager::CoinPop)
        .field("noOfCustomer", &_GameManager::noOfCustomer)
        .field("customerLeft", &_GameManager::customerLeft)
        .field("customerServed", &_GameManager::customerServed)
        .field("customerLeave", &_GameManager::customerLeave)
        .field("trans", &_GameManager::trans)
        .field("WonPopup", &_GameManager::WonPopup)
        .field("BigStar1", &_GameManager::BigStar1)
        .field("BigStar2", &_GameManager::BigStar2)
        .field("BigStar3", &_GameManager::BigStar3)
        .field("confetti", &_GameManager::confetti)
        .field("levelupPopup", &_GameManager::levelupPopup)
        .field("starBand1", &_GameManager::starBand1)
        .field("starBand2", &_GameManager::starBand2)
        .field("starBand3", &_GameManager::starBand3)
        .field("loading", &_GameManager::loading)
        .field("totalXpText", &_GameManager::totalXpText)
        .setsText()
        .field("LevelupCoins", &_GameManager::LevelupCoins)
        .setsText()
        .field("experience_No", &_GameManager::experience_No)
        .setsText()
        .field("LevelupGem", &_GameManager::LevelupGem)
        .setsText()
        .field("CurrentLevelxp", &_GameManager::CurrentLevelxp)
        .setsText()
        .field("Targetxp", &_GameManager::Targetxp)
        .setsText()
        .field("totalCoinsText", &_GameManager::totalCoinsText)
        .setsText()
        .field("levelstatus", &_GameManager::levelstatus)
        .setsText()
        .field("currentLevel", &_GameManager::currentLevel)
        .setsText()
        .field("targetCoinsTextPop", &_GameManager::targetCoinsTextPop)
        .setsText()
        .field("levelcomplete_earningText", &_GameManager::levelcomplete_earningText)
        .setsText()
        .field("levelComplete_tips", &_GameManager::levelComplete_tips)
        .setsText()
        .field("levelComplete_bonus", &_GameManager::levelComplete_bonus)
        .setsText()
        .field("levelComplete_customerserved", &_GameManager::levelComplete_customerserved)
        .setsText()
        .field("levelComplete_customerlost", &_GameManager::levelComplete_customerlost)
        .setsText()
        .field("levelComplete_earnedNow", &_GameManager::levelComplete_earnedNow)
        .setsText()
        .field("levelComplete_currentBalance", &_GameManager::levelComplete_currentBalance)
        .field("totalCustomer", &_GameManager::totalCustomer)
        .setsText()
        .field("SpTutorial", &_GameManager::SpTutorial)
        .field("startPopUp", &_GameManager::startPopUp)
        .field("dustbin", &_GameManager::dustbin)
        .field("coinspos", &_GameManager::coinspos)
        .field("coinsprefab", &_GameManager::coinsprefab)
        .field("star1", &_GameManager::star1)
        .field("star2", &_GameManager::star2)
        .field("star3", &_GameManager::star3)
        .field("achivementBtn", &_GameManager::achivementBtn)
        .field("taskTutorial", &_GameManager::taskTutorial)
        .field("nextbtn", &_GameManager::nextbtn)
        .field("restartbtn", &_GameManager::restartbtn)
        .field("achivemnt_button_winPopUp", &_GameManager::achivemnt_button_winPopUp)
        .field("dustbinOpen", &_GameManager::dustbinOpen)
        .field("dusbinclose", &_GameManager::dusbinclose)
        .field("EndGame", &_GameManager::EndGame)
        .field("totalcoinsbar", &_GameManager::totalcoinsbar)
        .field("totalxpbar", &_GameManager::totalxpbar)
        .field("tip", &_GameManager::tip)
        .field("levelno", &_GameManager::levelno)
        .field("Achivement_No", &_GameManager::Achivement_No)
        .property<int>(
            "totalcoins", [](const _GameManager& m) { return m.totalcoins; },
            [](_GameManager& m, int v) { m.SetTotalCoin(v); })
        .field("thirdStarPos", &_GameManager::thirdStarPos)
        .field("TickPartical", &_GameManager::TickPartical)
        .field("coins2xButton", &_GameManager::coins2xButton)
        .field("coins2xButton_Parent", &_GameManager::coins2xButton_Parent)
        .field("PopUpAnimator", &_GameManager::PopUpAnimator)
        .field("CustomersPrefab", &_GameManager::CustomersPrefab)
        .field("SpecialCustomers", &_GameManager::SpecialCustomers)
        .field("TargetCoins", &_GameManager::TargetCoins)
        .field("hasburn", &_GameManager::hasburn)
        .field("bintext", &_GameManager::bintext)
        .setsText()
        .field("star1got", &_GameManager::star1got)
        .field("star2got", &_GameManager::star2got)
        .field("star3got", &_GameManager::star3got)
        .field("CustomerFastServingTimer", &_GameManager::CustomerFastServingTimer)
        .field("levelInfo", &_GameManager::levelInfo)
        .field("coinsParticle", &_GameManager::coinsParticle)
        .field("tutorial", &_GameManager::tutorial)
        .field("CelebrityOn", &_GameManager::CelebrityOn)
        .field("SmellyOn", &_GameManager::SmellyOn)
        .field("coinPosition", &_GameManager::coinPosition)
        .field("FireWorkSound", &_GameManager::FireWorkSound)
        .method("RewardedVideoComplete", &_GameManager::RewardedVideoComplete)
        .method("OnVisibleDirtyItems", &_GameManager::OnVisibleDirtyItems)
        .method("StartGame", &_GameManager::StartGame)
        .method("OnWinExtraWork", &_GameManager::OnWinExtraWork)
        .method("UpdateCupcake", &_GameManager::UpdateCupcake)
        .method("UpdateTaskCount", &_GameManager::UpdateTaskCount)
        .method("NextButtonClick", &_GameManager::NextButtonClick)
        .method("startNorMalGame", &_GameManager::startNorMalGame)
        .method("AddCustomer", &_GameManager::AddCustomer)
        .method("playcoinbarAnim", &_GameManager::playcoinbarAnim)
        .method("destroycoins", &_GameManager::destroycoins)
        .method("bindetuction", &_GameManager::bindetuction)
        .method("changeimage", &_GameManager::changeimage)
        .method("UpdateXp", &_GameManager::UpdateXp)
        .method("AfterCustomerServed", &_GameManager::AfterCustomerServed)
        .method("TimeUP", &_GameManager::TimeUP)
        .method("GameEnd", &_GameManager::GameEnd)
        .method("LevelCompleteValuesCounters", &_GameManager::LevelCompleteValuesCounters)
        .method("LevelCompleteValuesCounters_again", &_GameManager::LevelCompleteValuesCounters_again)
        .method("AfterWinAnimation_ButtonsTrue", &_GameManager::AfterWinAnimation_ButtonsTrue)
        .method("CLoseWinAnimator", &_GameManager::CLoseWinAnimator)
        .method("OnClickOk_LevelUPPopup", &_GameManager::OnClickOk_LevelUPPopup)
        .method("OnClick_Coin2X", &_GameManager::OnClick_Coin2X)
        .method("Coin2X", &_GameManager::Coin2X)
        .method("ResumeClicked", &_GameManager::ResumeClicked)
        .method("PlayGpSoundAgain", &_GameManager::PlayGpSoundAgain)
        .method("CloseTutorial", &_GameManager::CloseTutorial);
}

// Does nothing unless a restaurant overrides it, as do the other empty operations below, so shared
// code can call them without knowing which restaurant it runs in.
void _GameManager::OnVisibleDirtyItems(int) {}

void _GameManager::OnWinExtraWork() {}

void _GameManager::UpdateCupcake() {}

// A restaurant without an override reports an empty stock, the same 0 that CupcakeStock gives
// without statistics.
int _GameManager::GetCupcakeCount() {
    return 0;
}

void _GameManager::UpdateTaskCount() {}

// The list assigned to this manager wins; the global one is only the fallback. Either can be
// missing, so callers have to test the result for null.
customerOrderArray* _GameManager::LevelList() const {
    if (levelInfo) return levelInfo.get();
    return customerOrderArray::_customerOrderArray.get();
}

// The record belongs to the list, so callers only borrow it. MyConstants::CurrentLevel has to be
// chosen before this is called.
const LevelDetail* _GameManager::CurrentLevelDetail() const {
    customerOrderArray* list = LevelList();
    if (!list) {
        LogWarn("_GameManager: no level list in the scene (" + path() + ")");
        return nullptr;
    }
    return list->Level(MyConstants::CurrentLevel);
}

// Fills the start popup and the top bar while the game is paused, then leaves the real start to
// StartGame. MyConstants::CurrentLevel and TargetCoins have to be set before the scene gets here,
// since both the checks and the texts read them.
void _GameManager::SetUpLevel(const std::string& title, const std::string& startEvent) {
    PlaySound(&SoundController::PlayGpMusic);
    if (!startEvent.empty()) engine::Analytics::Event(startEvent);
    // The pool is a copy of the list, so taking entries out of the pool leaves CustomersPrefab and
    // the template indices that customers keep in their id untouched.
    customers = CustomersPrefab;
    CurrencyController* cc = CurrencyController::_currencyController;
    if (cc) {
        SetText(totalXpText, std::to_string(cc->Totalxp()));
        SetText(Targetxp, std::to_string(cc->TargetExperienceLevel));
        SetText(CurrentLevelxp, std::to_string(cc->CurrentExperienceLevel));
    }
    // The pause is set before the level check, so a level that is refused below stays paused: only
    // BeginLevel, reached through StartGame, lifts it in this file.
    SetGamePause(true);
    SetText(currentLevel, title);
    SetText(targetCoinsTextPop, std::to_string(MyConstants::TargetCoins));
    // Both sources have to agree that the level exists: the scene's list supplies the customers,
    // the level table the target. A record with a target of 0 is refused just like a missing
    // record.
    const LevelDetail* l = CurrentLevelDetail();
    if (!l || MyConstants::TargetCoins <= 0) {
        // Never play a level the scene's list or the level table lacks: it would end at once as a level
        // of nothing, and its restart would open the same.
        LogError("_GameManager: level " + std::to_string(MyConstants::CurrentLevel) + " (target " +
                 std::to_string(MyConstants::TargetCoins) + ") is not a level of " + path() +
                 "'s list; the level does not start");
        // Leaving here skips the popup and the delayed StartGame, so no customer count or target
        // is taken over.
        return;
    }
    // Extra clients come on top of the listed ones: 8 in the record and an ExtraClient of 2 make
    // 10. BeginLevel later copies this into customerLeft, so it has to be final before StartGame
    // runs.
    noOfCustomer = (l ? static_cast<int>(l->customers.size()) : 0) + MyConstants::ExtraClient;
    TargetCoins = MyConstants::TargetCoins;
    Show(startPopUp);
    // The casts keep the fraction: 30 of 120 experience points fill 0.25 of the bar, where
    // whole-number division would give 0. The test for 0 avoids dividing by a target that is not
    // set.
    if (totalxpbar && cc && cc->TargetExperienceLevel != 0)
        totalxpbar->SetFillAmount(static_cast<float>(cc->Totalxp()) /
                                  static_cast<float>(cc->TargetExperienceLevel));
    // Called by name after the popup's time on screen; nothing after this line may be needed by
    // StartGame's caller, as the call comes later and not from here.
    Invoke("StartGame", kStartDelay);
}

// thirdStarPos is the x of the third star, which stands for 150 per cent of the target, and the
// other two are derived from it. With 300, the first star goes to 300 / 1.5 = 200 and the second
// to 250, which is 100 and 125 per cent on the same scale.
void _GameManager::PlaceStarMarks() {
    // The star's parent is moved rather than the star, so the star keeps its own offset within its
    // holder. A star that is not assigned gives null.
    auto holder = [](const Ref<GameObject>& s) -> Transform* {
        return s ? s->transform()->parent() : nullptr;
    };
    Transform* h1 = holder(star1);
    Transform* h2 = holder(star2);
    Transform* h3 = holder(star3);
    // The first holder is required because its height is used for all three; without it nothing
    // moves. The second and third are optional and skipped one by one.
    if (!h1) return;
    float y = h1->localPosition.y;
    float p = static_cast<float>(thirdStarPos);
    h1->localPosition = {p / 1.5f, y, 0};
    if (h3) h3->localPosition = {p, y, 0};
    if (h2) h2->localPosition = {p * 0.8333333f, y, 0};
}

// Takes the level from the popup to play. The achievement count and experience level are recorded
// here as they stand at the start, so that later values can be compared with them; without their
// controllers the fields keep what they had.
void _GameManager::BeginLevel() {
    if (AchivementController* a = AchivementController::_achivementController)
        Achivement_No = a->nooftasktobeclaimed;
    if (CurrencyController* c = CurrencyController::_currencyController) levelno = c->CurrentExperienceLevel;
    Show(startPopUp, false);
    cancreatecustomer = true;
    // One entry for each seat, all reset to false; assign also drops whatever an earlier use left,
    // so the size always follows Holders.
    slots.assign(Holders.size(), false);
    // Has to come before ShowCustomerLeft, which would otherwise show the old count.
    customerLeft = noOfCustomer;
    ShowCustomerLeft();
    // The pause set by SetUpLevel ends last, once the seats and counts are ready.
    SetGamePause(false);
}

// Sends the same start three times, grouped differently. For City1 and level 5 the details are
// "Started" with "City1-Level5", then "City1-Started" with "Level5", and last "Started" with
// "Level5" under the event "LevelProgression-City1". Changing a string splits the counts from
// those already collected under it.
void _GameManager::SendStartEvents() {
    const std::string W = MyConstants::CurrentWorld, L = std::to_string(MyConstants::CurrentLevel);
    engine::Analytics::Event("LevelProgression", "Started", W + "-Level" + L);
    engine::Analytics::Event("LevelProgression", W + "-Started", "Level" + L);
    engine::Analytics::Event("LevelProgression-" + W, "Started", "Level" + L);
}

// Expects a stock of at least 1, as the count is lowered without a test. It is saved before it is
// loaded again: the other order would read the old count back and lose the spent cupcake. Null
// statistics, which RestaurantStats can return, make this do nothing.
void _GameManager::SpendCupcake(DataController* stats) {
    if (!stats) return;
    stats->CupcakeCount -= 1;
    stats->SaveDetails();
    stats->LoadDetails();
}

// Reads the count held in memory and does not load the save, so the statistics have to be loaded
// first, which RestaurantStats does on its first use in the level.
int _GameManager::CupcakeStock(const DataController* stats) {
    return stats ? stats->CupcakeCount : 0;
}
