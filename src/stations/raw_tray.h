#pragma once
// The box of raw food beside a stove: a tap puts one raw stove item on the first free slot. The tray also
// decides how many slots the stove has at its upgrade level. And the cutting board the gourmet stove feeds.
#include <string>
#include <vector>

#include "data/game.h"
#include "kitchen/kitchen_behaviour.h"
#include "platform/input/events.h"
#include "platform/render/graphics.h"

namespace engine {
class Text;
}

class _GameManager;
class _GamePlayTutorial;
class _IngredientDetail;
class HolderScript;
class OrderManager;

class _TapIngredientsRaw : public KitchenBehaviour,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
    TM_OBJECT(_TapIngredientsRaw, KitchenBehaviour)
    _TapIngredientsRaw() : KitchenBehaviour(&_gameManager, &tutorial) {}
    std::vector<Ref<OrderManager>> bins_For_prefabObj;
    std::vector<Ref<HolderScript>> otherbins_For_prefab;
    std::vector<Ref<Transform>> holders;  // stove slots; the first carries the stove's definition
    std::vector<Ref<GameObject>> locks;
    Ref<GameObject> HolderParent;
    Ref<GameObject> RefrenceObj;  // its definition's UnlockAt unlocks the tray
    bool haslockImg = false;
    std::vector<Ref<GameObject>> locksUpdated;  // used instead of `locks` under burn protection
    Ref<GameObject> Ingredient;                 // the raw stove item template
    Vector3 scale;                              // (0, 0, 0) means (1, 1, 1)
    Vector3 position;
    std::string pref;
    Ref<_GamePlayTutorial> tutorial;
    int tutorialCount = 0;
    Ref<_GameManager> _gameManager;
    bool tutorialchecked = false;
    int upgradeCount = 0;
    int n = 0;  // slots in use this level
    bool canTAp = false;
    bool tap = false;

    // ---- virtual operations ----
    void OnPointerDown(engine::PointerEventData& e) override;  // the tap
    void OnPointerUp(engine::PointerEventData& e) override;    // nothing
    void Start() override;
    void OnMouseDown() override {}
    virtual void MouseDownHoya();

    void TutorialOff() {}

    // The stove's definition (on the first slot), or null.
    _IngredientDetail* StoveDetail() const;

    static void Describe(TypeBuilder<_TapIngredientsRaw>& t);

  protected:
    bool Accepts() const;
    // Puts a copy of `Ingredient` on the first free slot in use (popping it when `pop`); the copy, or null
    // when all are taken.
    GameObject* PlaceOnFreeSlot(bool pop = true);
    // Switches the first `n` slots on and, with lock images, their locks off.
    void ShowSlots();
    void CompleteTutorialStep();
    void SetOwnCollider(bool on);
    Routine Pop(Ref<GameObject> item, Vector3 to);
};

// A cutting-board item: tapped a number of times set by the board's level, then served onto a plate.
class _CuttingBoard : public KitchenBehaviour {
    TM_OBJECT(_CuttingBoard, KitchenBehaviour)
    _CuttingBoard() : KitchenBehaviour(nullptr, &tutorial) {}
    int TapCount = 0;
    Ref<_IngredientDetail> RefIng;
    Ref<engine::Text> counter;
    Ref<GameObject> Counter;
    bool hasSprites = false;
    std::vector<engine::Sprite> stages;
    Ref<_IngredientDetail> IngredientObj;  // the finished product's template
    std::vector<Ref<OrderManager>> Holders;
    Vector3 pos;
    Vector3 objScale;  // (0, 0, 0) means (1, 1, 1)
    bool hasCompulsoryItem = false;
    Ref<_IngredientDetail> CompulsoryItem;
    std::string pref;
    Ref<_GamePlayTutorial> tutorial;
    int TutorialCount = 0;
    int _tapcount = 0;
    bool cantap = true;
    int s = 0;

    void Start() override;
    void OnMouseDown() override;

    static void Describe(TypeBuilder<_CuttingBoard>& t);
};

class _Container;

// The gourmet tray: it may serve one slot whose items refill a serving container, hand its items food
// warmers, and vanish after one use.
class GourmetSeasame : public _TapIngredientsRaw {
    TM_OBJECT(GourmetSeasame, _TapIngredientsRaw)
    bool disableImage = false;  // the tray hides itself after one item
    Ref<_Container> Container;
    bool ForContaner = false;  // one slot, whose items refill `Container`
    std::vector<Ref<HolderScript>> Foodwarmer;

    void Start() override;
    void MouseDownHoya() override;

    static void Describe(TypeBuilder<GourmetSeasame>& t);
};
