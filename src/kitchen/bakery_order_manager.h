#pragma once
// The bakery's holder, in three roles set by the scene data: a counter tray on which a cake is put
// together, the tray inside an oven (`isOven`), and a plate on which a baked cake waits to be served. A
// press on a filled tray first tries to serve it; when no customer takes it, the tray hands its items to
// the first free holder of its `bins`: a counter tray's cake goes into a free oven, an oven's cake onto a
// free plate.
//
// Each holder's first child is its carrier: the items are its children and its sprite shows the batter.
// Every holder keeps its own carrier: a hand-over moves the items (and the carrier's look) into the
// receiver's carrier, so the giver is ready for the next batter at once.
#include <vector>

#include "kitchen/order_manager.h"
#include "platform/render/graphics.h"

class BakeryGameManager;

// What a bakery tray asks of the oven above it (the oven implements it in the stations).
class BakeryOvenState {
  public:
    virtual ~BakeryOvenState() = default;
    // The oven's burnt product takes the tray's burnt size on a plate, and this batch burnt.
    virtual bool UsesBurnSize() const = 0;
    virtual bool BatchBurnt() const = 0;
};

class BakeryOrderManager : public OrderManager {
    TM_OBJECT(BakeryOrderManager, OrderManager)
    std::vector<Ref<OrderManager>> bins;  // the holders this one hands its items to
    Vector3 pos;                          // the carrier's place under a receiver
    Vector3 CakeSizeInOven, CakeCookedSizeInOven, CakeSizeInPlate, CakeSizeInPlate_IfBurned;
    bool isOven = false;
    bool iscake = false;
    bool isCooked = false;
    std::vector<engine::Sprite> uncookedV, uncookedC, uncookedL;  // by the cake tin's upgrade level
    std::vector<engine::Sprite> cookedV, cookedC, cookedL;
    Ref<_IngredientDetail> OvenObj;  // the item that marks a baked cake
    Ref<BakeryGameManager> _bakerygameManager;
    Ref<GameObject> Ingredient;
    bool BakeryNewProcess = false;  // open as many bins as the first bin's item has dishes
    bool HolderhasLockImages = false;
    std::vector<Ref<GameObject>> lockobjects;
    bool setBurnCakeSizeInOven = false;
    int Holder_DishesUnlocked = 0;

    // The batters and the item whose upgrade level picks their look in the tin.
    static constexpr int kVanillaBatter = 8, kChocolateBatter = 10, kLemonBatter = 13, kCakeTin = 7;
    // The second tap of a double tap must come within 0.3 s.
    static constexpr float kTapReset = 0.7f;

    void OnMouseUpp() override;
    void GotoBin() override;
    void Fly() override;
    void EmptyList() override;
    void OnServingExtraWork() override {}
    void FlyOnServe(int id) override;
    void AddIngredient(_IngredientDetail* ingredient) override;

    // The oven's baking ended: the batter shows again, in its baked size.
    void cooked();
    void UnlockCakePostions();

    // The carrier of the items (the first child); null when the scene gave the holder none.
    Transform* Carrier() const;

    void Start() override;
    void Update() override;  // the double-tap check

    static void Describe(TypeBuilder<BakeryOrderManager>& t);

  private:
    // Moves every item to `to` (the hand-over of a press); false when there is no free receiver.
    bool HandOver();
    OrderManager* FreeBin() const;
    const engine::Sprite* UncookedLook(int id) const;
};
