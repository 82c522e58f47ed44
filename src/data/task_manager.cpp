/*
 * Keeps the current restaurant's tasks in popup rows and carries their progress to and from the
 * save file. LoadDetails fills the rows and maps them by id; the static Count, CountBy and SetBack
 * change counters on the one published list. A change is made in the row at once and only the
 * task's id enters the save queue, whose WriteRecord later copies the row's state to the file.
 * Claim pays for a completed row and hides it. _TimerTaskController uses the same static calls to
 * count servings inside a time window. Because queued ids refer to rows, the queue must be flushed
 * or cleared before the rows are replaced.
 */
#include "data/task_manager.h"

#include <algorithm>

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/my_constants.h"
#include "data/progress_links.h"
#include "data/save_values.h"
#include "data/task_filling.h"
#include "platform/base/saturate.h"
#include "platform/core/published.h"
#include "platform/input/events.h"
#include "platform/services/analytics.h"
#include "platform/ui/rect_transform.h"

TM_REGISTER(_TaskDetail)
TM_REGISTER(_TaskManager)
TM_REGISTER(_TimerTaskController)

// ---- _TaskDetail ----

void _TaskDetail::Describe(TypeBuilder<_TaskDetail>& t) {
    t.field("Completed", &_TaskDetail::Completed)
        .field("isUnlock", &_TaskDetail::isUnlock)
        .field("hasclaimed", &_TaskDetail::hasclaimed)
        .field("detail", &_TaskDetail::detail)
        .field("hintText", &_TaskDetail::hintText)
        .field("id", &_TaskDetail::id)
        .field("Tick", &_TaskDetail::Tick)
        .field("bg", &_TaskDetail::bg)
        .field("book", &_TaskDetail::book)
        .field("xpearned", &_TaskDetail::xpearned)
        .field("coinsearned", &_TaskDetail::coinsearned)
        .field("task", &_TaskDetail::task)
        .setsText()
        .field("xp", &_TaskDetail::xp)
        .setsText()
        .field("coins", &_TaskDetail::coins)
        .setsText()
        .field("TotalReqCount", &_TaskDetail::TotalReqCount)
        .field("curentcount", &_TaskDetail::curentcount)
        .field("ClaimBtn", &_TaskDetail::ClaimBtn);
}

void _TaskDetail::SetDetail(const std::string& key) {
    detail = key;
    progress::ShowLocalized(task, key);
}

void _TaskDetail::SetxpEarned(int v) {
    xpearned = v;
    progress::SetText(xp, std::to_string(v));
}

void _TaskDetail::SetcoinsEarned(int v) {
    coinsearned = v;
    progress::SetText(coins, std::to_string(v));
}

// The button and the tick follow the same flag, so an open row cannot be pressed for its reward;
// Claim still checks the row's state itself.
void _TaskDetail::ShowClaimable(bool claimable, const engine::Sprite& background,
                                const engine::Sprite& bookSprite) {
    if (bg) bg->sprite = background;
    if (book) book->sprite = bookSprite;
    if (ClaimBtn)
        if (auto* b = ClaimBtn->GetComponent<engine::Button>()) b->interactable = claimable;
    if (Tick) Tick->SetEnabled(claimable);
}

// ---- _TaskManager ----

_TaskManager::_TaskManager()
    : queue_(
          kSaveDelay, [this](const std::string& id) { WriteRecord(id); },
          [this](float delay) { Invoke("CheckInQueue", delay); }) {
    // No work per frame is needed: the queue asks for its next check through Invoke, which names
    // the CheckInQueue method registered in Describe, so the two names must change together.
    SetWantsUpdate(false);
}

void _TaskManager::Describe(TypeBuilder<_TaskManager>& t) {
    // reset is overloaded, so its entry below needs the cast to pick the version without
    // arguments.
    t.field("Filename", &_TaskManager::Filename)
        .field("TaskPopup", &_TaskManager::TaskPopup)
        .field("contents", &_TaskManager::contents)
        .field("hintpopup", &_TaskManager::hintpopup)
        .field("hintText", &_TaskManager::hintText)
        .setsText()
        .field("Task", &_TaskManager::Task)
        .field("fill", &_TaskManager::fill)
        .field("nooftasktobeclaimed", &_TaskManager::nooftasktobeclaimed)
        .field("bgimg", &_TaskManager::bgimg)
        .field("taskbookimg", &_TaskManager::taskbookimg)
        .field("graybg", &_TaskManager::graybg)
        .field("graytaskbook", &_TaskManager::graytaskbook)
        .field("currentTasks", &_TaskManager::currentTasks)
        .field("NotClaimedText", &_TaskManager::NotClaimedText)
        .method("LoadDetails", &_TaskManager::LoadDetails)
        .method("reset", static_cast<void (_TaskManager::*)()>(&_TaskManager::reset))
        .method("OnClickClaim", &_TaskManager::OnClickClaim)
        .method("OnClick", &_TaskManager::OnClick)
        .method("OnClickCross", &_TaskManager::OnClickCross)
        .method("onclickcross", &_TaskManager::onclickcross)
        .method("OnclickHint", &_TaskManager::OnclickHint)
        .method("reloadText", &_TaskManager::reloadText)
        .method("SetSize", &_TaskManager::SetSize)
        .method("CheckInQueue", &_TaskManager::CheckInQueue);
}

// One list for the whole run: a second one leaves at once, the first outlives scene changes.
void _TaskManager::Awake() {
    engine::PublishFirst(_taskManager, this, engine::Lifetime::Run);
}

// Waiting ids exist only in memory, so without this flush the last changes before the list goes
// would not reach the file.
void _TaskManager::OnDestroy() {
    queue_.Flush();
}
// A mobile system may end a paused app without a further call, so waiting records are written now;
// on resuming there is nothing to do.
void _TaskManager::OnApplicationPause(bool paused) {
    if (paused) queue_.Flush();
}
void _TaskManager::OnApplicationQuit() {
    queue_.Flush();
}

// Claimed rows are found too: they are hidden but stay in the map until the next LoadDetails.
_TaskDetail* _TaskManager::Row(const std::string& id) const {
    auto it = task.find(id);
    return it == task.end() ? nullptr : it->second.get();
}

bool _TaskManager::CheckStatus(const std::string& id, const std::string&) {
    _TaskDetail* row = Row(id);
    return !row || row->Completed;
}

// With a total of 3, the call that raises 2 to 3 returns true. A further direct call would give 4
// and return false, so callers ask CheckStatus first, as Count does.
bool _TaskManager::IncreaseTaskCount(const std::string& id, const std::string&) {
    _TaskDetail* row = Row(id);
    if (!row) return false;
    // Saturating, because a plain int addition past the maximum is undefined behaviour.
    row->curentcount = engine::SaturatingAdd(row->curentcount, 1);
    const bool done = row->curentcount == row->TotalReqCount;
    if (done) Complete(row);
    Savetask(id);
    return done;
}

// An amount can jump over the total, hence the test for reached or passed: 2 plus 5 against a
// total of 3 completes the task and leaves the counter at 7.
bool _TaskManager::IncreaseTaskCountByAmount(const std::string& id, const std::string&, int count) {
    _TaskDetail* row = Row(id);
    if (!row) return false;
    row->curentcount = engine::SaturatingAdd(row->curentcount, count);
    const bool done = row->curentcount >= row->TotalReqCount;
    if (done) Complete(row);
    Savetask(id);
    return done;
}

// Sets the counter without comparing it to the total; only the two increase methods complete a
// task.
void _TaskManager::reset(const std::string& id, int counter) {
    _TaskDetail* row = Row(id);
    if (!row) return;
    row->curentcount = counter;
    Savetask(id);
}

bool _TaskManager::Count(const std::string& id) {
    _TaskManager* tasks = _taskManager.get();
    return tasks && !tasks->CheckStatus(id) && tasks->IncreaseTaskCount(id);
}

// The CheckStatus test matters here: adding to a completed row would run Complete again and raise
// the number of claimable tasks a second time.
bool _TaskManager::CountBy(const std::string& id, int amount) {
    _TaskManager* tasks = _taskManager.get();
    return tasks && !tasks->CheckStatus(id) && tasks->IncreaseTaskCountByAmount(id, "", amount);
}

// A completed task keeps its counter, so a closing time window cannot undo it.
void _TaskManager::SetBack(const std::string& id, int counter) {
    _TaskManager* tasks = _taskManager.get();
    if (tasks && !tasks->CheckStatus(id)) tasks->reset(id, counter);
}

// Leaves hasclaimed false, which is what makes the row payable in Claim. It does not save; both
// callers request the save afterwards, so the record includes the new Completed state.
void _TaskManager::Complete(_TaskDetail* row) {
    row->Completed = true;
    row->ShowClaimable(true, bgimg, taskbookimg);
    SetNoOfTaskToBeClaimed(nooftasktobeclaimed + 1);
    row->transform()->SetAsFirstSibling();
    progress::RefreshTaskRays();
}

// The order matters: LoadDetails flushes the queue, so ids still waiting would write the old
// counters into the rebuilt file. Without a fill object the file is only read again.
void _TaskManager::reset() {
    queue_.Clear();
    if (fill) fill->Savetask();
    LoadDetails();
}

void _TaskManager::Savetask(const std::string& id) {
    queue_.Request(id);
}

// Uses loadedWorld_ and not MyConstants::CurrentWorld, since the current world may have changed
// after the rows were loaded. The path names both restaurant and task, so an equal id under
// another restaurant is not touched.
void _TaskManager::WriteRecord(const std::string& id) {
    _TaskDetail* row = Row(id);
    if (!row) return;
    const std::string city = engine::XPathAttrTest("GamePlay", "name", loadedWorld_);
    const std::string record = engine::XPathAttrTest("Task", "id", id);
    if (city.empty() || record.empty()) return;
    engine::UpdateRecord(MyConstants::pathForDocumentsFile(Filename), city + "/" + record,
                         [row](pugi::xml_node n) {
                             // The row is read when the record is written, not when the save was
                             // requested, so the latest state is stored. Just these three values
                             // change during play; texts, rewards and totals stay as the file has
                             // them.
                             savevalues::SetChildText(n, "CurrentCount", engine::FormatInt(row->curentcount));
                             savevalues::SetChildText(n, "hasClaimed", engine::FormatBool(row->hasclaimed));
                             savevalues::SetChildText(n, "Completed", engine::FormatBool(row->Completed));
                         });
}

void _TaskManager::LoadDetails() {
    // Records still waiting belong to the rows about to be replaced: write them first.
    queue_.Flush();
    // Starts from zero because the loop below adds one for each completed, unclaimed row.
    SetNoOfTaskToBeClaimed(0);
    task.clear();
    std::vector<_TaskDetail*> rows;
    if (contents) {
        // The rows are collected before any is filled, since SetAsFirstSibling further down
        // reorders these children. Hiding them first leaves the unused ones hidden.
        for (Transform* c : contents->transform()->children()) {
            c->gameObject()->SetActive(false);
            if (auto* r = c->gameObject()->GetComponent<_TaskDetail>()) rows.push_back(r);
        }
        contents->transform()->localPosition = Vector3::zero();
    }
    // Set only after the flush above, which still needed the previous restaurant's name.
    loadedWorld_ = MyConstants::CurrentWorld;

    const std::string file = MyConstants::pathForDocumentsFile(Filename);
    std::optional<pugi::xml_document> doc = engine::LoadSaveDocument(file);
    if (!doc) return;
    currentTasks = 0;

    const std::string query = engine::XPathAttrTest("GamePlay", "name", loadedWorld_);
    pugi::xml_node city =
        query.empty() ? pugi::xml_node() : doc->document_element().select_node(query.c_str()).node();
    if (!city) {
        engine::LogError(file + ": no GamePlay for \"" + loadedWorld_ + "\"; no tasks listed");
        SetSize(currentTasks);
        return;
    }
    size_t k = 0;
    for (pugi::xml_node n : city.children("Task")) {
        const std::string id = n.attribute("id").value();
        // A task without a row never enters the map, so CheckStatus reports it as done and its
        // counts are skipped.
        if (k >= rows.size()) {
            engine::LogError(file + ": " + loadedWorld_ + ": task \"" + id + "\" has no row (" +
                             std::to_string(rows.size()) + " rows); not listed");
            ++k;
            continue;
        }
        // The row index has not moved yet, so a repeated id uses up no row.
        if (task.count(id)) {
            engine::LogError(file + ": " + loadedWorld_ + ": task id \"" + id +
                             "\" appears twice; the second is skipped");
            continue;
        }
        _TaskDetail* row = rows[k++];
        row->gameObject()->SetActive(true);
        row->id = id;
        savevalues::ReadChildBool(n, "IsUnlock", row->isUnlock, file);
        savevalues::ReadChildBool(n, "Completed", row->Completed, file);
        savevalues::ReadChildInt(n, "CurrentCount", row->curentcount, file, 0);
        std::string text;
        if (savevalues::ReadChildText(n, "Detail", text)) row->SetDetail(text);
        savevalues::ReadChildText(n, "hintText", row->hintText);
        int value = 0;
        if (savevalues::ReadChildInt(n, "CoinsEarned", value, file, 0)) row->SetcoinsEarned(value);
        if (savevalues::ReadChildInt(n, "XpEarned", value, file, 0)) row->SetxpEarned(value);
        savevalues::ReadChildInt(n, "TotalCount", row->TotalReqCount, file, 0);
        savevalues::ReadChildBool(n, "hasClaimed", row->hasclaimed, file);

        // Claimed tasks are mapped as well, but the branch below takes them out of currentTasks: 5
        // tasks with 1 claimed leave 4.
        task[id] = row;
        ++currentTasks;
        if (row->Completed && !row->hasclaimed) {
            row->ShowClaimable(true, bgimg, taskbookimg);
            row->transform()->SetAsFirstSibling();
            SetNoOfTaskToBeClaimed(nooftasktobeclaimed + 1);
        } else if (row->hasclaimed) {
            row->gameObject()->SetActive(false);
            --currentTasks;
        } else {
            row->ShowClaimable(false, graybg, graytaskbook);
        }
    }
    SetSize(currentTasks);
}

// The height is 100 units per listed row plus 200, so 4 rows give 600.
void _TaskManager::SetSize(int n) {
    if (!contents) return;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(contents->transform()))
        rt->sizeDelta = Vector2(rt->anchoredPosition().x, 100.0f * static_cast<float>(n) + 200.0f);
}

// The number is kept in every scene, but the label is left alone in "Selection".
void _TaskManager::SetNoOfTaskToBeClaimed(int n) {
    nooftasktobeclaimed = n;
    if (SceneManager::GetActiveScene().name != "Selection")
        progress::SetText(progress::CountText(NotClaimedText), std::to_string(n));
}

// The row must sit on the direct parent of the pressed button; with nothing selected, Claim
// receives null and returns.
void _TaskManager::OnClickClaim(const std::string&) {
    engine::EventSystem* events = engine::EventSystem::current();
    GameObject* pressed = events ? events->currentSelectedGameObject() : nullptr;
    Transform* parent = pressed ? pressed->transform()->parent() : nullptr;
    Claim(parent ? parent->gameObject()->GetComponent<_TaskDetail>() : nullptr);
}

void _TaskManager::Claim(_TaskDetail* row) {
    // Only a completed, unclaimed row of the current list pays, so a second press pays nothing.
    if (!row || !row->Completed || row->hasclaimed || Row(row->id) != row) return;
    // With nowhere to bank the reward the claim is refused: marked claimed, it would be lost for good.
    CurrencyController* c = CurrencyController::_currencyController;
    if (!c) {
        LogWarn("_TaskManager: no currency controller to pay " + row->id + "; the claim waits");
        return;
    }
    engine::Analytics::CustomEvent("Task-claimed");
    engine::Analytics::Event("Task Claimed" + SceneManager::GetActiveScene().name);
    c->UpdateCoinxP(row->coinsearned, row->xpearned);
    AchivementController::CountBy(10, row->coinsearned);
    // Set before the save is requested and tested at the top of Claim, so the reward is paid once.
    row->hasclaimed = true;
    SetNoOfTaskToBeClaimed(nooftasktobeclaimed - 1);
    row->gameObject()->SetActive(false);
    --currentTasks;
    // The hidden row is still in the map, which WriteRecord relies on to store the claim.
    Savetask(row->id);
    SetSize(currentTasks);
    const std::string scene = SceneManager::GetActiveScene().name;
    // With "City2" as the current world, the event is raised in "City2Store" and in "Selection".
    if (scene == MyConstants::CurrentWorld + "Store" || scene == "Selection")
        CurrencyController::FiguresChanged.Raise();
    progress::PlayClaimAnimation();
    progress::RefreshTaskRays();
    progress::PlayUpgrade();
}

// Closing the popup ends the pause, so it does not open over a pause that something else started.
void _TaskManager::OnClick() {
    if (progress::GamePaused()) return;
    progress::SetActive(TaskPopup, true);
    progress::SetGamePause(true);
}

void _TaskManager::OnClickCross() {
    progress::SetGamePause(false);
    progress::PlayTap();
    progress::SetActive(TaskPopup, false);
}

// Unlike OnClickCross, hides only the given object and leaves the pause as it is.
void _TaskManager::onclickcross(GameObject* target) {
    progress::SetActive(target, false);
}

// Searches upwards from the pressed object, so the button may lie deeper inside the row than the
// claim button. If no row is found, the popup opens with its previous text.
void _TaskManager::OnclickHint() {
    engine::EventSystem* events = engine::EventSystem::current();
    GameObject* pressed = events ? events->currentSelectedGameObject() : nullptr;
    _TaskDetail* row = pressed ? pressed->GetComponentInParent<_TaskDetail>() : nullptr;
    progress::SetActive(hintpopup, true);
    if (row) progress::ShowLocalized(hintText, row->hintText);
    // Later siblings are drawn on top, so the hint covers the rest of its parent.
    if (hintpopup) hintpopup->transform()->SetAsLastSibling();
    progress::PlayTap();
}

void _TaskManager::reloadText() {
    if (!Task) return;
    if (auto* l = Task->GetComponent<LocalizedText>()) l->Localize();
}

// ---- _TimerTaskController ----

void _TimerTaskController::Describe(TypeBuilder<_TimerTaskController>& t) {
    t.field("TaskIds", &_TimerTaskController::TaskIds)
        .field("totaltaskTime", &_TimerTaskController::totaltaskTime)
        .field("starttimer", &_TimerTaskController::starttimer)
        .field("t", &_TimerTaskController::t)
        .field("_gameManager", &_TimerTaskController::_gameManager)
        .method("StartTimerTask", &_TimerTaskController::StartTimerTask);
}

// The first serving opens the window and counts as 1. With a total of 3, the second serving makes
// 2 and the third completes the task, if both fall inside the window.
void _TimerTaskController::StartTimerTask() {
    if (!_TaskManager::_taskManager) return;
    if (t == 0) {
        starttimer = true;
        for (const std::string& id : TaskIds) _TaskManager::SetBack(id, 1);
        return;
    }
    for (const std::string& id : TaskIds) {
        // Count is true only for the serving that completes a task. The level is then told and the
        // window closes at once, so the remaining ids are not counted for this serving.
        if (_TaskManager::Count(id)) {
            if (auto* level = dynamic_cast<LevelTaskListener*>(_gameManager.get())) level->UpdateTaskCount();
            CloseWindow();
            return;
        }
    }
}

// A manager already assigned is kept. LevelTaskListener is not a Behaviour itself, so the found
// object is cast across to fit the reference, and StartTimerTask casts it back.
void _TimerTaskController::Start() {
    if (_gameManager) return;
    if (auto* level = dynamic_cast<Behaviour*>(engine::FindObjectOfType<LevelTaskListener>()))
        _gameManager = level;
}

void _TimerTaskController::Update() {
    if (!starttimer) return;
    // Adds the share of the window this frame used: 0.5 seconds of a 10 second window add 0.05.
    // totaltaskTime must be above 0.
    if (t < 1) t += Time::deltaTime / totaltaskTime;
    if (t >= 1) CloseWindow();
}

// Putting t back to 0 lets the next serving open a new window. Unfinished tasks return to 1, so
// counts do not carry over from one window to the next.
void _TimerTaskController::CloseWindow() {
    starttimer = false;
    t = 0;
    for (const std::string& id : TaskIds) _TaskManager::SetBack(id, 1);
}

// LoadDetails flushes the queue first, so without the clear the old counters would be written over
// the replaced file before it is read.
void _TaskManager::ReloadSaveFile() {
    queue_.Clear();  // queued records hold the old state
    LoadDetails();
}
