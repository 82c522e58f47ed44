/*
 * Counts progress towards achievements by id, shows each one in a popup row, pays out claims and
 * keeps a record per row in an XML save file. Loading pairs the rows with the file's records and
 * fills the id map, and a count for an id outside that map does nothing. Game code calls the
 * static Count, CountBy and SetBack, which act on the published controller. A change goes to the
 * row first, then its id is queued, and the record is written later from the row's state at that
 * moment. The timer class at the end uses the same static calls to run tasks that must be finished
 * within a time window.
 */
#include "data/achivement_controller.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "data/currency_controller.h"
#include "data/my_constants.h"
#include "data/progress_links.h"
#include "data/save_values.h"
#include "platform/base/saturate.h"
#include "platform/core/published.h"
#include "platform/input/events.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"

TM_REGISTER(AchivementDetail)
TM_REGISTER(AchivementController)
TM_REGISTER(AchivementTimerTaskController)

// ---- AchivementDetail ----

void AchivementDetail::Describe(TypeBuilder<AchivementDetail>& t) {
    t.field("id", &AchivementDetail::id)
        .field("detail", &AchivementDetail::detail)
        .field("completed", &AchivementDetail::completed)
        .field("hasclaimed", &AchivementDetail::hasclaimed)
        .field("totalcount", &AchivementDetail::totalcount)
        .field("currentcount", &AchivementDetail::currentcount)
        .field("bg", &AchivementDetail::bg)
        .field("pizza", &AchivementDetail::pizza)
        .field("coinsearned", &AchivementDetail::coinsearned)
        .field("xpearned", &AchivementDetail::xpearned)
        .field("DetailText", &AchivementDetail::DetailText)
        .setsText()
        .field("CurrentCountText", &AchivementDetail::CurrentCountText)
        .setsText()
        .field("coinsText", &AchivementDetail::coinsText)
        .setsText()
        .field("XpText", &AchivementDetail::XpText)
        .setsText()
        .field("rewardText", &AchivementDetail::rewardText)
        .field("hintText", &AchivementDetail::hintText)
        .setsText()
        .field("greenbar", &AchivementDetail::greenbar)
        .field("claimBTn", &AchivementDetail::claimBTn)
        .field("bar", &AchivementDetail::bar)
        .field("tick", &AchivementDetail::tick)
        .method("reloadText", &AchivementDetail::reloadText);
}

// The count is stored as given, without a cap, so a step past the goal shows as "13 / 10". With 3
// of 12 the text is "3 / 12" and the bar is filled to 0.25. A total of zero or less gives a full
// bar instead of a division by zero.
void AchivementDetail::SetCurrentCount(int v) {
    currentcount = v;
    progress::SetText(CurrentCountText, std::to_string(currentcount) + " / " + std::to_string(totalcount));
    if (greenbar)
        greenbar->SetFillAmount(
            totalcount > 0 ? static_cast<float>(currentcount) / static_cast<float>(totalcount) : 1.0f);
}

// The button is touched only when the row is already completed, so callers must set `completed`
// before calling this. Complete and LoadDetails both keep that order.
void AchivementDetail::SetHasClaimed(bool v) {
    hasclaimed = v;
    if (completed && claimBTn) claimBTn->interactable = !hasclaimed;
}

// Runs the count setter again so the text and the bar use the new total. It does not test for
// completion, so lowering the total to the present count does not finish the row.
void AchivementDetail::SetTotalCount(int v) {
    totalcount = v;
    SetCurrentCount(currentcount);
}

void AchivementDetail::SetCoinsEarned(int v) {
    coinsearned = v;
    progress::SetText(coinsText, std::to_string(v));
}

void AchivementDetail::SetXpEarned(int v) {
    xpearned = v;
    progress::SetText(XpText, std::to_string(v));
}

// `detail` is also the name the banner shows. A later reloadText replaces the text on screen with
// the localized one but leaves `detail` as it is.
void AchivementDetail::SetDetail(const std::string& v) {
    detail = v;
    progress::SetText(DetailText, v);
}

// Rewards are plain numbers and need no lookup. The "n / total" text is not refreshed here, which
// is why Start sets the count as well.
void AchivementDetail::reloadText() {
    progress::ShowLocalized(DetailText, "AchivementDetail" + std::to_string(id));
    progress::ShowLocalized(hintText, "AchivementHint" + std::to_string(id));
    progress::SetText(XpText, std::to_string(xpearned));
    progress::SetText(coinsText, std::to_string(coinsearned));
}

// Setting the count to its own value repaints the text and the bar. This gives the same result
// whether or not the controller has already loaded the row.
void AchivementDetail::Start() {
    reloadText();
    SetCurrentCount(currentcount);
}

// ---- AchivementController ----

AchivementController::AchivementController()
    : queue_(
          kSaveDelay, [this](const std::string& id) { WriteRecord(id); },
          [this](float delay) { Invoke("CheckInQueue", delay); }) {
    // No per-frame update is needed: the queue asks for its next check through Invoke, which calls
    // CheckInQueue after the delay.
    SetWantsUpdate(false);
}

void AchivementController::Describe(TypeBuilder<AchivementController>& t) {
    // CheckInQueue and DestroyAchivements are started through Invoke by these same strings, so a
    // rename has to be made in both places. The cast on `reset` picks the overload without
    // arguments, the full progress reset.
    t.field("Filename", &AchivementController::Filename)
        .field("TaskPopup", &AchivementController::TaskPopup)
        .field("contents", &AchivementController::contents)
        .field("topbar", &AchivementController::topbar)
        .field("topbarParent", &AchivementController::topbarParent)
        .field("pizzasp", &AchivementController::pizzasp)
        .field("bgsp", &AchivementController::bgsp)
        .field("canvas", &AchivementController::canvas)
        .field("nooftasktobeclaimed", &AchivementController::nooftasktobeclaimed)
        .field("NotClaimedText", &AchivementController::NotClaimedText)
        .field("header", &AchivementController::header)
        .field("back", &AchivementController::back)
        .method("LoadDetails", &AchivementController::LoadDetails)
        .method("reset", static_cast<void (AchivementController::*)()>(&AchivementController::reset))
        .method("OnClickClaim", &AchivementController::OnClickClaim)
        .method("OnClick", &AchivementController::OnClick)
        .method("OnClickCross", &AchivementController::OnClickCross)
        .method("reloadText", &AchivementController::reloadText)
        .method("DestroyAchivements", &AchivementController::DestroyAchivements)
        .method("CheckInQueue", &AchivementController::CheckInQueue);
}

// Loaded and published on waking, so counters raised from any scene's Start reach it.
void AchivementController::Awake() {
    // The controller lives and goes with its canvas.
    if (!engine::PublishFirst(_achivementController, this, engine::Lifetime::Run, canvas.get())) return;
    // A controller that was not the first to be published has returned by now. It has no path and
    // an empty id map, so its lookups find no row.
    xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    LoadDetails();
}

// Writes what is still waiting, because the delayed check may not come once the object is gone.
// Pausing and quitting do the same.
void AchivementController::OnDestroy() {
    queue_.Flush();
}
// Only entering the pause writes; resuming does nothing. A mobile system may end a paused app
// without a quit call, so this can be the last chance to save.
void AchivementController::OnApplicationPause(bool paused) {
    if (paused) queue_.Flush();
}
void AchivementController::OnApplicationQuit() {
    queue_.Flush();
}

// Gives null for an id that is not in the map, which covers all ids until LoadDetails has filled
// it. Callers must test the result.
AchivementDetail* AchivementController::Row(int id) const {
    auto it = achivement.find(id);
    return it == achivement.end() ? nullptr : it->second.get();
}

// The popup is scanned once and the order kept, because completed rows are later moved to the
// front of their siblings. LoadDetails pairs records with rows by position, so a fresh scan after
// such a move would give rows each other's progress. While no row has been found, the next call
// scans again.
std::vector<AchivementDetail*> AchivementController::Rows() {
    if (rows_.empty() && contents)
        for (Transform* c : contents->transform()->children())
            if (auto* r = c->gameObject()->GetComponent<AchivementDetail>()) {
                rows_.emplace_back(r);
                // Taken together with the row, so index i means the same row in `rows_` and
                // `looks_`. It must happen before a row gets its completed look, or reset would
                // restore the wrong sprites.
                looks_.push_back({r->bg ? r->bg->sprite : engine::Sprite{},
                                  r->pizza ? r->pizza->sprite : engine::Sprite{},
                                  r->rewardText ? r->rewardText->color : Color::white()});
            }
    std::vector<AchivementDetail*> out;
    // Empty references are left out, so the result can be shorter than `rows_` and its indexes
    // must not be used with `looks_`.
    for (const Ref<AchivementDetail>& r : rows_)
        if (r) out.push_back(r);
    return out;
}

// An unlisted id counts as complete. Count, CountBy and SetBack test this first and so skip
// unknown ids and finished ones alike.
bool AchivementController::CheckStatus(int id, const std::string&) {
    AchivementDetail* row = Row(id);
    return !row || row->completed;
}

// Completion is an exact hit: with a total of 5, going from 4 to 5 finishes the row, while a
// direct call on a finished row moves it to 6 and does not complete it again.
bool AchivementController::IncreaseTaskCount(int id, const std::string&) {
    AchivementDetail* row = Row(id);
    if (!row) return false;
    row->SetCurrentCount(engine::SaturatingAdd(row->currentcount, 1));
    const bool done = row->currentcount == row->totalcount;
    if (done) Complete(row);
    // Queued after Complete, so even a write that ran at once would hold the completed flag.
    Savetask(id);
    return done;
}

// A step can jump over the goal, as 8 plus 5 does with a total of 10, so the test is "at least"
// and not "equal". A direct call on a finished row would therefore complete it again and raise the
// unclaimed number; CountBy prevents this by checking the status first.
bool AchivementController::IncreaseTaskCountByGivenAmount(int id, const std::string&, int count) {
    AchivementDetail* row = Row(id);
    if (!row) return false;
    row->SetCurrentCount(engine::SaturatingAdd(row->currentcount, count));
    const bool done = row->currentcount >= row->totalcount;
    if (done) Complete(row);
    Savetask(id);
    return done;
}

// Sets the count and saves it without testing for completion, and leaves the completed and claimed
// flags alone.
void AchivementController::reset(int id, int counter) {
    AchivementDetail* row = Row(id);
    if (!row) return;
    row->SetCurrentCount(counter);
    Savetask(id);
}

// The tests run left to right and stop at the first failure, so a missing controller is not used
// and a finished row is not raised. With a total of 1 the first call returns true and the next
// returns false.
bool AchivementController::Count(int id) {
    AchivementController* a = _achivementController.get();
    return a && !a->CheckStatus(id) && a->IncreaseTaskCount(id);
}

bool AchivementController::CountBy(int id, int amount) {
    AchivementController* a = _achivementController.get();
    return a && !a->CheckStatus(id) && a->IncreaseTaskCountByGivenAmount(id, "", amount);
}

void AchivementController::SetBack(int id, int counter) {
    AchivementController* a = _achivementController.get();
    if (a && !a->CheckStatus(id)) a->reset(id, counter);
}

void AchivementController::reset() {
    // Requests from before the reset are dropped; LoadDetails at the end writes what the file
    // needs.
    queue_.Clear();
    achivement.clear();
    SetNoOfTaskToBeClaimed(0);
    // The file was emptied: the rows start again from nothing and their records are written anew.
    Rows();
    // Walks `rows_` itself and not the filtered list, since `looks_` shares its indexes.
    for (size_t i = 0; i < rows_.size(); ++i) {
        AchivementDetail* row = rows_[i];
        if (!row) continue;
        // Cleared before SetHasClaimed, so that call leaves the button alone and ShowLoaded takes
        // its unfinished branch.
        row->completed = false;
        row->SetHasClaimed(false);
        row->SetCurrentCount(0);
        const RowLook& look = looks_[i];
        if (row->bg) row->bg->sprite = look.bg;
        if (row->pizza) row->pizza->sprite = look.pizza;
        if (row->rewardText) row->rewardText->color = look.reward;
        ShowLoaded(row);
    }
    // Refills the id map cleared above. The caller must have emptied the file before this point,
    // otherwise the old records would be read straight back into the rows.
    LoadDetails();
}

// Raises the unclaimed number on each call, so it must run once per achievement; the static
// counters ensure this by skipping finished rows. It does not save, and both callers queue the
// record afterwards.
void AchivementController::Complete(AchivementDetail* row) {
    row->completed = true;
    row->SetHasClaimed(false);
    SetNoOfTaskToBeClaimed(nooftasktobeclaimed + 1);
    if (row->claimBTn) {
        row->claimBTn->gameObject()->SetActive(true);
        row->claimBTn->interactable = true;
    }
    progress::SetActive(row->bar.get(), false);
    if (row->pizza) row->pizza->sprite = pizzasp;
    if (row->bg) row->bg->sprite = bgsp;
    if (row->rewardText) row->rewardText->color = kRewardColor;
    // Brings the finished row to the top of the popup. The order cached by Rows is not affected.
    row->transform()->SetAsFirstSibling();
    progress::PlayUpgrade();
    progress::RefreshAchievementRays();
    ShowBanner(row);
}

void AchivementController::ShowBanner(const AchivementDetail* row) {
    if (!topbar || !topbarParent) return;
    GameObject* banner = engine::Instantiate(topbar.get(), topbarParent->transform());
    if (!banner) return;
    banner->transform()->localScale = Vector3::one();
    std::string name = row->detail;
    // Works byte by byte. The unsigned char parameter matters, because passing a negative char
    // value to toupper is undefined, and bytes of non-ASCII text can be negative.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (banner->transform()->childCount() > 0)
        if (auto* text = banner->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>())
            text->text = kBannerPrefix + name;
    if (Transform* slide = topbarParent->transform()->parent()) {
        // Read before either tween starts, so both targets share the same x and z. The heights are
        // absolute: down to -150 in 0.4 seconds, then back to 150 after a delay of 2 seconds.
        const Vector3 at = slide->localPosition;
        engine::TweenArgs in = engine::TweenArgs::Over(0.4f).Easing(engine::EaseType::linear).Local();
        engine::TweenArgs out =
            engine::TweenArgs::Over(0.4f).Easing(engine::EaseType::linear).Local().Delay(2.0f);
        engine::Tweens::MoveTo(slide->gameObject(), Vector3(at.x, -150, at.z), in);
        engine::Tweens::MoveTo(slide->gameObject(), Vector3(at.x, 150, at.z), out);
    }
    // The slide out ends at about 2.4 seconds, so at 3 seconds the banner is already back up when
    // it is destroyed.
    Invoke("DestroyAchivements", 3.0f);
}

// Destroys all children of `topbarParent`, so that object must hold nothing but banners.
void AchivementController::DestroyAchivements() {
    if (!topbarParent) return;
    for (Transform* c : topbarParent->transform()->children()) engine::Destroy(c->gameObject());
}

// Only the id is queued. The record gets the values the row has when WriteRecord runs, not those
// at the time of the request.
void AchivementController::Savetask(int id) {
    queue_.Request(std::to_string(id));
}

// Loads the file, changes one record and saves the whole document, so the other records keep their
// contents. An id that is not a number or has no listed row is ignored.
void AchivementController::WriteRecord(const std::string& id) {
    const std::optional<int> number = engine::ParseInt(id);
    AchivementDetail* row = number ? Row(*number) : nullptr;
    if (!row) return;
    std::optional<pugi::xml_document> doc = engine::LoadSaveDocument(xmlFilePath);
    if (!doc) {
        doc.emplace(engine::NewSaveDocument());
        engine::AppendTime(*doc);
    }
    pugi::xml_node root = doc->document_element();
    pugi::xml_node record = root.select_node(engine::XPathAttrTest("Task", "id", id).c_str()).node();
    if (!record) {  // an achievement the file does not have yet gains its record
        record = root.append_child("Task");
        // These defaults only make the children exist; the real values are set below for new and
        // old records alike.
        savevalues::AddAttr(record, "id", id);
        savevalues::AddChild(record, "HasClaimed", "False");
        savevalues::AddChild(record, "Completed", "False");
        savevalues::AddChild(record, "CurrentCount", "0");
    }
    savevalues::SetChildText(record, "Completed", engine::FormatBool(row->completed));
    savevalues::SetChildText(record, "HasClaimed", engine::FormatBool(row->hasclaimed));
    savevalues::SetChildText(record, "CurrentCount", engine::FormatInt(row->currentcount));
    engine::SaveSaveDocument(xmlFilePath, *doc);
}

// Writes cleared progress, not the state the rows hold in memory. Records follow the order of
// Rows, which is the order LoadDetails uses to pair them again.
void AchivementController::WriteWholeFile() {
    pugi::xml_document doc = engine::NewSaveDocument();
    engine::AppendTime(doc);
    for (AchivementDetail* row : Rows()) {
        pugi::xml_node n = doc.document_element().append_child("Task");
        savevalues::AddAttr(n, "id", row->id);
        savevalues::AddChild(n, "HasClaimed", "False");
        savevalues::AddChild(n, "Completed", "False");
        savevalues::AddChild(n, "CurrentCount", "0");
    }
    engine::SaveSaveDocument(xmlFilePath, doc);
}

// Puts a row into one of three looks: unfinished, waiting for its claim, or claimed. It adds to
// the unclaimed number for a waiting row, so that number must be zeroed before a round over all
// rows.
void AchivementController::ShowLoaded(AchivementDetail* row) {
    GameObject* barParent =
        row->bar && row->bar->transform()->parent() ? row->bar->transform()->parent()->gameObject() : nullptr;
    GameObject* claim = row->claimBTn ? row->claimBTn->gameObject() : nullptr;
    if (row->completed) {
        if (row->pizza) row->pizza->sprite = pizzasp;
        if (row->bg) row->bg->sprite = bgsp;
        if (row->rewardText) row->rewardText->color = kRewardColor;
        progress::SetActive(row->bar.get(), false);
        // Each completed row goes to the front in turn, so they end up in reverse order: if the
        // second and fifth rows are complete, the fifth comes first, then the second, then the
        // rest.
        row->transform()->SetAsFirstSibling();
        if (row->hasclaimed) {
            progress::SetActive(claim, false);
            progress::SetActive(row->tick.get(), true);
            progress::SetActive(barParent, false);
        } else {
            SetNoOfTaskToBeClaimed(nooftasktobeclaimed + 1);
            progress::SetActive(claim, true);
            progress::SetActive(barParent, true);
            progress::SetActive(row->tick.get(), false);
        }
    } else {
        progress::SetActive(barParent, true);
        progress::SetActive(claim, false);
        progress::SetActive(row->tick.get(), false);
        progress::SetActive(row->bar.get(), true);
    }
}

void AchivementController::LoadDetails() {
    // The path is normally set in Awake; this covers a load that is asked for earlier.
    if (xmlFilePath.empty()) xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    SetNoOfTaskToBeClaimed(0);  // counted again below, so a second load does not count twice
    // Must come before the first ShowLoaded, since the first call to Rows also stores the
    // untouched look of the rows.
    const std::vector<AchivementDetail*> rows = Rows();
    std::optional<pugi::xml_document> doc = engine::LoadSaveDocument(xmlFilePath);
    // A missing, damaged or emptied file is written whole, one record per row.
    if (!doc || !doc->document_element().child("Task")) {
        WriteWholeFile();
        // Read back so that a new file passes through the same loop as an old one. If it still
        // cannot be read, the id map stays as it was.
        doc = engine::LoadSaveDocument(xmlFilePath);
        if (!doc) return;
    }
    // `k` is the position of the next row to fill. Records are paired by position and not by their
    // id attribute, which serves to find duplicates.
    size_t k = 0;
    std::set<std::string> ids;
    for (pugi::xml_node n : doc->document_element().children("Task")) {
        // A second record of one id would be written through the first and read back through itself.
        if (!ids.insert(n.attribute("id").value()).second) {
            engine::LogWarn(xmlFilePath + ": a second record of id " + n.attribute("id").value() +
                            "; the first is used, this one is ignored");
            // `k` stays put, so a duplicate uses up no row: ids 1, 1, 2 fill the first two rows
            // with the first and third records.
            continue;
        }
        if (k >= rows.size()) {
            engine::LogWarn(xmlFilePath + ": record " + std::to_string(k + 1) + " (id " +
                            n.attribute("id").value() + ") is beyond the " + std::to_string(rows.size()) +
                            " achievements; ignored");
            // Advanced to keep the number in the warning right: with 3 rows and 5 records the
            // messages name records 4 and 5.
            ++k;
            continue;
        }
        AchivementDetail* row = rows[k++];
        // The locals start from the row's present values, so whatever the reads leave untouched
        // stays as it was.
        bool completed = row->completed, claimed = row->hasclaimed;
        int current = row->currentcount;
        savevalues::ReadChildBool(n, "Completed", completed, xmlFilePath);
        savevalues::ReadChildInt(n, "CurrentCount", current, xmlFilePath, 0);
        savevalues::ReadChildBool(n, "HasClaimed", claimed, xmlFilePath);
        row->completed = completed;
        row->SetCurrentCount(current);
        row->SetHasClaimed(claimed);
        // The key is the row's own id, not the one in the record.
        achivement[row->id] = row;
        ShowLoaded(row);
    }
    // Achievements newer than the file gain their records, one save after the other.
    for (size_t i = k; i < rows.size(); ++i) {
        // Listed before the save is queued, because WriteRecord finds the row through this map.
        // With 27 records and 29 rows, this handles indexes 27 and 28.
        achivement[rows[i]->id] = rows[i];
        Savetask(rows[i]->id);
    }
    engine::LogInfo("loaded");
}

// The number is stored in all scenes, but the label is changed only in the selection scene and the
// current world's store.
void AchivementController::SetNoOfTaskToBeClaimed(int n) {
    nooftasktobeclaimed = n;
    const std::string scene = SceneManager::GetActiveScene().name;
    if (NotClaimedText && (scene == "Selection" || scene == MyConstants::CurrentWorld + "Store"))
        progress::SetText(progress::CountText(NotClaimedText), std::to_string(n));
}

// The argument is not used; the row is found from the object the event system has selected. If a
// step finds nothing, Claim receives null and returns. The four steps depend on the row's
// hierarchy, so moving the button to another depth means changing the loop.
void AchivementController::OnClickClaim(int) {
    engine::EventSystem* events = engine::EventSystem::current();
    GameObject* pressed = events ? events->currentSelectedGameObject() : nullptr;
    // The claim button sits four levels below its row.
    Transform* t = pressed ? pressed->transform() : nullptr;
    for (int i = 0; i < 4 && t; ++i) t = t->parent();
    Claim(t ? t->gameObject()->GetComponent<AchivementDetail>() : nullptr);
}

// The row must also be the one listed under its id, so a row that has not been loaded cannot be
// claimed.
void AchivementController::Claim(AchivementDetail* row) {
    // Only a completed, unclaimed row pays, so a second press pays nothing.
    if (!row || !row->completed || row->hasclaimed || Row(row->id) != row) return;
    // With nowhere to bank the reward the claim is refused: marked claimed, it would be lost for good.
    CurrencyController* c = CurrencyController::_currencyController;
    if (!c) {
        LogWarn("AchivementController: no currency controller to pay achievement " + std::to_string(row->id) +
                "; the claim waits");
        return;
    }
    engine::Analytics::CustomEvent("Achievement-claimed");
    engine::Analytics::Event("Achievement-claimed " + SceneManager::GetActiveScene().name);
    c->UpdateCoinxP(row->coinsearned, row->xpearned);
    const std::string scene = SceneManager::GetActiveScene().name;
    // UpdateCoinxP raises this itself only for a level gained in the store, so it is raised here
    // to show an ordinary claim too.
    if (scene == MyConstants::CurrentWorld + "Store" || scene == "Selection")
        CurrencyController::FiguresChanged.Raise();
    if (row->claimBTn) row->claimBTn->gameObject()->SetActive(false);
    progress::SetActive(row->tick.get(), true);
    // Leaves the row looking as the claimed branch of ShowLoaded does; a change to one look needs
    // the same change in the other.
    if (row->bar && row->bar->transform()->parent())
        row->bar->transform()->parent()->gameObject()->SetActive(false);
    row->SetHasClaimed(true);
    Savetask(row->id);
    SetNoOfTaskToBeClaimed(nooftasktobeclaimed - 1);
    progress::PlayClaimAnimation();
    progress::RefreshAchievementRays();
    progress::PlayUpgrade();
}

// A press while the game is paused is ignored, and opening the popup sets the pause itself.
void AchivementController::OnClick() {
    if (progress::GamePaused()) return;
    progress::SetActive(TaskPopup, true);
    progress::SetGamePause(true);
}

void AchivementController::OnClickCross() {
    progress::PlayTap();
    progress::SetActive(TaskPopup, false);
}

// Goes through Rows and not the id map, so rows that are not listed are translated too. The reward
// caption is handled here because the row's own reloadText does not touch it.
void AchivementController::reloadText() {
    for (engine::Text* t : {header.get(), back.get()})
        if (t)
            if (auto* l = t->GetComponent<LocalizedText>()) l->Localize();
    for (AchivementDetail* row : Rows()) {
        row->reloadText();
        if (row->rewardText)
            if (auto* l = row->rewardText->GetComponent<LocalizedText>()) l->Localize();
    }
}

// ---- AchivementTimerTaskController ----

void AchivementTimerTaskController::Describe(TypeBuilder<AchivementTimerTaskController>& t) {
    t.field("TaskIds", &AchivementTimerTaskController::TaskIds)
        .field("totaltaskTime", &AchivementTimerTaskController::totaltaskTime)
        .field("starttimer", &AchivementTimerTaskController::starttimer)
        .field("t", &AchivementTimerTaskController::t)
        .method("StartTimerAchivement", &AchivementTimerTaskController::StartTimerAchivement);
}

// A `t` of exactly 0 means no window is open. That call opens one and sets the tasks to 1, so it
// counts as the first step: with a total of 3, two more calls in time complete the task. SetBack
// does not test for completion, so a task used here needs a total of at least 2.
void AchivementTimerTaskController::StartTimerAchivement() {
    if (!AchivementController::_achivementController) return;
    if (t == 0) {
        starttimer = true;
        for (int id : TaskIds) AchivementController::SetBack(id, 1);
        return;
    }
    for (int id : TaskIds) {
        // The first completed task ends the window. The ids after it are not counted, as
        // CloseWindow sets the unfinished ones to 0 anyway.
        if (AchivementController::Count(id)) {
            starttimer = false;
            CloseWindow();
            return;
        }
    }
}

// `t` is the elapsed share of the window, from 0 to 1. With 20 seconds, a frame of 0.02 seconds
// adds 0.001.
void AchivementTimerTaskController::Update() {
    if (!starttimer) return;
    if (t < 1) t += Time::deltaTime / totaltaskTime;
    if (t >= 1) {
        starttimer = false;
        CloseWindow();
    }
}

// Zeroing `t` lets the next call open a new window. Completed tasks keep their count, because
// SetBack skips them.
void AchivementTimerTaskController::CloseWindow() {
    t = 0;
    for (int id : TaskIds) AchivementController::SetBack(id, 0);
}

void AchivementController::ReloadSaveFile() {
    queue_.Clear();  // queued records hold the old state
    LoadDetails();
}
