#pragma once
// One restaurant's play statistics, stored as its element of "GamePlayData.dat".
#include <string>
#include <vector>

#include "data/game.h"
#include "data/save_file_owner.h"

class Timer;

class DataController : public Behaviour, public ISaveFileOwner {
    TM_OBJECT(DataController, Behaviour)
    DataController() { SetWantsUpdate(false); }
    static constexpr int kLevels = 40;

    int totalUpdates = 0;
    int NoOfTaskCompleted = 0;
    int count2 = 0;  // burger restaurant: burgers served
    int count3 = 0;  // burger restaurant: sausages served
    int count1 = 0;  // customers served
    int Total3Stars = 0;
    int Total2Stars = 0;
    int Total1Star = 0;
    int levelCount = 1;
    int CupcakeCount = 8;
    int UpgradeCost = 5000;
    int RequiredGems = 15;
    int PreviousDayEarning = 0;
    int UnlockAt = 0;
    int TipAmount = 0;
    int ExtraClient = 0;
    int TotalInteriorUpgradeCount = 0;
    float tiptime = 0;
    float waitingTime = 0;
    int totalCoinsUpgrade = 0;
    int coinsUpgraded = 0;
    int totalTimeDecrease = 0;
    int currentTimeDecreased = 0;
    std::string Filename = "GamePlayData.dat";
    std::string xmlFilePath;
    std::string ElementName;
    Ref<Timer> timer;
    std::vector<int> Levelstars = std::vector<int>(kLevels, 0);
    int NoOfInteriorDirtyITems = 0;

    void SaveDetails();
    void LoadDetails();
    // A won level of MyConstants::CurrentLevel (1 to 40) with 1 to 3 stars.
    void UpdateDetail(int stars);
    void TaskCountUpdate();
    void AddDailyAmount(int coins);
    void OnClickChest();
    void Reset();
    // Called on every statistics object of the hub when a city is picked.
    virtual void Check() {}

    void Awake() override;

    // The save file replaced from outside: queued writes are dropped and the file read again.

    std::string OwnedSaveFile() const override { return Filename; }

    void ReloadSaveFile() override;

    static void Describe(TypeBuilder<DataController>& t);

  protected:
    // Only the burger restaurant keeps its two serving counters in "City1Count2" and "City1Count3".
    virtual bool KeepsServingCounters() const { return false; }
    // Sets the element name and publishes the instance (each restaurant).
    virtual void Publish() {}
    void ShowOnlyIn(const char* world);
};

class FastFoodDataController : public DataController {
    TM_OBJECT(FastFoodDataController, DataController)
    static inline Ref<FastFoodDataController> _fastFoodDataController;
    void Check() override { ShowOnlyIn("City1"); }

  protected:
    bool KeepsServingCounters() const override { return true; }
    void Publish() override;
};

class SportsGameplayDataManager : public DataController {
    TM_OBJECT(SportsGameplayDataManager, DataController)
    static inline Ref<SportsGameplayDataManager> _sportsGameManager;
    void Check() override { ShowOnlyIn("City2"); }

  protected:
    void Publish() override;
};

class BakeryDataManager : public DataController {
    TM_OBJECT(BakeryDataManager, DataController)
    static inline Ref<BakeryDataManager> _BakeryDataController;
    void Check() override { ShowOnlyIn("City3"); }

  protected:
    void Publish() override;
};

class GourmetDataManager : public DataController {
    TM_OBJECT(GourmetDataManager, DataController)
    static inline Ref<GourmetDataManager> gourmetDataManager;

  protected:
    void Publish() override;
};
