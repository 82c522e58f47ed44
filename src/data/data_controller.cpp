/*
 * Keeps a restaurant's counters, stars and upgrade figures in memory and mirrors them to an XML
 * element of a save file that the restaurants share. On waking, a subclass names its element
 * through Publish, and both saving and loading depend on that name. Saving writes the whole
 * element from the fields; loading reads it back within ranges, or writes it from memory when it
 * is missing. The methods that record a win, a task, a chest or a reset change the fields first
 * and then save, while daily earnings stay in memory until the next save.
 */
#include "data/data_controller.h"

#include <algorithm>

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/my_constants.h"
#include "data/save_values.h"
#include "data/settings_keys.h"
#include "data/timer.h"
#include "platform/base/saturate.h"
#include "platform/store/savedoc.h"

TM_REGISTER(DataController)
TM_REGISTER(FastFoodDataController)
TM_REGISTER(SportsGameplayDataManager)
TM_REGISTER(BakeryDataManager)
TM_REGISTER(GourmetDataManager)

void DataController::Describe(TypeBuilder<DataController>& t) {
    t.field("totalUpdates", &DataController::totalUpdates)
        .field("NoOfTaskCompleted", &DataController::NoOfTaskCompleted)
        .field("count2", &DataController::count2)
        .field("count3", &DataController::count3)
        .field("count1", &DataController::count1)
        .field("Total3Stars", &DataController::Total3Stars)
        .field("Total2Stars", &DataController::Total2Stars)
        .field("Total1Star", &DataController::Total1Star)
        .field("levelCount", &DataController::levelCount)
        .field("CupcakeCount", &DataController::CupcakeCount)
        .field("UpgradeCost", &DataController::UpgradeCost)
        .field("RequiredGems", &DataController::RequiredGems)
        .field("PreviousDayEarning", &DataController::PreviousDayEarning)
        .field("UnlockAt", &DataController::UnlockAt)
        .field("TipAmount", &DataController::TipAmount)
        .field("ExtraClient", &DataController::ExtraClient)
        .field("TotalInteriorUpgradeCount", &DataController::TotalInteriorUpgradeCount)
        .field("tiptime", &DataController::tiptime)
        .field("waitingTime", &DataController::waitingTime)
        .field("totalCoinsUpgrade", &DataController::totalCoinsUpgrade)
        .field("coinsUpgraded", &DataController::coinsUpgraded)
        .field("totalTimeDecrease", &DataController::totalTimeDecrease)
        .field("currentTimeDecreased", &DataController::currentTimeDecreased)
        .field("Filename", &DataController::Filename)
        .field("ElementName", &DataController::ElementName)
        .field("timer", &DataController::timer)
        .field("Levelstars", &DataController::Levelstars)
        .field("NoOfInteriorDirtyITems", &DataController::NoOfInteriorDirtyITems)
        .method("SaveDetails", &DataController::SaveDetails)
        .method("LoadDetails", &DataController::LoadDetails)
        .method("UpdateDetail", &DataController::UpdateDetail)
        .method("TaskCountUpdate", &DataController::TaskCountUpdate)
        .method("AddDailyAmount", &DataController::AddDailyAmount)
        .method("OnClickChest", &DataController::OnClickChest)
        .method("Reset", &DataController::Reset)
        .method("Check", &DataController::Check);
}

// On waking, so the hub's city status can load every restaurant from its own Start.
void DataController::Awake() {
    // Publish runs first because SaveDetails and LoadDetails find the restaurant's data by
    // ElementName. The call is virtual, so the subclass's version sets it.
    Publish();
    xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    // Brings the list to exactly 40 entries, keeping the stars already there and padding with 0.
    // UpdateDetail indexes it with no size check of its own.
    Levelstars.resize(kLevels, 0);
}

// Hides the object as well as showing it: whichever world is current, one call settles its state.
// GourmetDataManager does not override Check, so picking a city leaves its object as it was.
void DataController::ShowOnlyIn(const char* world) {
    gameObject()->SetActive(MyConstants::CurrentWorld == world);
}

// The two upgrade totals are constants set again at each wake. SaveDetails does not write them; it
// stores only the progress towards them, coinsUpgraded and currentTimeDecreased.
void FastFoodDataController::Publish() {
    ElementName = "Burger";
    totalCoinsUpgrade = 55;
    totalTimeDecrease = 26;
    _fastFoodDataController = this;
}
// Leaves both upgrade totals as they stand, unlike the other restaurants.
void SportsGameplayDataManager::Publish() {
    ElementName = "SportsGamePlay";
    _sportsGameManager = this;
}
void BakeryDataManager::Publish() {
    ElementName = "Bakery";
    totalCoinsUpgrade = 38;
    totalTimeDecrease = 30;
    _BakeryDataController = this;
}
void GourmetDataManager::Publish() {
    ElementName = "Gourmet";
    totalCoinsUpgrade = 55;
    totalTimeDecrease = 26;
    gourmetDataManager = this;
}

void DataController::SaveDetails() {
    // A save or load may come before Awake has built the path, so both build it on demand.
    if (xmlFilePath.empty()) xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    engine::ReplaceElement(xmlFilePath, ElementName, [this](pugi::xml_node element) {
        using savevalues::AddAttr;
        pugi::xml_node d = element.append_child("Data");
        AddAttr(d, "TotalCustomersServed", count1);
        AddAttr(d, "Total3Stars", Total3Stars);
        AddAttr(d, "Total2Stars", Total2Stars);
        AddAttr(d, "Total1Star", Total1Star);
        AddAttr(d, "NoOfTaskCompleted", NoOfTaskCompleted);
        AddAttr(d, "TotalUpdates", totalUpdates);
        // These two counters go to the settings and not into the element, so exchanging the save
        // file does not change them.
        if (KeepsServingCounters()) {
            Settings::SetInt(Keys::City1Count2, count2);
            Settings::SetInt(Keys::City1Count3, count3);
        }
        AddAttr(d, "LevelCount", levelCount);
        AddAttr(d, "CupcakeCount", CupcakeCount);
        AddAttr(d, "PrevDayEarning", PreviousDayEarning);
        AddAttr(d, "CurrentCoinsUpgrade", coinsUpgraded);
        AddAttr(d, "CurrentTimeDecreased", currentTimeDecreased);
        AddAttr(d, "TipAmount", TipAmount);
        AddAttr(d, "ExtraClient", ExtraClient);
        AddAttr(d, "WaitingTime", engine::FormatFloat(waitingTime));
        AddAttr(d, "TipTime", engine::FormatFloat(tiptime));
        AddAttr(d, "TotalInteriorUpgradeCount", TotalInteriorUpgradeCount);
        AddAttr(d, "NoOfDirtyItem", NoOfInteriorDirtyITems);
        // Names start at 1 while the list starts at 0: Levelstars[0] is written as "Level1" and
        // Levelstars[39] as "Level40". A list that is too short gives 0 for the rest, so all 40
        // attributes are written.
        for (int i = 0; i < kLevels; ++i)
            AddAttr(d, ("Level" + std::to_string(i + 1)).c_str(),
                    i < static_cast<int>(Levelstars.size()) ? Levelstars[static_cast<size_t>(i)] : 0);
    });
}

void DataController::LoadDetails() {
    if (xmlFilePath.empty()) xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    const std::string& file = xmlFilePath;
    // The serving counters live in the keys: read first, so writing a missing element keeps them.
    if (KeepsServingCounters()) {
        // A negative stored value counts as 0, the same lower bound the file's counters get below.
        count2 = std::max(0, Settings::GetInt(Keys::City1Count2));
        count3 = std::max(0, Settings::GetInt(Keys::City1Count3));
    }
    std::optional<pugi::xml_document> doc = engine::LoadSaveDocument(file);
    if (!doc) {  // missing, or damaged and moved aside: written from memory
        // Memory already holds what is being written, so there is nothing to read afterwards. On a
        // fresh object that means one open level and 8 cupcakes.
        SaveDetails();
        return;
    }
    // A name that XML does not allow is not searched for. It gives an empty node and takes the
    // same path as a missing element.
    pugi::xml_node element = engine::IsXmlName(ElementName)
                                 ? savevalues::FirstOnly(doc->document_element(), ElementName.c_str(), file)
                                 : pugi::xml_node();
    if (!element) {
        SaveDetails();
        return;
    }
    using savevalues::ReadFloat;
    using savevalues::ReadInt;
    pugi::xml_node d = savevalues::FirstOnly(element, "Data", file);
    // Counts are never negative, stars 0 to 3, and the open levels within the table (one past the last
    // once it is won).
    ReadInt(d, "TotalCustomersServed", count1, file, 0);
    // Values are looked up by attribute name, so this order need not match the one in SaveDetails.
    // The names must match exactly, though, or a saved value is not found again.
    ReadInt(d, "Total3Stars", Total3Stars, file, 0);
    ReadInt(d, "Total2Stars", Total2Stars, file, 0);
    ReadInt(d, "Total1Star", Total1Star, file, 0);
    ReadInt(d, "NoOfTaskCompleted", NoOfTaskCompleted, file, 0);
    ReadInt(d, "TotalUpdates", totalUpdates, file, 0);
    ReadInt(d, "LevelCount", levelCount, file, 1, kLevels + 1);
    ReadInt(d, "CupcakeCount", CupcakeCount, file, 0);
    ReadInt(d, "PrevDayEarning", PreviousDayEarning, file, 0);
    ReadInt(d, "CurrentCoinsUpgrade", coinsUpgraded, file, 0);
    ReadInt(d, "CurrentTimeDecreased", currentTimeDecreased, file, 0);
    ReadFloat(d, "WaitingTime", waitingTime, file);
    ReadInt(d, "ExtraClient", ExtraClient, file, 0);
    ReadInt(d, "TipAmount", TipAmount, file, 0);
    ReadFloat(d, "TipTime", tiptime, file);
    ReadInt(d, "TotalInteriorUpgradeCount", TotalInteriorUpgradeCount, file, 0);
    ReadInt(d, "NoOfDirtyItem", NoOfInteriorDirtyITems, file, 0);
    // The loop hands out references to the elements, so the list needs its full length before the
    // first read.
    Levelstars.resize(kLevels, 0);
    for (int i = 0; i < kLevels; ++i)
        ReadInt(d, ("Level" + std::to_string(i + 1)).c_str(), Levelstars[static_cast<size_t>(i)], file, 0, 3);
}

void DataController::UpdateDetail(int stars) {
    engine::LogInfo("check");
    const int level = MyConstants::CurrentLevel;
    // Only winning the newest open level opens another: with levelCount 7, a win on level 7 makes
    // it 8, while a replay of level 3 changes nothing. A first win on level 40 gives 41, the upper
    // bound LoadDetails accepts.
    if (levelCount == level) levelCount = level + 1;
    if (level < 1 || level > kLevels) {
        engine::LogError(gameObject()->path() + ": UpdateDetail for level " + std::to_string(level) +
                         ", outside 1 to 40; stars not recorded");
    } else if (int& best = Levelstars[static_cast<size_t>(level - 1)]; stars > best) {
        // Only a better result counts, and it adds to the total for its own star number without
        // lowering another. A level won with 1 star and later with 3 has added one to Total1Star
        // and one to Total3Stars; a repeat with 3 adds nothing.
        best = stars;
        if (stars == 1) Total1Star = engine::SaturatingAdd(Total1Star, 1);
        if (stars == 2) Total2Stars = engine::SaturatingAdd(Total2Stars, 1);
        if (stars == 3) {
            Total3Stars = engine::SaturatingAdd(Total3Stars, 1);
            // Reached once per level until Reset clears the stars, because a stored 3 is not
            // beaten by another 3.
            AchivementController::Count(15);
        }
    }
    // The save has to come first: loading before it would put the old stars and levelCount back
    // over the new ones.
    SaveDetails();
    LoadDetails();
}

void DataController::TaskCountUpdate() {
    // The count stops at the largest int instead of wrapping to a negative number, which
    // LoadDetails would not accept.
    NoOfTaskCompleted = engine::SaturatingAdd(NoOfTaskCompleted, 1);
    SaveDetails();
    LoadDetails();
}

// Coins count towards the chest only while the timer exists and is running. Nothing is saved here,
// so the amount reaches the file with the next SaveDetails.
void DataController::AddDailyAmount(int coins) {
    if (timer && timer->isTimerRunning) PreviousDayEarning = engine::SaturatingAdd(PreviousDayEarning, coins);
}

// Pays half of the collected earnings, rounded down by integer division: 101 pays 50, and 1 pays
// nothing.
void DataController::OnClickChest() {
    if (CurrencyController* c = CurrencyController::_currencyController)
        c->UpdateCurrency(PreviousDayEarning / 2);
    // Cleared after the payment and before the save, so the file holds 0 and the same earnings do
    // not pay again after a restart.
    PreviousDayEarning = 0;
    SaveDetails();
    // Raised last, so that listeners reading the balance find the payment already made.
    CurrencyController::FiguresChanged.Raise();
}

// Puts back a new player's start: level 1 open, 8 cupcakes, no stars. The save at the end also
// zeroes the two settings counters for the restaurant that keeps them.
void DataController::Reset() {
    totalUpdates = NoOfTaskCompleted = Total3Stars = Total2Stars = Total1Star = 0;
    PreviousDayEarning = coinsUpgraded = currentTimeDecreased = 0;
    count1 = count2 = count3 = 0;
    Levelstars.assign(kLevels, 0);
    levelCount = 1;
    CupcakeCount = 8;
    SaveDetails();
}

// Values found in the new file replace those in memory. If the file has no element for this
// restaurant, LoadDetails adds one from the current fields.
void DataController::ReloadSaveFile() {
    LoadDetails();
}
