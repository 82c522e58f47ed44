#pragma once
// Toppings put one item on the first plate that is ready for it: the plate must lack the item, hold what
// the topping needs and none of what excludes it. A serving container is a topping with a stock of
// servings, refilled to its capacity by a boiler.
#include <string>
#include <vector>

#include "data/game.h"
#include "kitchen/kitchen_behaviour.h"
#include "platform/input/events.h"
#include "platform/render/graphics.h"

namespace engine {
class SpriteRenderer;
}

class _GameManager;
class _GamePlayTutorial;
class _IngredientDetail;
class OrderManager;

class _Topping : public KitchenBehaviour,
                 public engine::IPointerUpHandler,
                 public engine::IPointerDownHandler {
    TM_OBJECT(_Topping, KitchenBehaviour)
    _Topping() : KitchenBehaviour(&_gameManager, &tutorial) {}

    bool ontap = false;   // a tap is being handled
    bool endtap = false;  // while set, taps are refused; each drop clears it
    Vector3 initialpos;
    Ref<_GameManager> _gameManager;
    Vector3 scale;
    bool scaled = false;
    Ref<GameObject> scaledObj;
    int upgradeCount = 0;
    std::vector<Ref<OrderManager>> bin;  // plates, in order of preference
    Vector3 pos;                         // the item's place on the plate
    Vector3 scaleObj;                    // (0, 0, 0) means (1, 1, 1)
    Ref<GameObject> prefabObj;           // the item a tap places
    std::string Pref;
    int tutorialId = 0;
    int TutorialCount = 0;
    Ref<_GamePlayTutorial> tutorial;
    bool CanSendTutorialCall = false;
    // The plate rules.
    bool hasCompulsaryItem = false;    // needs compulsaryItem
    bool hasCompulsaryItem_2 = false;  // needs compulsaryItem and compulsaryItem_2
    bool This_Is_Has_Careem = false;   // needs compulsaryItem and one of the three cream items
    bool hasEnemyItem = false;         // refuses a plate with EnemyItem (list drop: any of EnemyItems)
    bool BakeryCakesEnemy = false;     // the rule drop also refuses any of EnemyItems
    bool MORE_THAN_ONE_ENEMY = false;  // taps use the list drop
    bool dontChangeParent = false;     // the station art keeps its sprite
    std::vector<Ref<_IngredientDetail>> EnemyItems;
    Ref<_IngredientDetail> compulsaryItem, compulsaryItem_2;
    Ref<_IngredientDetail> CareemOne, CareemTwo, CareemThree;
    Ref<_IngredientDetail> EnemyItem;
    std::vector<engine::Sprite> UpgradeImages;  // the station art per level of the item
    bool Find_TweenPlayer_parent = false;

    // ---- virtual operations ----
    void OnPointerUp(engine::PointerEventData& e) override;    // nothing
    void OnPointerDown(engine::PointerEventData& e) override;  // the tap
    void OnMouseDown() override {}
    // The rule drop: 1 when an item was placed.
    virtual int OnMouseUpp();
    // The list drop (with MORE_THAN_ONE_ENEMY): 1 when an item was placed.
    virtual int OnMouseUpp_NEW();

    void Start() override;
    void MousedownHoya();

    // The definition of the item a tap places, or null.
    _IngredientDetail* Item() const;
    // Whether the rule drop (or, with `listRules`, the list drop) would refuse this plate.
    bool Refuses(const OrderManager& plate, bool listRules) const;

    static void Describe(TypeBuilder<_Topping>& t);

  protected:
    // The start of every topping but FruitToppings.
    void StartTopping(bool setParentSprite);
    // A topping with no start of its own finds its level and tutorial, and its place, at its first tap.
    void LinkAtFirstUse();
    // Places the item on the first plate the rules allow; true when it did.
    bool Drop(bool listRules);
    bool started_ = false;
};

// A topping without a start: no unlock rule, tutorial or station art; its first tap links it to the level.
class FruitToppings : public _Topping {
    TM_OBJECT(FruitToppings, _Topping)
    void Start() override {}
    static void Describe(TypeBuilder<FruitToppings>&) {}
};

// A topping with a stock: every item placed uses a serving; at 0 it takes no taps until refilled.
class _Container : public _Topping {
    TM_OBJECT(_Container, _Topping)
    int Capacity = 0;        // servings when full
    int CurrentStorage = 0;  // servings left
    Ref<engine::SpriteRenderer> Noodles;
    std::vector<engine::Sprite> stages;  // the content for 1, 2, ... servings
    Ref<_IngredientDetail> RefIng;       // the container's own definition: Dishes is its capacity

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnMouseDown() override;
    int OnMouseUpp() override;
    int OnMouseUpp_NEW() override;
    void Start() override;
    // Refills to capacity; false when already full.
    bool Add();

    static void Describe(TypeBuilder<_Container>& t);

  private:
    void ContainerTap();
    int UseServing(int placed);
    void ShowStock();
    int tappedFrame_ = -1;  // a press reaches both tap handlers: one tap a frame
};

// Refills its container: a tap starts it, a bar fills over the boiler's time, then it fills the container
// and goes.
class _Boiler : public KitchenBehaviour {
    TM_OBJECT(_Boiler, KitchenBehaviour)
    _Boiler() : KitchenBehaviour(&_gameManager, &tutorial) {}

    Ref<_Container> Container;
    Ref<_GameManager> _gameManager;
    Ref<_GamePlayTutorial> tutorial;
    std::string Pref;
    int tutorialCount = 0;
    Ref<GameObject> timer;     // the bar's display
    Ref<GameObject> greenBar;  // carries the bar's image

    virtual void StartCookingFunctionality() {}

    void Start() override;
    void OnMouseDown() override;
    bool IsBoiling() const { return _isCooking; }

    static void Describe(TypeBuilder<_Boiler>& t);

  private:
    Routine Boil();
    bool _isCooking = false;
    int totalCookingTime = 0;
};
