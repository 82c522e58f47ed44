#pragma once
// The station that starts a dish (the buns of a burger): a tap puts its ingredient onto the first plate
// that lacks it. It also decides how many plates the kitchen has at the plates' upgrade level.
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

class _TapIngredient : public KitchenBehaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler {
    TM_OBJECT(_TapIngredient, KitchenBehaviour)
    _TapIngredient() : KitchenBehaviour(&_gameManager, &tutorial) {}
    std::vector<Ref<GameObject>> holders;  // plates; the first carries the plates' definition
    std::vector<Ref<GameObject>> locks;
    std::vector<Ref<GameObject>> Ingredient;  // what one tap puts on a plate, in order
    std::vector<int> sortingOrder;            // per plate, with set_order
    std::vector<Vector3> position;            // per object of Ingredient
    Vector3 scale;                            // (0, 0, 0) means (1, 1, 1)
    std::vector<engine::Sprite> UpgradeImages;
    bool tutorialchecked = false;
    std::string pref;
    int TutorialID = 0;
    int TutorialCount = 0;
    bool canSendTutorialCall = false;
    bool HolderhasLockImages = false;
    bool dont_set_image = false;
    bool set_order = false;
    Ref<_GameManager> _gameManager;
    Ref<_GamePlayTutorial> tutorial;
    bool tap = false;
    int Holder_DishesUnlocked = 0;
    Ref<engine::SpriteRenderer> _myRenderer;

    // ---- virtual operations ----
    void OnPointerDown(engine::PointerEventData& e) override;  // nothing
    void OnPointerUp(engine::PointerEventData& e) override;    // the tap

    void Start() override;
    void OnMouseDown() override {}
    void MouseDownHoya();

    static void Describe(TypeBuilder<_TapIngredient>& t);

  protected:
    // The logging copy of the bakery writes a line per tap and per plate tried.
    bool verbose_ = false;

  private:
    Routine Pop(Ref<GameObject> plate);
};

// The bakery's copies: the same station.
class BakeryTapIngrident : public _TapIngredient {
    TM_OBJECT(BakeryTapIngrident, _TapIngredient)
    static void Describe(TypeBuilder<BakeryTapIngrident>&) {}
};
class BakyerTapIngrident : public _TapIngredient {
    TM_OBJECT(BakyerTapIngrident, _TapIngredient)
    BakyerTapIngrident() { verbose_ = true; }
    static void Describe(TypeBuilder<BakyerTapIngrident>&) {}
};
