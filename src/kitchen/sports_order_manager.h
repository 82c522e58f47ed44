#pragma once
// The sports kitchen's serving holders: baskets, trays, boxes, cones and cups, and the merchandise racks.
// A holder may copy its item onto a plate (a scoop onto a soda), refill itself once emptied (a rack that
// always shows its cap), leave the slot it stands in, play its own animation and count merchandise sold.
#include <vector>

#include "kitchen/order_manager.h"
#include "platform/render/graphics.h"

namespace engine {
class Animation;
}
class SportsGameManager;

class SportsOrderManager : public OrderManager {
    TM_OBJECT(SportsOrderManager, OrderManager)
    bool hasOwnIngImage = false;
    bool hasAnimation = false;  // a press plays `clip`
    std::vector<engine::Sprite> extraImgs;
    std::vector<Ref<OrderManager>> bins;  // plates this holder copies its compulsory item onto
    int extraImgId = 0;
    bool isOtherItems = false;  // emptied, it refills itself with `otheritem`
    Ref<GameObject> Ingredient;
    Ref<GameObject> otheritem;
    bool detachParentOnEmpty = false;  // emptied, it frees its slot and leaves it
    bool isMerchandise = false;        // serving it counts a merchandise item
    bool isShirt = false;              // serving it plays `clip`
    Ref<engine::Animation> clip;
    Vector3 pos;              // the refill's place
    Vector3 scale_on_Serve;   // the holder's scale in the serve flight; (0, 0, 0) means (1, 1, 1)
    bool IsIceCream = false;  // a copy sits on top of the plate's item, full size
    Ref<SportsGameManager> _sportsGameMananger;

    int MousedownHoya() override;
    void OnMouseUpp() override;
    void EmptyList() override;
    void OnServingExtraWork() override;
    void FlyOnServe(int id) override;
    void AddIngredient(_IngredientDetail* ingredient) override;

    void Start() override;
    void Update() override;  // the double-tap check
    void GenerateObj();
    Routine Anim2(Ref<_IngredientDetail> item);

    static void Describe(TypeBuilder<SportsOrderManager>& t);

  private:
    // Copies the compulsory item onto the first plate of `bins` that takes it; false when none does.
    bool CopyOntoPlate();
};
