/*
 * Holds the player's coins, gems and experience, pays level rewards and keeps the figures on disk.
 * Coins, gems, level and target go to an XML file, while experience goes to Settings. The update
 * methods change the fields, save them and load them again, so memory ends up with the values the
 * next start would read. Experience changes pass through SetTotalxp, the one place where a level
 * is gained, and loading ends there too, so stored experience that reaches the target also gives a
 * level.
 */
#include "data/currency_controller.h"

#include <algorithm>

#include "data/achivement_controller.h"
#include "data/my_constants.h"
#include "data/save_values.h"
#include "data/selection_files_controller.h"
#include "data/settings_keys.h"
#include "platform/base/saturate.h"
#include "platform/store/savedoc.h"

TM_REGISTER(ExperienceDetail)
TM_REGISTER(CurrencyController)

void ExperienceDetail::Describe(TypeBuilder<ExperienceDetail>& t) {
    t.field("RewardedCoins", &ExperienceDetail::RewardedCoins)
        .field("RewardedGems", &ExperienceDetail::RewardedGems);
}

void CurrencyController::Describe(TypeBuilder<CurrencyController>& t) {
    t.field("totalcurrency", &CurrencyController::totalcurrency)
        .field("totalgems", &CurrencyController::totalgems)
        .field("CurrentExperienceLevel", &CurrencyController::CurrentExperienceLevel)
        .field("TargetExperienceLevel", &CurrencyController::TargetExperienceLevel)
        .field("ExperienceLevel", &CurrencyController::ExperienceLevel)
        .field("totalxp", &CurrencyController::totalxp)
        .field("_selectionfilecontroller", &CurrencyController::_selectionfilecontroller)
        .field("Filename", &CurrencyController::Filename)
        .method("UpdateCurrency", &CurrencyController::UpdateCurrency)
        .method("UpdateGems", &CurrencyController::UpdateGems)
        .method("Updatexp", &CurrencyController::Updatexp)
        .method("SpendGems", &CurrencyController::SpendGems)
        .method("SaveDetails", &CurrencyController::SaveDetails)
        .method("LoadDetails", &CurrencyController::LoadDetails)
        .method("Reset", &CurrencyController::Reset);
}

// Published and loaded on waking, so every other component's Start sees the balances and the level.
void CurrencyController::Awake() {
    // Published before the load, because loading can gain a level and SetTotalxp pays its reward
    // to the published instance.
    _currencyController = this;
    CurrentExperienceLevel = 0;
    LoadDetails();
}

std::string CurrencyController::filePath() const {
    return MyConstants::pathForDocumentsFile(Filename);
}

// A balance never goes below zero: the loader reads a negative one as zero, so the balance in memory
// would differ from the one the next start sees.
static int Balance(int value) {
    return std::max(0, value);
}

// A negative amount spends. The balance is not checked against the price: 30 coins with -50 end at
// 0, so a caller that needs the full price must check first.
void CurrencyController::UpdateCurrency(int coins) {
    totalcurrency = Balance(engine::SaturatingAdd(totalcurrency, coins));
    SaveDetails();
    LoadDetails();
}

void CurrencyController::UpdateGems(int gems) {
    totalgems = Balance(engine::SaturatingAdd(totalgems, gems));
    SaveDetails();
    LoadDetails();
}

void CurrencyController::Updatexp(int xp) {
    SetTotalxp(engine::SaturatingAdd(totalxp, xp));
    SaveDetails();
    LoadDetails();
}

// Experience goes first, and a level reward lands in the same balance the coins are then added to.
// With 100 coins, a reward of 50 and 20 earned, the balance goes to 150 and then 170.
void CurrencyController::UpdateCoinxP(int coins, int xp) {
    SetTotalxp(engine::SaturatingAdd(totalxp, xp));
    totalcurrency = Balance(engine::SaturatingAdd(totalcurrency, coins));
    SaveDetails();
    LoadDetails();
}

// Takes a positive amount, unlike UpdateGems. Achievement 11 advances by the number of gems, not
// by one per purchase.
void CurrencyController::SpendGems(int gems) {
    totalgems = Balance(engine::SaturatingSub(totalgems, gems));
    AchivementController::CountBy(11, gems);
    SaveDetails();
    LoadDetails();
}

void CurrencyController::SetTotalxp(int value) {
    totalxp = value;
    Settings::SetInt(Keys::TotalXp, value);
    if (totalxp < TargetExperienceLevel) return;

    // Kept from before the change, since the rewards and the target step belong to the level being
    // left: going from 4 to 5 uses the values for 4.
    const int level = CurrentExperienceLevel;
    // The surplus carries over: 130 with a target of 100 leaves 30. One call gives at most one
    // level, but the load that follows in the update methods runs this test again.
    totalxp -= TargetExperienceLevel;
    // The rewards go to the published instance (the one the screens show).
    CurrencyController* bank = _currencyController ? _currencyController.get() : this;
    bank->totalcurrency = engine::SaturatingAdd(bank->totalcurrency, LevelUpCoins(level));
    bank->totalgems = engine::SaturatingAdd(bank->totalgems, LevelUpGems(level));
    TargetExperienceLevel = engine::SaturatingAdd(TargetExperienceLevel, TargetStep(level));
    CurrentExperienceLevel = level + 1;
    // Replaces the full value stored above with the remainder. LoadDetails does not save after
    // calling this method, so without this line a level gained there would not reach the disk.
    SaveDetails();
    LevelUP();
}

// Levels rise one at a time, so the equality tests cannot be jumped over. It runs after the save,
// so the screens refreshed here read the final figures.
void CurrencyController::LevelUP() {
    if (CurrentExperienceLevel == 10) AchivementController::Count(13);
    if (CurrentExperienceLevel == 20) AchivementController::Count(29);
    const std::string scene = SceneManager::GetActiveScene().name;
    if (scene == MyConstants::CurrentWorld + "Store") {
        FiguresChanged.Raise();
    } else if (scene == "Selection" && _selectionfilecontroller) {
        _selectionfilecontroller->LoadDetails();
    }
}

// Builds the document anew from the fields, so whatever else the file held is dropped.
void CurrencyController::SaveDetails() {
    pugi::xml_document doc = engine::NewSaveDocument();
    engine::AppendTime(doc);
    pugi::xml_node c = doc.document_element().append_child("Currency");
    savevalues::AddAttr(c, "TargetExperienceLevel", TargetExperienceLevel);
    savevalues::AddAttr(c, "TotalCurrency", totalcurrency);
    savevalues::AddAttr(c, "TotalGems", totalgems);
    savevalues::AddAttr(c, "CurrentExperienceLevel", CurrentExperienceLevel);
    Settings::SetInt(Keys::TotalXp, totalxp);
    engine::SaveSaveDocument(filePath(), doc);
}

void CurrencyController::LoadDetails() {
    const std::string file = filePath();
    std::optional<pugi::xml_document> doc = engine::LoadSaveDocument(file);
    if (!doc) {  // missing, or damaged and moved aside: start from the values in memory
        SaveDetails();
        doc = engine::LoadSaveDocument(file);
        // When the file cannot be read even after saving, the values in memory stay in use.
        if (!doc) return;
    }
    // Read values are kept within what the game can reach, so no later sum can overflow.
    pugi::xml_node n = savevalues::FirstOnly(doc->document_element(), "Currency", file);
    if (!n) return;
    savevalues::ReadInt(n, "TargetExperienceLevel", TargetExperienceLevel, file, kStartTarget);
    savevalues::ReadInt(n, "TotalCurrency", totalcurrency, file, 0);
    savevalues::ReadInt(n, "TotalGems", totalgems, file, 0);
    savevalues::ReadInt(n, "CurrentExperienceLevel", CurrentExperienceLevel, file, 0, kMaxExperienceLevel);
    // Must come last, because the level test needs the target and level just read. A negative
    // stored value counts as zero.
    SetTotalxp(std::max(0, Settings::GetInt(Keys::TotalXp)));
}

// Zero is below a positive target, so this first call gains no level and pays nothing.
void CurrencyController::Reset() {
    SetTotalxp(0);
    totalcurrency = totalgems = CurrentExperienceLevel = 0;
    TargetExperienceLevel = kStartTarget;
    SaveDetails();
}

// Level 0 is the first entry. A level outside the table gives null, so callers must test for it.
const ExperienceDetail* CurrencyController::RewardFor(int level) const {
    if (level < 0 || level >= static_cast<int>(ExperienceLevel.size())) return nullptr;
    return &ExperienceLevel[static_cast<size_t>(level)];
}

// There is no queue to clear, as the update methods save at once. Experience still comes from
// Settings, not from the replaced file.
void CurrencyController::ReloadSaveFile() {
    LoadDetails();
}
