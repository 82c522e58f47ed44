#pragma once
// A customer: takes an order from the level list, shows it in its seat's bubble, walks in, is served item
// by item from the plates, decides the tip and leaves (dropping coins for what it was served).
#include <array>
#include <string>
#include <vector>

#include "data/game.h"
#include "kitchen/kitchen_behaviour.h"
#include "platform/audio/audio.h"
#include "platform/render/graphics.h"

namespace engine {
class Image;
class Animation;
class Animator;
class AudioSource;
}  // namespace engine
class _GameManager;
class _GamePlayTutorial;
class BurgerGameManager;
class _IngredientDetail;

class _CustomerOrderController : public KitchenBehaviour {
    TM_OBJECT(_CustomerOrderController, KitchenBehaviour)
    _CustomerOrderController() : KitchenBehaviour(&_gameManager, &tutorial) {}
    // Set by the spawner: the seat's bubble and bar, the seat's number, the level.
    Ref<GameObject> popUp;  // the seat's order bubble
    Ref<GameObject> bar;    // the seat's patience bar
    Ref<GameObject> cupcakePopup;
    int slotNo = 0;
    Ref<_GameManager> _gameManager;
    Ref<_GamePlayTutorial> tutorial;

    // The template's.
    int id = 0;                  // index of its template in the manager's CustomersPrefab
    Ref<GameObject> coinPrefab;  // coins left on the seat
    Ref<GameObject> tick;        // put on a served order
    float scale = 1;
    Vector3 position;  // y: the height at which it walks and sits
    Vector3 coinPosition;
    Ref<engine::AudioSource> MyHappySound;
    std::vector<engine::AudioClip> happySounds;
    float _tipMultiple = 0;
    float CONSTANT_CUSTOMER_PATIENCE = 35;
    bool isCelebrity = false, isSmelly = false;
    bool isSpecial = false;
    int UnlockAt = 0;
    int TutorialId = 0;
    engine::Sprite yellowbar, greenbar, redbar;
    Ref<engine::Animator> CharacterAnimator;
    bool FastFoodCostumer = false, BakeryCostumer = false, SportsCostumer = false;
    Ref<BurgerGameManager> _BGM;
    Ref<GameObject> grid;

    // Its visit.
    float CustomerPatience = 0;  // seconds
    bool isOnSeat = false;
    bool isleaving = false;
    bool nearleave = false;
    bool CupcakeActive = false;
    std::array<Ref<Transform>, 3> Orders;  // the bubble's order slots; none once served
    std::array<bool, 3> served{};
    int currentOrders = 0;
    int remainingOrders = 0;
    int cost = 0;  // coins it pays: products served plus the tip
    bool hasTip = false;
    bool angry = false, frustrate = false, happy = false, idle = true;
    int randomDirection = 0;  // 0 walks towards +x, 1 towards -x

    // Virtual operations, each restaurant's customer to override.
    virtual void go();                               // the spawner placed it on seat slotNo
    virtual void Give_Tips() {}                      // each restaurant's tip
    virtual void Check_ForSpecialCustomers(bool) {}  // the burger restaurant's specials

    // Whether a pending order matches the plate; with Toserve, serves the first that does.
    bool OrderMatch(const std::vector<Ref<_IngredientDetail>>& order, bool Toserve);
    void Leave();
    void closeOrder();
    void resetTrigger();
    void Leave_Walk_Animation();
    // Patience used (0 to 1) and the bar's fill; read by tests and the level end.
    float PatienceUsed() const { return t; }
    void SetPatienceUsed(float v) { t = v; }

    static void Describe(TypeBuilder<_CustomerOrderController>& t);

  protected:
    Ref<engine::Image> _patienceBar;
    float t = 0;             // patience used: 0 at arrival, 1 when exhausted
    float threshold = 0.7f;  // angry from here on
    float barAmount = 1;

    bool Flagged() const { return FastFoodCostumer || BakeryCostumer || SportsCostumer; }

    // The patience loop every restaurant runs each frame: the bar empties over CustomerPatience seconds,
    // the mood goes idle, frustrated (past half) and angry (past 0.7), the customer leaves when it runs
    // out (at once for a patience of 0 or less) and walks out when the level ends.
    enum class Mood { Idle, Frustrated, Angry };
    void PatienceLoop();
    // The restaurant's differences: another customer frustrates this one (the burger's smelly guest); this
    // one just turned frustrated; the bar's look and the animator's trigger for a mood.
    virtual bool FrustratedByOthers() const { return false; }
    virtual void OnFrustrated() {}
    virtual void ShowMood(Mood mood);  // the bar's sprite: greenbar, yellowbar, redbar
    virtual void MoodTrigger(Mood mood);
    // The bar tinted green, yellow or red instead of its sprite changed.
    void TintMood(Mood mood);
    // The tip by the level number: a share of the full bar, 25 (20 paid) on level 1, 15 on level 2, 10 on.
    void GiveLevelTableTip();
    void Trigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    virtual void Resetalltrigers() {}
    // The patience bar's fill, guarded for a customer without a bar.
    float BarFill() const;
    void AddBarFill(float d);
    void SetBarSprite(const engine::Sprite& s);
    // The leave routine (the walk-out included); started by Leave and by the level end.
    Routine LeaveRoutine();
    Coroutine leaveRoutine_{};

  private:
    Routine WalkIn();
    Ref<engine::Animation> xpAnim;
    float speed = 6;
    float moveOutSpeed = 6;
    float timeVarience = 0;
    Vector3 initialpos;
    int CloseOrderid = 0;
    bool Walk_TrigerSet = false;
};

// Moves the customer's sprites between sorting layers.
class LayerManager : public Behaviour {
    TM_OBJECT(LayerManager, Behaviour)
    Ref<Transform> root;
    std::string layerName = "Layer1";

    void Start() override;
    static void MoveToLayer(Transform* root, const std::string& layer);
    static void Describe(TypeBuilder<LayerManager>& t);
};

// Random idle animations, fired by animation events of the idle clip.
class _AnimatorController : public Behaviour {
    TM_OBJECT(_AnimatorController, Behaviour)
    int Number_of_idle_animation = 1;

    void SetTrigger();
    static void Describe(TypeBuilder<_AnimatorController>& t);
};
