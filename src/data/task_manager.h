#pragma once
// The current restaurant's tasks: rows of a popup, counters raised by id, claims, and record saves to
// "Task.dat" spaced by a save queue.
#include <map>
#include <string>
#include <vector>

#include "data/game.h"
#include "data/save_file_owner.h"
#include "platform/store/savedoc.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

class TAskFilling;

// One row of the task popup.
class _TaskDetail : public Behaviour {
    TM_OBJECT(_TaskDetail, Behaviour)
    _TaskDetail() { SetWantsUpdate(false); }
    bool Completed = false;
    bool isUnlock = false;
    bool hasclaimed = false;
    std::string detail;    // localization key of the task's text
    std::string hintText;  // localization key of the hint
    std::string id;
    Ref<engine::Image> Tick;
    Ref<engine::Image> bg;
    Ref<engine::Image> book;
    int xpearned = 0;
    int coinsearned = 0;
    Ref<engine::Text> task;
    Ref<engine::Text> xp;
    Ref<engine::Text> coins;
    int TotalReqCount = 0;
    int curentcount = 0;
    Ref<GameObject> ClaimBtn;

    const std::string& Detail() const { return detail; }
    void SetDetail(const std::string& key);  // also shows the localized text
    int xpEarned() const { return xpearned; }
    void SetxpEarned(int v);
    int coinsEarned() const { return coinsearned; }
    void SetcoinsEarned(int v);

    // The look of a claimable row (true) or an open one (false).
    void ShowClaimable(bool claimable, const engine::Sprite& background, const engine::Sprite& bookSprite);

    static void Describe(TypeBuilder<_TaskDetail>& t);
};

class _TaskManager : public Behaviour, public ISaveFileOwner {
    TM_OBJECT(_TaskManager, Behaviour)
    _TaskManager();

    std::map<std::string, Ref<_TaskDetail>> task;
    std::string Filename = "Task.dat";
    Ref<GameObject> TaskPopup;
    Ref<GameObject> contents;
    Ref<GameObject> hintpopup;
    Ref<engine::Text> hintText;
    Ref<engine::Text> Task;  // the popup's title
    Ref<TAskFilling> fill;
    int nooftasktobeclaimed = 0;
    engine::Sprite bgimg, taskbookimg;
    engine::Sprite graybg, graytaskbook;
    int currentTasks = 0;
    Ref<GameObject> NotClaimedText;

    static inline Ref<_TaskManager> _taskManager;
    static constexpr float kSaveDelay = 1.0f;

    // True for an id the current restaurant does not list or a completed task: callers then skip it.
    bool CheckStatus(const std::string& id, const std::string& label = "");
    // +1; completes at equality with the total. True when this call completed the task.
    bool IncreaseTaskCount(const std::string& id, const std::string& label = "");
    // +count; completes when the total is reached or passed.
    bool IncreaseTaskCountByAmount(const std::string& id, const std::string& label, int count);
    void reset(const std::string& id, int counter);
    // The published list's count of a task by one, skipped when it is complete or not listed; false while
    // no list is published. True when this call completed the task.
    static bool Count(const std::string& id);
    // The same by AMOUNT.
    static bool CountBy(const std::string& id, int amount);
    // The published list's reset of an unfinished task's counter.
    static void SetBack(const std::string& id, int counter);
    // The progress reset: the file is rebuilt and the rows reloaded from it.
    void reset();
    void LoadDetails();
    void OnClickClaim(const std::string& unused);
    // Claims a row (the claim button's work, for callers that know the row).
    void Claim(_TaskDetail* row);
    void OnClick();
    void OnClickCross();
    void onclickcross(GameObject* target);
    void OnclickHint();
    void reloadText();
    void SetSize(int n);
    void CheckInQueue() { queue_.CheckInQueue(); }
    // Writes every waiting record now.
    void FlushSaves() { queue_.Flush(); }

    int NoOfTaskToBeClaimed() const { return nooftasktobeclaimed; }
    void SetNoOfTaskToBeClaimed(int n);
    bool locked() const { return queue_.Busy(); }
    const std::vector<std::string>& readyqueue() const { return queue_.Pending(); }
    // The city whose rows are in memory (the one record saves go to).
    const std::string& loadedWorld() const { return loadedWorld_; }

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The save file replaced from outside: queued writes are dropped and the file read again.

    std::string OwnedSaveFile() const override { return Filename; }

    void ReloadSaveFile() override;

    static void Describe(TypeBuilder<_TaskManager>& t);

  private:
    _TaskDetail* Row(const std::string& id) const;
    void Complete(_TaskDetail* row);
    void Savetask(const std::string& id);
    void WriteRecord(const std::string& id);
    engine::SaveQueue queue_;
    std::string loadedWorld_;
};

// What the level's manager does when a task of the level completes; the level manager implements it (the
// task list sits below the kitchen and cannot name it).
class LevelTaskListener {
  public:
    virtual ~LevelTaskListener() = default;
    virtual void UpdateTaskCount() = 0;
};

// Tasks to finish within a time window during a level, started by the first serving.
class _TimerTaskController : public Behaviour {
    TM_OBJECT(_TimerTaskController, Behaviour)
    std::vector<std::string> TaskIds;
    float totaltaskTime = 10;
    bool starttimer = false;
    float t = 0;                  // part of the window used, 0 to 1
    Ref<Behaviour> _gameManager;  // the level's manager (a LevelTaskListener), found when its scene starts

    // At each serving.
    void StartTimerTask();
    void Start() override;
    void Update() override;

    static void Describe(TypeBuilder<_TimerTaskController>& t);

  private:
    void CloseWindow();
};
