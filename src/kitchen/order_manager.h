#pragma once
// The serving plate: stations add items, a tap serves them to the first seated customer whose order they
// match, a double tap (each restaurant's holder) throws them into the bin for a coin penalty.
#include <optional>
#include <string>
#include <vector>

#include "data/game.h"
#include "kitchen/kitchen_behaviour.h"
#include "platform/input/events.h"
#include "platform/input/physics.h"
#include "platform/tween/ease.h"

class _GameManager;
class _GamePlayTutorial;
class _IngredientDetail;
class _TimerTaskController;

class OrderManager : public KitchenBehaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
    TM_OBJECT(OrderManager, KitchenBehaviour)
    OrderManager() : KitchenBehaviour(&_gameManager, &tutorial) {}

    std::vector<Ref<_IngredientDetail>> Ingredients;  // in the order they were added
    Ref<_IngredientDetail> CompulsryItem;
    bool isEmpty = true;  // the station that puts the first item on clears it
    bool hasCompulsaryItem = false;
    bool isPlates = false;
    bool CantGoInBin = false;
    std::vector<std::string> TaskId;
    Ref<_TimerTaskController> TimerManager;
    bool hasTimeServingTask = false;
    Ref<_GameManager> _gameManager;
    Ref<_GamePlayTutorial> tutorial;
    bool serving = false;
    // Set while the plate flies to the bin; a plate refuses taps while serving or binning.
    bool binning = false;

    // Virtual operations, each restaurant's holder to override.
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    virtual int MousedownHoya();
    virtual void OnMouseUpp();  // the serve
    virtual void GotoBin();
    virtual void Fly();
    virtual void SetOrder();  // back to rest
    virtual void EmptyList();
    virtual void OnServingExtraWork() {}
    virtual void FlyOnServe(int) {}
    virtual void OnEmptyExtraWork() {}
    virtual void AddIngredient(_IngredientDetail* ingredient);

    bool SearchIngredient(int id) const;
    // Puts a copy of `item` on the plate: a child at `localPosition` with `localScale` ((0, 0, 0) meaning
    // (1, 1, 1)) and, when given, its sprite's `sortingOrder`, then added to the plate's items. The copy, or
    // null when `item` is missing.
    GameObject* PlaceItem(const GameObject* item, Vector3 localPosition, Vector3 localScale,
                          std::optional<int> sortingOrder = std::nullopt);
    // Half the summed coin values of the items on the plate, in integer division.
    int BinPenalty() const;

    static void Describe(TypeBuilder<OrderManager>& t);

  protected:
    // What the restaurants' holders share.
    // The double tap to bin, every frame: a second accepted tap within 1 - `reset` s of unpaused play (0.5 s
    // by default) bins the contents, unless the first one served them.
    void StepDoubleTap(float reset = 0.5f);
    // The flight to served customer `id` (an index of Activecustomers): scale to `scale` after 0.2 s, then
    // along an arc `rise` above the midpoint to `drop` above the customer, 1.5 to its left.
    void ServeFlight(int id, Vector3 scale, float rise, float drop, engine::EaseType ease);
    // The world position of served customer `id` (an index of Activecustomers); nullopt, logged, when that
    // customer is not seated.
    std::optional<Vector3> ServedCustomerAt(int id) const;
    // The small hop of a new item; `lockCollider` keeps the holder from taking taps meanwhile.
    Routine Hop(Ref<_IngredientDetail> item, bool lockCollider);
    void SetColliderEnabled(bool on);
    // An emptied holder that moves and grows as it serves: back to its own place and size, its items
    // destroyed, free for the next tap.
    void ResetToEmpty();

    // The double tap: a second tap counts while the clock, reset to 0.5, stays below 1.
    float tapTimer = 0.7f;
    bool singletap = false;
    int tapcount = 0;
    bool endDrag = false;
    bool beginDrag = false;  // the tap lock
    Vector3 oldscale;
    Vector3 initialpos;

  private:
    // The items Fly lifted: SetOrder lowers these, not an item put on after the lift (a refill).
    std::vector<Ref<GameObject>> lifted_;
};

// The plate a station's item goes to: the first of `plates` that is active, lacks `id` and, with
// `compulsory`, already holds it; or null.
OrderManager* FirstPlateFor(const std::vector<Ref<OrderManager>>& plates, int id,
                            const _IngredientDetail* compulsory);
// (0, 0, 0) stands for (1, 1, 1) in the scene data's scales.
inline Vector3 OrOne(Vector3 v) {
    return v == Vector3{} ? Vector3{1, 1, 1} : v;
}

// One touch area over several plates: a press serves from the first plate that holds something.
class _SingleColliderHolders : public KitchenBehaviour {
    TM_OBJECT(_SingleColliderHolders, KitchenBehaviour)
    _SingleColliderHolders() : KitchenBehaviour(&_gameManager, &_tutorials) {}
    bool _isOrderManager = false;
    std::vector<Ref<GameObject>> _Holders;  // priority order
    Ref<_GameManager> _gameManager;
    Ref<_GamePlayTutorial> _tutorials;

    void OnMouseDown() override;
    static void Describe(TypeBuilder<_SingleColliderHolders>& t);

  private:
    bool begin = false;  // never set: a press is never refused for it
};

// A movable item sitting in a holder: dropped over a free holder of an allowed tag, it moves there.
class SeatManager : public Behaviour {
    TM_OBJECT(SeatManager, Behaviour)
    std::vector<std::string> bin;  // tags of the holders it may move to

    void OnMouseDown() override;
    void OnMouseUp() override;
    static void Describe(TypeBuilder<SeatManager>& t);

  private:
    engine::RaycastHit2D hit;
};
