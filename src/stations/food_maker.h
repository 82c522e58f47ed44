#pragma once
// The bakery's oven. It bakes whatever lies on its tray (its first child, a bakery tray): once the tray
// holds dough, the door closes, the light comes on and a green bar fills over the baking time; then the
// baked product joins the tray and the door opens. Left on the tray, the cake burns over the burning time
// (a red bar) and the burnt product joins it. Emptying the tray resets the oven for the next dough.
#include <vector>

#include "data/game.h"
#include "kitchen/bakery_order_manager.h"
#include "kitchen/kitchen_behaviour.h"
#include "platform/render/graphics.h"

namespace engine {
class Image;
class ParticleSystem;
}  // namespace engine

class _GamePlayTutorial;
class _IngredientDetail;

class _FoodMaker : public KitchenBehaviour, public BakeryOvenState {
    TM_OBJECT(_FoodMaker, KitchenBehaviour)
    _FoodMaker() : KitchenBehaviour(nullptr, &tutorial) {}

    Ref<GameObject> prefabObj;      // the baked product
    Ref<GameObject> burnprefabObj;  // the burnt product
    Ref<_GamePlayTutorial> tutorial;
    Ref<GameObject> Light;
    Ref<GameObject> door;
    std::vector<engine::Sprite> burnSprite;
    std::vector<engine::Sprite> dooropen, doorclose;  // by the oven's level
    bool startcooking = false;
    bool reset = false;  // the empty-tray reset is done
    bool isburn = false;
    bool isCooked = false;
    std::vector<float> NewtotalCookingTime;  // baking seconds by the oven's level
    bool UseNewTimings = false;
    float t = 0;
    float totalCookingTime = 15;
    float totalBurningTime = 10;
    float b = 0;
    Vector3 pos;
    Vector3 objPos;  // the product's place on the tray's spot
    Ref<engine::Image> _greenbar;
    Ref<engine::Image> redbar;
    Ref<GameObject> Timer;  // the bars' display
    int RequiredUpgrade = 0;
    bool UseBurnSize = false;
    Ref<engine::ParticleSystem> SmokeParticals;
    Ref<engine::ParticleSystem> BurnParticals;

    bool UsesBurnSize() const override { return UseBurnSize; }
    bool BatchBurnt() const override { return isburn; }

    void Start() override;
    void Update() override;
    Routine cooking();

    // The tray in the oven (its first child), or null.
    BakeryOrderManager* Tray() const;

    static void Describe(TypeBuilder<_FoodMaker>& t);

  private:
    int Level() const;
    void ResetOven();
    void StartBatch();
    // Puts a copy of `product` on the tray's spot, drawn inside the oven's mask, and adds it to the tray.
    void PlaceProduct(GameObject* product, Vector3 scale);
    void SetTrayCollider(bool on);
    void SetDoor(std::vector<engine::Sprite>& looks, const char* field);
    int upgradeCount = 0;
    bool setpos = false;
    Coroutine routine_{};
};

// The older oven: bakes the first item placed in it in a level, in fixed times, and shows nothing.
class FoodMaker : public KitchenBehaviour {
    TM_OBJECT(FoodMaker, KitchenBehaviour)
    FoodMaker() : KitchenBehaviour(nullptr, nullptr) {}
    Ref<GameObject> prefabObj;
    std::vector<engine::Sprite> burnSprite;
    bool startcooking = false;
    bool isburn = false;
    bool isCooked = false;
    float t = 0, totalCookingTime = 15, totalBurningTime = 10, b = 0;
    int upgradeCount = 0;
    Vector3 pos;

    void Start() override;
    void Update() override;
    static void Describe(TypeBuilder<FoodMaker>& t);
};
