/*
 * Keeps the hub's city states, loads and saves them, and applies them to the city controllers,
 * images and play buttons. Start runs LoadDetails, which fills status from the file by position,
 * restarts the count of achievement 14 and then derives the state of cities not bought from the
 * experience level. One index stands for the same city in status, Gameplays, gameplayImgs and
 * PlayButtons. The currency and achievement controllers are reached through their statics, so what
 * those hold when LoadDetails runs decides the outcome.
 */
#include "data/selection_files_controller.h"

#include <algorithm>

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/data_controller.h"
#include "data/my_constants.h"
#include "data/save_values.h"
#include "platform/store/savedoc.h"

TM_REGISTER(SelectionFilesController)

void SelectionFilesController::Describe(TypeBuilder<SelectionFilesController>& t) {
    t.field("status", &SelectionFilesController::status)
        .field("Gameplays", &SelectionFilesController::Gameplays)
        .field("count", &SelectionFilesController::count)
        .field("Filename", &SelectionFilesController::Filename)
        .field("tutorial", &SelectionFilesController::tutorial)
        .field("tutorialMode", &SelectionFilesController::tutorialMode)
        .field("gameplayImgs", &SelectionFilesController::gameplayImgs)
        .field("PlayButtons", &SelectionFilesController::PlayButtons)
        .method("LoadDetails", &SelectionFilesController::LoadDetails)
        .method("SaveDetails", &SelectionFilesController::SaveDetails)
        .method("unlockCity", &SelectionFilesController::unlockCity)
        .method("Reset", &SelectionFilesController::Reset);
}

std::vector<std::string> SelectionFilesController::StartStatus() {
    std::vector<std::string> s(kCities, kLock);
    s[0] = kBought;
    return s;
}

void SelectionFilesController::Awake() {
    _selectionfilecontroller = this;
}

void SelectionFilesController::Start() {
    _selectionfilecontroller = this;
    LoadDetails();
}

// StatusData elements carry no city id: the position in the list is the only link between a record
// and its city, so the order written here must stay the order LoadDetails reads.
void SelectionFilesController::SaveDetails() {
    pugi::xml_document doc = engine::NewSaveDocument();
    engine::AppendTime(doc);
    pugi::xml_node root = doc.document_element();
    for (const std::string& s : status) savevalues::AddAttr(root.append_child("StatusData"), "Status", s);
    savevalues::AddAttr(root.append_child("DailyCount"), "Count", count);
    engine::SaveSaveDocument(MyConstants::pathForDocumentsFile(Filename), doc);
}

void SelectionFilesController::LoadDetails() {
    const std::string file = MyConstants::pathForDocumentsFile(Filename);
    std::optional<pugi::xml_document> doc = engine::LoadSaveDocument(file);
    if (!doc) {  // missing, or damaged and moved aside: written from the values in memory
        SaveDetails();
        doc = engine::LoadSaveDocument(file);
    }
    // Still empty if the new file could not be read back; the states in memory are then used as
    // they are.
    if (doc) {
        size_t next = 0;
        bool countRead = false;
        for (pugi::xml_node n : doc->document_element().children()) {
            const std::string_view name = n.name();
            if (name == "StatusData") {
                const std::string value = n.attribute("Status").value();
                if (next >= status.size()) {
                    engine::LogWarn(file + ": StatusData " + std::to_string(next + 1) + " is beyond the " +
                                    std::to_string(status.size()) + " cities; ignored");
                } else if (value != kBought && value != kUnlock && value != kLock) {
                    engine::LogError(file + ": StatusData " + std::to_string(next + 1) + ": Status: \"" +
                                     value + "\" is not BOUGHT, UNLOCK or LOCK; kept " + status[next]);
                } else {
                    status[next] = value;
                }
                // Advances past a refused value too, so a bad third record does not shift the
                // fourth one onto the third city.
                ++next;
            } else if (name == "DailyCount" && countRead) {
                engine::LogWarn(file + ": a second DailyCount; the first is used");
            } else if (name == "DailyCount") {
                savevalues::ReadInt(n, "Count", count, file, 0);
                // Set even when the value did not parse, so a later DailyCount does not stand in
                // for the first.
                countRead = true;
            }
        }
    }

    // The count starts again from the cities bought; a completed achievement stays as it is.
    AchivementController* achievements = AchivementController::_achivementController;
    // Asked before SetBack touches the achievement. Without a controller nothing is counted.
    const bool countBought = achievements && !achievements->CheckStatus(14);
    AchivementController::SetBack(14, 0);

    // Without a currency controller the level is 0, so a city not bought is locked if its UnlockAt
    // is above 0.
    const int level = CurrencyController::_currencyController
                          ? CurrencyController::_currencyController->CurrentExperienceLevel
                          : 0;
    const size_t cities = std::min(Gameplays.size(), status.size());
    for (size_t i = 0; i < cities; ++i) {
        DataController* gameplay = Gameplays[i];
        if (!gameplay) {
            engine::LogError(gameObject()->path() + ": Gameplays[" + std::to_string(i) +
                             "] is missing; city skipped");
            continue;
        }
        // A bought city stays bought whatever the level. For the others the stored word is
        // overruled: with UnlockAt 5, level 4 gives LOCK and level 5 gives UNLOCK.
        if (status[i] == kBought) {
            gameplay->LoadDetails();
            if (countBought) AchivementController::Count(14);
        } else if (level < gameplay->UnlockAt) {
            status[i] = kLock;
            // Skips the image and button below, which are changed only for bought and unlocked
            // cities.
            continue;
        } else {
            status[i] = kUnlock;
            // The city object's name is the settings key that remembers the tutorial was started
            // for it, so renaming the object would start that tutorial again.
            const std::string key = gameplay->gameObject()->name();
            if (Settings::GetInt(key) == 0) {
                tutorialMode = true;
                if (tutorial) tutorial->SetActive(true);
                Settings::SetInt(key, 1);
            }
        }
        // These lists may be shorter than Gameplays or have empty slots, so each is checked on its
        // own.
        if (i < gameplayImgs.size() && gameplayImgs[i]) gameplayImgs[i]->SetEnabled(false);
        if (i < PlayButtons.size() && PlayButtons[i]) PlayButtons[i]->SetActive(true);
    }
}

// Changes only the state and the file; the image and button are left to LoadDetails, which works
// the state out again from the level.
void SelectionFilesController::unlockCity(int id) {
    if (id < 0 || id >= static_cast<int>(status.size())) {
        engine::LogError(gameObject()->path() + ": unlockCity(" + std::to_string(id) + "): no such city");
        return;
    }
    status[static_cast<size_t>(id)] = kUnlock;
    SaveDetails();
}

void SelectionFilesController::Reset() {
    // Keeps the current number of cities. An empty list gets the starting length instead, because
    // the next line needs an entry at index 0.
    status.assign(status.empty() ? StartStatus().size() : status.size(), kLock);
    status[0] = kBought;
    SaveDetails();
    for (const Ref<DataController>& g : Gameplays)
        if (g) g->Reset();
}

void SelectionFilesController::ReloadSaveFile() {
    LoadDetails();
}
