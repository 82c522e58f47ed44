#pragma once
// Timed tap machines: a tap starts a batch, a bar fills over the machine's time, and at the end one product
// goes into every empty output holder in use. Each subclass adds its looks through the two hooks.
#include <string>
#include <vector>

#include "data/game.h"
#include "kitchen/kitchen_behaviour.h"
#include "platform/input/events.h"
#include "platform/render/graphics.h"

namespace engine {
class Animator;
class ParticleSystem;
class Text;
}  // namespace engine

class _GameManager;
class _GamePlayTutorial;
class _IngredientDetail;
class OrderManager;

class _TapMachineScript : public KitchenBehaviour, public engine::IPointerDownHandler {
    TM_OBJECT(_TapMachineScript, KitchenBehaviour)
    _TapMachineScript() : KitchenBehaviour(&_gameManager, &tutorial) {}

    std::vector<Ref<Transform>> holders;  // output holders in order, each an OrderManager
    int tutorialCount = 0;
    int totalCookingTime = 0;
    Ref<GameObject> prefabIngredient;  // the product
    Ref<GameObject> timer;             // the progress display
    Ref<GameObject> greenbar;          // carries the bar's image
    Ref<engine::ParticleSystem> cookingParticles;
    std::vector<engine::Sprite> CookingSp, stillsp;  // per level: making and idle looks
    bool machineOn = false;                          // idle, takes a tap
    Ref<_GameManager> _gameManager;
    Vector3 scale;  // (0, 0, 0) means (1, 1, 1)
    int slots = 0;  // holders in use
    Vector3 pos;
    bool check = false;  // the level's first tap went to the tutorial
    Ref<engine::Text> TimerText;
    std::string Pref;
    int TutorialID = 0;
    bool CanSendTutorialCall = false;
    Ref<_GamePlayTutorial> tutorial;
    bool BakeryShakeMachine = false;  // a tutorial batch fills every empty holder, not one

    // ---- virtual operations ----
    void OnPointerDown(engine::PointerEventData& e) override;  // the tap

  protected:
    virtual void StartCookingFunctionality() {}
    virtual void EndCookingFunctionality() {}

  public:
    void Start() override;
    Routine StartMaking();

    // The machine's own definition and its upgrade level now.
    _IngredientDetail* Detail() const;
    int Level() const;
    // Batch progress, 0 to 1; 0 while idle.
    float Progress() const { return t_; }

    static void Describe(TypeBuilder<_TapMachineScript>& t);

  protected:
    // Start pieces the subclasses combine: finds the level manager and tutorial the scene left unset,
    // applies the unlock rule and reads the time and the holders in use for the level. False when locked.
    bool StartMachine();
    // Switches holders 0 .. slots - 1 on.
    void SwitchHoldersOn();
    // The tap's gates and tutorial count; true when a batch may start.
    bool AcceptTap();
    // The holder's plate, or null (logged).
    OrderManager* PlateAt(int i);
    // Sorting orders 6, 7 and 8 for the first items of holders 0 to 2.
    void OrderFirstItems();
    // The per-level sprite of `sprites`, or null (logged).
    const engine::Sprite* SpriteAt(std::vector<engine::Sprite>& sprites, const char* field);

  private:
    void FillHolders();
    float t_ = 0;
};

// The pizza oven: a door that shows the making, three lights, the yellow one blinking while it bakes.
class OvenMachine : public _TapMachineScript {
    TM_OBJECT(OvenMachine, _TapMachineScript)
    Ref<GameObject> redLight, GreenLight, YellowLight;
    Ref<GameObject> door;

    void Start() override;
    Routine LightBlink();
    static void Describe(TypeBuilder<OvenMachine>& t);

  protected:
    void StartCookingFunctionality() override;
    void EndCookingFunctionality() override;

  private:
    Coroutine blink_{};
};

// The fryer: particles and its own sprite while it makes.
class EmpanadaMachine : public _TapMachineScript {
    TM_OBJECT(EmpanadaMachine, _TapMachineScript)
    Ref<GameObject> redLight, GreenLight, net;

    void Start() override;
    static void Describe(TypeBuilder<EmpanadaMachine>& t);

  protected:
    void StartCookingFunctionality() override;
    void EndCookingFunctionality() override;
};

// A machine with no looks of its own.
class GourmetCarrotOven : public _TapMachineScript {
    TM_OBJECT(GourmetCarrotOven, _TapMachineScript)
    void Start() override;
    static void Describe(TypeBuilder<GourmetCarrotOven>&) {}
};

// A model per upgrade level, animated while it mixes, with the grinder sound.
class ShakeMixer : public _TapMachineScript {
    TM_OBJECT(ShakeMixer, _TapMachineScript)
    Ref<engine::Animator> anim;
    std::vector<Ref<GameObject>> machines;  // one model per upgrade level
    int update = 0;

    void OnPointerDown(engine::PointerEventData& e) override;
    void Start() override;
    static void Describe(TypeBuilder<ShakeMixer>& t);

  protected:
    void EndCookingFunctionality() override;
};

// Starts by itself whenever one of its holders is empty, and still takes taps.
class GrinderJuicer : public _TapMachineScript {
    TM_OBJECT(GrinderJuicer, _TapMachineScript)
    std::vector<Ref<GameObject>> IceCreamMachineAnimator;  // one model per upgrade level
    Ref<GameObject> CurrentMachine;
    bool SportsBar = false;  // animate the model of the level rather than the machine's own animator

    void Start() override;
    void Update() override;  // the self-start
    static void Describe(TypeBuilder<GrinderJuicer>& t);

  protected:
    void StartCookingFunctionality() override;
    void EndCookingFunctionality() override;

  private:
    engine::Animator* MachineAnimator();
};
