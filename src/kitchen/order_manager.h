#pragma once
// The serving plate: stations add items, a tap serves them to the first seated customer whose order they
// match, a double tap (each restaurant's holder) throws them into the bin for a coin penalty.
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/input/events.h"
#include "platform/input/physics.h"

class _GameManager;
class _GamePlayTutorial;
class _IngredientDetail;
class _TimerTaskController;

class OrderManager : public Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
    TM_OBJECT(OrderManager, Behaviour)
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

  protected:
    float tapTimer = 0.7f;
    bool singletap = false;
    int tapcount = 0;

  public:
    bool serving = false;

  protected:
    bool endDrag = false;
    Vector3 oldscale;
    bool beginDrag = false;  // the tap lock
    Vector3 initialpos;

  public:
    // Set while the plate flies to the bin; a plate refuses taps while serving or binning.
    bool binning = false;

    // Virtual operations, in the family's slot order.
    void OnPointerDown(engine::PointerEventData& e) override;   // slot 4
    void OnPointerUp(engine::PointerEventData& e) override;     // slot 5
    virtual int MousedownHoya();                                // 6
    virtual void OnMouseUpp();                                  // 7: the serve
    virtual void GotoBin();                                     // 8
    virtual void Fly();                                         // 9
    virtual void SetOrder();                                    // 10: back to rest
    virtual void EmptyList();                                   // 11
    virtual void OnServingExtraWork() {}                        // 12
    virtual void FlyOnServe(int) {}                             // 13
    virtual void OnEmptyExtraWork() {}                          // 14
    virtual void AddIngredient(_IngredientDetail* ingredient);  // 15

    bool SearchIngredient(int id) const;
    // Half the summed coin values of the items on the plate, in integer division.
    int BinPenalty() const;

    static void Describe(TypeBuilder<OrderManager>& t);

  protected:
    // The pause flag or a running tutorial step.
    static bool GamePaused();
    bool TutorialActive() const;
    bool LevelEnded() const;
};

// One touch area over several plates: a press serves from the first plate that holds something.
class _SingleColliderHolders : public Behaviour {
    TM_OBJECT(_SingleColliderHolders, Behaviour)
    bool _isOrderManager = false;

  private:
    bool begin = false;

  public:
    std::vector<Ref<GameObject>> _Holders;  // priority order
    Ref<_GameManager> _gameManager;
    Ref<_GamePlayTutorial> _tutorials;

    void OnMouseDown() override;
    static void Describe(TypeBuilder<_SingleColliderHolders>& t);
};

// A movable item sitting in a holder: dropped over a free holder of an allowed tag, it moves there.
class SeatManager : public Behaviour {
    TM_OBJECT(SeatManager, Behaviour)
    std::vector<std::string> bin;  // tags of the holders it may move to

  private:
    engine::RaycastHit2D hit;

  public:
    void OnMouseDown() override;
    void OnMouseUp() override;
    static void Describe(TypeBuilder<SeatManager>& t);
};
