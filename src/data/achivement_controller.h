#pragma once
// Game-wide achievements 1 to 29: rows of a persistent popup, counters raised by id, a banner at each
// completion, claims, and record saves to "Achivements.dat" spaced by a save queue.
#include <map>
#include <string>
#include <vector>

#include "data/game.h"
#include "data/save_file_owner.h"
#include "platform/store/savedoc.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

class AchivementDetail : public Behaviour {
    TM_OBJECT(AchivementDetail, Behaviour)
    AchivementDetail() { SetWantsUpdate(false); }
    int id = 0;
    std::string detail;  // the name shown in the banner
    bool completed = false;
    bool hasclaimed = false;
    int totalcount = 1;
    int currentcount = 0;
    Ref<engine::Image> bg;
    Ref<engine::Image> pizza;
    int coinsearned = 0;
    int xpearned = 0;
    Ref<engine::Text> DetailText;
    Ref<engine::Text> CurrentCountText;
    Ref<engine::Text> coinsText;
    Ref<engine::Text> XpText;
    Ref<engine::Text> rewardText;
    Ref<engine::Text> hintText;
    Ref<engine::Image> greenbar;
    Ref<engine::Button> claimBTn;
    Ref<GameObject> bar;
    Ref<GameObject> tick;

    int CurrentCount() const { return currentcount; }
    void SetCurrentCount(int v);  // also the "n / total" text and the progress bar
    bool HasClaimed() const { return hasclaimed; }
    void SetHasClaimed(bool v);
    bool Completed() const { return completed; }
    void SetCompleted(bool v) { completed = v; }
    int TotalCount() const { return totalcount; }
    void SetTotalCount(int v);
    int CoinsEarned() const { return coinsearned; }
    void SetCoinsEarned(int v);
    int XpEarned() const { return xpearned; }
    void SetXpEarned(int v);
    const std::string& Detail() const { return detail; }
    void SetDetail(const std::string& v);

    // The localized texts: "AchivementDetail" and "AchivementHint" followed by the id, and the rewards.
    void reloadText();
    void Start() override;

    static void Describe(TypeBuilder<AchivementDetail>& t);
};

class AchivementController : public Behaviour, public ISaveFileOwner {
    TM_OBJECT(AchivementController, Behaviour)
    AchivementController();

    static constexpr float kSaveDelay = 0.4f;
    static inline const Color kRewardColor{1.0f, 0.8784314f, 0.42745098f, 1.0f};
    static inline const std::string kBannerPrefix = "ACHIVEMENT UNLOCKED: ";

    std::map<int, Ref<AchivementDetail>> achivement;
    std::string Filename = "Achivements.dat";
    Ref<GameObject> TaskPopup;
    Ref<GameObject> contents;
    Ref<GameObject> topbar;
    Ref<GameObject> topbarParent;
    engine::Sprite pizzasp, bgsp;
    Ref<GameObject> canvas;
    int nooftasktobeclaimed = 0;
    std::string xmlFilePath;
    Ref<GameObject> NotClaimedText;
    Ref<engine::Text> header;
    Ref<engine::Text> back;

    static inline Ref<AchivementController> _achivementController;

    bool CheckStatus(int id, const std::string& label = "");
    bool IncreaseTaskCount(int id, const std::string& label = "");
    bool IncreaseTaskCountByGivenAmount(int id, const std::string& label, int count);
    void reset(int id, int counter);
    // The published controller's counts: by one, by `amount`, or set back to `counter`, each skipped when
    // the achievement is complete or not listed, and nothing while no controller is published. True when
    // the call completed the achievement.
    static bool Count(int id);
    static bool CountBy(int id, int amount);
    static void SetBack(int id, int counter);
    // The progress reset (after the file was emptied): rows back to their start, queue cleared, reloaded.
    void reset();
    void LoadDetails();
    void OnClickClaim(int unused);
    void Claim(AchivementDetail* row);
    void OnClick();
    void OnClickCross();
    void reloadText();
    void DestroyAchivements();
    void CheckInQueue() { queue_.CheckInQueue(); }
    void FlushSaves() { queue_.Flush(); }

    int NoOfTaskToBeClaimed() const { return nooftasktobeclaimed; }
    void SetNoOfTaskToBeClaimed(int n);
    bool locked() const { return queue_.Busy(); }
    const std::vector<std::string>& readyqueue() const { return queue_.Pending(); }

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The save file replaced from outside: queued writes are dropped and the file read again.

    std::string OwnedSaveFile() const override { return Filename; }

    void ReloadSaveFile() override;

    static void Describe(TypeBuilder<AchivementController>& t);

  private:
    AchivementDetail* Row(int id) const;
    void Complete(AchivementDetail* row);
    void ShowBanner(const AchivementDetail* row);
    void ShowLoaded(AchivementDetail* row);
    void Savetask(int id);
    void WriteRecord(const std::string& id);
    void WriteWholeFile();
    std::vector<AchivementDetail*> Rows();
    engine::SaveQueue queue_;
    // The rows in scene order and their first look, kept so a reload matches records as the first load did.
    struct RowLook {
        engine::Sprite bg, pizza;
        Color reward;
    };
    std::vector<Ref<AchivementDetail>> rows_;
    std::vector<RowLook> looks_;
};

// Achievements to finish within a time window during a level (the fast chef).
class AchivementTimerTaskController : public Behaviour {
    TM_OBJECT(AchivementTimerTaskController, Behaviour)
    std::vector<int> TaskIds;
    float totaltaskTime = 20;
    bool starttimer = false;
    float t = 0;

    // At each served customer.
    void StartTimerAchivement();
    void Update() override;

    static void Describe(TypeBuilder<AchivementTimerTaskController>& t);

  private:
    void CloseWindow();
};
