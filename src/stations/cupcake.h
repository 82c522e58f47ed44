#pragma once
// Cupcake boosters: a tray laid out from the restaurant's stock when the level starts; a tapped cupcake
// flies to the first seated customer whose cupcake popup shows, adds its coins to what that customer pays
// and leaves the stock for good. The popup counts down the customer's wish.
#include <vector>

#include "data/game.h"
#include "kitchen/kitchen_behaviour.h"
#include "platform/input/events.h"
#include "platform/input/physics.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

class _GameManager;
class _GamePlayTutorial;
class _IngredientDetail;

// The tray of eight places.
class cupcakeManager : public KitchenBehaviour {
    TM_OBJECT(cupcakeManager, KitchenBehaviour)
    cupcakeManager() : KitchenBehaviour(&_gameManager) { SetWantsUpdate(false); }
    Ref<GameObject> Cupcake;     // the cupcake template
    Ref<GameObject> bottom_obj;  // hidden when the tray fills
    Ref<GameObject> tutorial;
    Vector3 scale;
    std::vector<Ref<GameObject>> holders;  // the places, in order
    Ref<_GameManager> _gameManager;
    int cupcakebag = 0;   // the stock when the tray filled
    int cupcaketray = 0;  // cupcakes laid out

    void Start() override;
    static void Describe(TypeBuilder<cupcakeManager>& t);
};

// The tray of six places.
class FLanManager : public KitchenBehaviour {
    TM_OBJECT(FLanManager, KitchenBehaviour)
    FLanManager() : KitchenBehaviour(&_gameManager) { SetWantsUpdate(false); }
    Ref<GameObject> Cupcake;
    Vector3 scale;
    std::vector<Ref<GameObject>> holders;
    Ref<_GameManager> _gameManager;
    int cupcakebag = 0;
    int cupcaketray = 0;

    void Start() override;
    static void Describe(TypeBuilder<FLanManager>& t);
};

// What a tappable cupcake is: its tap, its flight to a customer and its data step.
class CupcakeBooster : public KitchenBehaviour, public engine::IPointerDownHandler {
    TM_OBJECT(CupcakeBooster, KitchenBehaviour)
    CupcakeBooster() : KitchenBehaviour(&_gameManager, &tutorial) { SetWantsUpdate(false); }
    int sortingOrder = 0;
    bool beginDrag = false;  // a tap is being handled
    Vector3 initialpos;
    Ref<engine::SpriteRenderer> _myRenderer;
    Ref<_GameManager> _gameManager;
    Ref<_GamePlayTutorial> tutorial;

    // The data step: what serving the cupcake takes from the restaurant's stock.
    virtual void SetCupcakeData() {}

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void SetOrder();
    // Whether it has been sent to a customer.
    bool Sent() const { return sent_; }

    static void Describe(TypeBuilder<CupcakeBooster>& t);

  private:
    void FlyToCustomer();
    bool sent_ = false;  // a cupcake on its way takes no second tap
};

// A cupcake of the current restaurant's stock.
class _CupcakeScript : public CupcakeBooster {
    TM_OBJECT(_CupcakeScript, CupcakeBooster)
    engine::RaycastHit2D hit;
    void SetCupcakeData() override;
    static void Describe(TypeBuilder<_CupcakeScript>&) {}
};

// The bakery's cupcake: the same, since every cupcake lowers the stock of the restaurant it is served in.
class Cupcakes : public _CupcakeScript {
    TM_OBJECT(Cupcakes, _CupcakeScript)
    static void Describe(TypeBuilder<Cupcakes>&) {}
};

// A cupcake served without taking one from any stock.
class _CupcakeServingManager : public CupcakeBooster {
    TM_OBJECT(_CupcakeServingManager, CupcakeBooster)
    static void Describe(TypeBuilder<_CupcakeServingManager>&) {}
};

// The countdown of a customer's cupcake popup: when it runs out the popup goes and the wish with it.
class CupcakeScript : public KitchenBehaviour {
    TM_OBJECT(CupcakeScript, KitchenBehaviour)
    CupcakeScript() : KitchenBehaviour(nullptr, &tutorial) {}
    Ref<_IngredientDetail> ingredientPrefab;  // the cupcake: its Timer is the popup's seconds
    Ref<engine::Image> bar;
    float t = 0;
    float totalTime = 0;
    Ref<_GamePlayTutorial> tutorial;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    static void Describe(TypeBuilder<CupcakeScript>& t);
};
