#pragma once
// Drink machines that keep one cup filled without a tap: whenever the cup holder is empty they pour a drink
// over the machine's fill time and add it to the holder. A kitchen may hold one machine object per upgrade
// level; only the one whose RequiredUpgrade is the machine's level stays.
#include <string>
#include <vector>

#include "data/game.h"
#include "kitchen/kitchen_behaviour.h"
#include "platform/input/physics.h"
#include "platform/render/graphics.h"

namespace engine {
class Animator;
class ParticleSystem;
class Text;
}  // namespace engine

class _GamePlayTutorial;
class _IngredientDetail;
class HolderScript;
class OrderManager;

class _AutoFillMachine : public KitchenBehaviour {
    TM_OBJECT(_AutoFillMachine, KitchenBehaviour)
    _AutoFillMachine() : KitchenBehaviour(nullptr, &_tutorial) {}

    bool filled = false;
    Ref<GameObject> Ingredient;  // the drink
    Ref<GameObject> Canvas;      // the progress canvas
    Ref<GameObject> greenbar;    // carries the bar's image
    Ref<engine::ParticleSystem> colaParticle;
    std::vector<engine::Sprite> emptyImg;  // per drink level: the empty cup on the holder
    bool ShowObject = false;               // show EmptyImgObject instead of setting the holder's sprite
    std::vector<Ref<GameObject>> EmptyImgObject;
    Ref<GameObject> holder;  // the cup holder: an OrderManager with a sprite
    Ref<_GamePlayTutorial> _tutorial;
    float t = 0;  // fill progress
    float totalfillingTime = 0;
    Vector3 Pos;
    Vector3 newscale;  // (0, 0, 0): the drink grows from nothing
    std::string pref;
    bool beginDrag = false;
    engine::RaycastHit2D hit;
    int RequiredUpgrade = 0;   // the machine level this object stands for
    bool startmaking = false;  // may pour during a tutorial phase
    bool machineOn = false;    // pouring
    Ref<engine::Text> timer;
    int TutorialCount = 0;
    Ref<OrderManager> _myHolder;
    Ref<HolderScript> _Holder;

    // ---- virtual operations ----
  protected:
    virtual void CookingFunctionality() {}
    virtual void AfterCookingFunctionality() {}

  public:
    void Start() override;
    void Update() override;
    Routine StartCooking();
    Routine bubbleAnim(Ref<GameObject> drink);

    // The drink's and the machine's upgrade levels.
    int DrinkLevel() const;
    int MachineLevel() const;

    static void Describe(TypeBuilder<_AutoFillMachine>& t);

  protected:
    // The start pieces: the tutorial and holder, the variant rule (false when this object is not the
    // machine of the level) and the fill time.
    void LinkHolder();
    bool ApplyVariantRule();
    // Starts the pour when the holder is empty and nothing pours.
    void PourWhenEmpty();
    _IngredientDetail* MachineDetail() const;
};

// Lights, an empty glass and particles while it pours; locked until the drink is in the kitchen.
class AlmondShake : public _AutoFillMachine {
    TM_OBJECT(AlmondShake, _AutoFillMachine)
    Ref<GameObject> redLight, GreenLight, emptyGlass;

    void Start() override;
    void Update() override;
    static void Describe(TypeBuilder<AlmondShake>& t);

  protected:
    void CookingFunctionality() override;
    void AfterCookingFunctionality() override;
};

// An animator whose animation and speed follow the drink's level.
class GourmetTea : public _AutoFillMachine {
    TM_OBJECT(GourmetTea, _AutoFillMachine)
    Ref<engine::Animator> clip;
    float speed = 0;
    int upgradecount = 0;

    void Start() override;
    void Update() override;
    static void Describe(TypeBuilder<GourmetTea>& t);

  protected:
    void CookingFunctionality() override;
};

// Marks a tea machine; does nothing.
class GourmetPeachedTea : public Behaviour {
    TM_OBJECT(GourmetPeachedTea, Behaviour)
    GourmetPeachedTea() { SetWantsUpdate(false); }
};
