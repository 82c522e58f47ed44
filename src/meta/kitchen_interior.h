#pragma once
// The kitchen interior view of a store scene: the restaurant's kitchen as a scrollable picture in which every
// interior item is a tappable object with a small detail popup, and the restaurants' interior stores.
#include <string>
#include <vector>

#include "data/game.h"
#include "meta/interior_store_manager.h"
#include "platform/input/events.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

class KitchenInteriorItemDetail : public Behaviour, public engine::IPointerDownHandler {
    TM_OBJECT(KitchenInteriorItemDetail, Behaviour)
    int Id = 0;  // the item's index in the store's Items + 1
    std::string Name;
    std::vector<engine::Sprite> UpdateImgs;  // levels 0 to 3
    Vector3 detailPos;
    Ref<Timer> timer;
    bool isDirty = false;  // a finished upgrade not yet seen
    Ref<InteriorStoreManager> _interiorStoreManager;
    std::vector<Ref<GameObject>> ticks;
    Ref<GameObject> UpdateBtn, Timerbtn, detail;
    Ref<engine::Text> timerText, speedupText;
    Ref<engine::Image> yellowbar;
    Ref<_SelectionTutorial> tutorial;
    bool check = false;

    int Level() const;
    void SetLayOut();
    // The detail popup of this object (steps 3 to 7 of a tap); the store runs it after a purchase and a
    // completion.
    void ShowDetail();

    void Start() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnBecameVisible() override;

    static void Describe(TypeBuilder<KitchenInteriorItemDetail>& t);

  private:
    friend class scrollClick;
    static void Tint(GameObject* object, int level);
    InteriorTimer* Timer_() const;
    bool Selected() const;
    bool started = false;
    bool shown_ = false;
    Coroutine blink_;
};

// The kitchen view's scroll: locked during the interior tutorial; a drag or a press re-tints the objects
// and closes the detail popup.
class scrollClick : public engine::ScrollRect {
    TM_OBJECT(scrollClick, engine::ScrollRect)
    Ref<GameObject> detailPopup;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;

    static void Describe(TypeBuilder<scrollClick>& t);

  private:
    // Re-tints every kitchen object by its level and hides the detail popup.
    void Settle();
    bool dragStarted_ = false;
};

class BurgerInteriorStoreManager : public InteriorStoreManager {
    TM_OBJECT(BurgerInteriorStoreManager, InteriorStoreManager)
    static inline Ref<BurgerInteriorStoreManager> _burgerInteriorStoreManager;

    void ResetExtraWork() override;
    void OnSeenDisrtyITem() override;
    void UpdateDone(int currentt) override;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(TypeBuilder<BurgerInteriorStoreManager>& t);
};

class SportsInteriorStoreManager : public InteriorStoreManager {
    TM_OBJECT(SportsInteriorStoreManager, InteriorStoreManager)
    static inline Ref<SportsInteriorStoreManager> _sportsInteriorStore;

    void OnSeenDisrtyITem() override;
    void UpdateDone(int currentt) override;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(TypeBuilder<SportsInteriorStoreManager>& t);
};
