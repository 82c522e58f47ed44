#pragma once
// Coins, gems, experience points and the experience level, kept in "Currency.dat" and the key "TotalXp".
#include <string>
#include <vector>

#include "data/game.h"
#include "data/save_file_owner.h"
#include "platform/core/event.h"

class SelectionFilesController;

// The rewards a level-up popup shows for one level (display only: the credited amounts follow the rule).
struct ExperienceDetail {
    TM_RECORD(ExperienceDetail)
    int RewardedCoins = 0;
    int RewardedGems = 0;
    static void Describe(TypeBuilder<ExperienceDetail>& t);
};

class CurrencyController : public Behaviour, public ISaveFileOwner {
    TM_OBJECT(CurrencyController, Behaviour)
    CurrencyController() { SetWantsUpdate(false); }
    int totalcurrency = 0;
    int totalgems = 0;
    int CurrentExperienceLevel = 0;
    int TargetExperienceLevel = kStartTarget;
    std::vector<ExperienceDetail> ExperienceLevel;
    int totalxp = 0;
    Ref<SelectionFilesController> _selectionfilecontroller;
    std::string Filename = "Currency.dat";

    static inline Ref<CurrencyController> _currencyController;
    // Raised when the screen that shows the balances must read them again: a level reached in a city's
    // store, a task claimed there or in the hub. The store screen and the hub listen.
    static inline engine::Event<> FiguresChanged;

    static constexpr int kStartTarget = 50;
    // Far beyond any real player, and low enough that every reward and target of a level stays an int.
    static constexpr int kMaxExperienceLevel = 9999;

    // The coins and gems a level-up from LEVEL pays, and the points it adds to the next target.
    static int LevelUpCoins(int level) { return 50 * level; }
    static int LevelUpGems(int level) { return level > 19 ? 6 : level / 5 + 3; }
    static int TargetStep(int level) { return 25 * level; }

    void UpdateCurrency(int coins);
    void UpdateGems(int gems);
    void Updatexp(int xp);
    // A claim: the points first (any level-up coins come before the claim's own), then the coins.
    void UpdateCoinxP(int coins, int xp);
    // Callers test the balance; spent gems count towards achievement 11.
    void SpendGems(int gems);
    void SaveDetails();
    void LoadDetails();
    // The progress reset.
    void Reset();

    int Totalxp() const { return totalxp; }
    // The level-up rule: at most one level per setting.
    void SetTotalxp(int value);
    int TotalCurrency() const { return totalcurrency; }
    void SetTotalCurrency(int v) { totalcurrency = v; }
    int TotalGems() const { return totalgems; }
    void SetTotalGems(int v) { totalgems = v; }

    // The popup entry for a level, or null past the table.
    const ExperienceDetail* RewardFor(int level) const;

    void Awake() override;

    // The save file replaced from outside: queued writes are dropped and the file read again.

    std::string OwnedSaveFile() const override { return Filename; }

    void ReloadSaveFile() override;

    static void Describe(TypeBuilder<CurrencyController>& t);

  private:
    void LevelUP();
    std::string filePath() const;
};
