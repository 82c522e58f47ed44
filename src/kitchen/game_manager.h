#pragma once
// The level manager: seats, the customer pool and spawning, the level's coins and stars, the level end and
// its rewards. One restaurant subclass per level scene overrides the virtual operations.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/game.h"
#include "data/task_manager.h"
#include "kitchen/kitchen_behaviour.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/graphics.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "services/ads_manager.h"

class _CustomerOrderController;
class _GamePlayTutorial;
class customerOrderArray;
class DataController;
class AchivementTimerTaskController;
struct LevelDetail;

class _GameManager : public KitchenBehaviour, public LevelTaskListener, public IRewardedVideoListener {
    TM_OBJECT(_GameManager, KitchenBehaviour)
    _GameManager() : KitchenBehaviour(nullptr, &tutorial) {}

    // Seats, the customer pool and the level's counts.
    std::vector<Ref<Transform>> Holders;  // the seats, each with a HolderScript
    std::vector<Ref<GameObject>> popups;  // per seat: the order bubble
    std::vector<Ref<GameObject>> bars;    // per seat: the patience bar
    std::vector<Ref<GameObject>> orderticks;
    std::vector<bool> slots;
    std::vector<Ref<GameObject>> CustomersPrefab;
    std::vector<Ref<GameObject>> SpecialCustomers;
    std::vector<Ref<GameObject>> customers;                      // the spawn pool
    std::vector<Ref<_CustomerOrderController>> Activecustomers;  // seated, in order of arrival
    bool cancreatecustomer = true;
    bool isLastCustomer = false;
    int noOfCustomer = 0;
    int customerLeft = 0;
    int customerServed = 0;
    int customerLeave = 0;
    int TargetCoins = 0;
    float tip = 0;
    bool EndGame = false;
    bool hasburn = false;
    bool CelebrityOn = false, SmellyOn = false;
    bool star1got = false, star2got = false, star3got = false;
    int thirdStarPos = 0;
    Vector3 coinPosition;
    Ref<customerOrderArray> levelInfo;
    Ref<_GamePlayTutorial> tutorial;
    Ref<AchivementTimerTaskController> CustomerFastServingTimer;

    // The kitchen and the top bar.
    Ref<GameObject> CoinPop;
    Ref<GameObject> dustbin;
    engine::Sprite dustbinOpen, dusbinclose;
    Ref<engine::Text> bintext;
    Ref<GameObject> coinspos, coinsprefab, coinsParticle;
    Ref<GameObject> star1, star2, star3;
    Ref<GameObject> TickPartical;
    Ref<engine::Image> totalcoinsbar;
    Ref<engine::Image> totalxpbar;
    Ref<engine::Text> totalXpText, CurrentLevelxp, Targetxp;
    Ref<engine::Text> totalCoinsText;
    Ref<engine::Text> currentLevel;
    Ref<engine::Text> totalCustomer;
    Ref<GameObject> startPopUp;
    Ref<engine::Text> targetCoinsTextPop;
    std::vector<Ref<GameObject>> SpTutorial;  // per special customer: its explanation panel
    Ref<GameObject> taskTutorial;

    // The result and level-up popups.
    Ref<GameObject> trans;
    Ref<GameObject> WonPopup;
    Ref<engine::Animator> PopUpAnimator;
    Ref<GameObject> BigStar1, BigStar2, BigStar3;
    Ref<GameObject> starBand1, starBand2, starBand3;
    Ref<GameObject> confetti;
    Ref<engine::AudioSource> FireWorkSound;
    Ref<engine::Text> levelstatus;
    Ref<engine::Text> levelcomplete_earningText, levelComplete_tips, levelComplete_bonus,
        levelComplete_customerserved, levelComplete_customerlost, levelComplete_earnedNow;
    Ref<engine::Text> levelComplete_currentBalance;
    Ref<engine::Button> nextbtn, restartbtn, achivemnt_button_winPopUp;
    Ref<GameObject> achivementBtn;
    Ref<GameObject> coins2xButton, coins2xButton_Parent;
    Ref<GameObject> levelupPopup;
    Ref<engine::Text> LevelupCoins, experience_No, LevelupGem;
    Ref<GameObject> loading;

    // ---- virtual operations, each restaurant's to override ----
    // The doubled coins of a won level, after a rewarded video watched to its end.
    void RewardedVideoComplete() override;
    virtual void OnVisibleDirtyItems(int id);

  protected:
    virtual void StartGame();

  public:
    virtual void OnWinExtraWork();
    virtual void UpdateCupcake();
    virtual int GetCupcakeCount();
    void UpdateTaskCount() override;
    virtual void NextButtonClick();

    // ---- the level (game_manager.cpp) ----
    // The scene's level list, or null.
    customerOrderArray* LevelList() const;
    // The current level's record, or null with a log line.
    const LevelDetail* CurrentLevelDetail() const;
    int LevelNo() const { return levelno; }
    int AchivementNo() const { return Achivement_No; }

    // ---- seats and spawning (game_manager_spawn.cpp) ----
    void startNorMalGame();
    void AddCustomer();
    int AvailableSlots() const;
    bool NormalGameplay() const { return normalGameplay; }
    bool SpecialCustomerCame() const { return SpecialCustomerDone; }

    // ---- coins, stars and the bin (game_manager_coins.cpp) ----
    int TotalCoin() const { return totalcoins; }
    void SetTotalCoin(int value);
    void playcoinbarAnim(int coins);
    void bindetuction(int amount);
    void UpdateXp(int xp);
    void AfterCustomerServed();
    // min(total / target, 1.5); 0 with a log line for a target of 0.
    static float BarScale(int total, int target);

    // ---- level end, result and rewards (game_manager_end.cpp) ----
    void TimeUP();
    Routine End();
    Routine starsAnim();
    void GameEnd();
    Routine LevelCompleteValuesCounters();
    Routine LevelCompleteValuesCounters_again();
    Routine textcounter(int start, int count, Ref<engine::Text> text, bool end,
                        std::function<void(bool)> completedBool, bool fast);
    void AfterWinAnimation_ButtonsTrue();
    void CLoseWinAnimator();
    void OnClickOk_LevelUPPopup();
    void OnClick_Coin2X();
    void Coin2X();
    void ResumeClicked();
    void PlayGpSoundAgain();
    void CloseTutorial(GameObject* toClose);
    // The win was decided (the doubled reward is offered only then).
    bool Won() const { return decided_ && won_; }
    bool Decided() const { return decided_; }
    bool Doubled() const { return doubled_; }
    // First-win bonus test: level 1 or a multiple of 5, and the city's newest open level.
    static bool BonusLevel(int level, int openLevels);

    static void Describe(TypeBuilder<_GameManager>& t);

  protected:
    int levelno = 0;        // the experience level when the level began
    int Achivement_No = 0;  // achievements waiting to be claimed when the level began

    // The shared set-up of a level scene: `title` for `currentLevel`, `startEvent` for analytics.
    void SetUpLevel(const std::string& title, const std::string& startEvent);
    // Moves the star marks' holders to 100, 150 and 125 per cent of the bar.
    void PlaceStarMarks();
    // Shared part of StartGame before the spawn pace is chosen.
    void BeginLevel();
    // StartGame of a restaurant: the shared start, then "AddCustomer" repeating at `interval` (the
    // restaurant's pace for `LevelDifficulty()`), or one customer at once during a tutorial phase of
    // `levelTutorial`; the banner hidden and the start events sent.
    void StartRestaurantLevel(float interval, _GamePlayTutorial* levelTutorial);
    int LevelDifficulty() const;
    void SendStartEvents();
    int StarsEarned() const { return star3got ? 3 : star2got ? 2 : 1; }
    // A restaurant's statistics behind its routed slots: `published`, read from the save at its first use
    // in the level (the cupcake tray asks for the stock before the manager starts); null, logged, without.
    template <class Stats>
    Stats* RestaurantStats(Stats* published) {
        if (!published) {
            engine::LogWarn(path() + ": no statistics of this restaurant in the scene");
            return nullptr;
        }
        if (!restaurantStatsLoaded_) {
            published->LoadDetails();
            restaurantStatsLoaded_ = true;
        }
        return published;
    }
    // Slots 8 and 9 on those statistics: one cupcake less, saved; the stock (0 without statistics).
    static void SpendCupcake(DataController* stats);
    static int CupcakeStock(const DataController* stats);

  private:
    bool restaurantStatsLoaded_ = false;
    Routine CreateCustomer();
    GameObject* PickTemplate(bool& special);
    void destroycoins();
    void changeimage();
    void LightStar(GameObject* star);
    void TakeBackStar(Ref<GameObject>& star, bool& got, Ref<GameObject>& big);
    void SetButtonsUsable(bool usable);
    void ShowCustomerLeft();
    bool BonusHolds() const;
    int BonusAmount() const;
    std::string Localized(const std::string& key, engine::Text* field) const;

    int totalcoins = 0;
    bool normalGameplay = false;
    bool SpecialCustomerDone = false;
    bool PlayCounterSound = false;
    bool decided_ = false;
    bool won_ = false;
    bool doubled_ = false;
    bool levelUpShown_ = false;
    int bonusBanked_ = -1;  // the first-win bonus banked by this level's win; -1 for none
};
