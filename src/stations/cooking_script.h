#pragma once
// A piece of food on a stove slot: it cooks, waits cooked (bell, blinking warning) and burns unless the
// player taps it onto a plate or parks it on a reserve holder; a double tap bins it.
#include <string>
#include <vector>

#include "data/game.h"
#include "kitchen/kitchen_behaviour.h"
#include "platform/input/events.h"
#include "platform/input/physics.h"
#include "platform/render/graphics.h"

namespace engine {
class Image;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

class _GameManager;
class _GamePlayTutorial;
class _IngredientDetail;
class HolderScript;
class OrderManager;

class _CookingScript : public KitchenBehaviour,
                       public engine::IPointerUpHandler,
                       public engine::IPointerDownHandler {
    TM_OBJECT(_CookingScript, KitchenBehaviour)
    _CookingScript() : KitchenBehaviour(&_gameManager, &tutorial) {}
    // Seconds from cooked to burnt.
    static constexpr float kBurningTime = 8.0f;
    // The double-tap window: a second tap counts while the clock, reset to this, stays below 1.
    static constexpr float kTapTimerReset = 0.5f;

    bool beginDrag = false;  // a move started by a tap is under way
    bool endDrag = false;
    bool isReserve = false;  // parked on a reserve holder
    bool isCooked = false;
    bool isburn = false;
    bool overBurn = false;  // a second after burning: nothing more happens but the double tap
    Vector3 initialpos;
    Vector3 oldscale;
    float totalCookingTime = 0;
    float totalBurningTime = kBurningTime;
    engine::RaycastHit2D hit;
    float tapTimer = 0.7f;
    bool singletap = false;
    int tapcount = 0;
    float t = 0;  // cooking progress (green bar)
    float b = 0;  // burning progress (red bar)
    float o = 0;  // seconds since it burnt
    int upgradeCount = 0;
    bool hasCompulsoryItem = false;
    Ref<_IngredientDetail> CompulsoryItem;
    bool generateOtherObj = false;
    Ref<GameObject> canvas;
    Ref<GameObject> greenBar;
    Ref<engine::Image> _redBar;
    Ref<_GamePlayTutorial> tutorial;
    int burnId = 0;
    std::string pref;
    int tutorialCount = 0;
    std::vector<engine::Sprite> CookedSprite, burnSprite, Uncooked;  // per product level
    Ref<GameObject> redImage;
    std::vector<Ref<OrderManager>> bins;       // plates, in order of preference
    std::vector<Ref<HolderScript>> otherbins;  // reserve holders
    Ref<GameObject> IngredientObj;             // the product template that goes onto the plate
    Vector3 pos;
    Vector3 reserve_plate_pos;
    Vector3 reserve_plate_scale;
    Vector3 objScale;  // (0, 0, 0) means (1, 1, 1)
    Ref<engine::ParticleSystem> cookingParticles;
    Ref<engine::ParticleSystem> cookingParticles2;
    Ref<engine::ParticleSystem> Burn_Particles;
    Ref<_GameManager> _gameManager;
    Vector3 scale;
    bool scaled = false;
    Ref<GameObject> scaledObj;
    int isBurnBoosterOn = 0;
    Ref<engine::Image> _greenbar;
    Ref<engine::SpriteRenderer> _mySprite;
    // The stove's definition, handed over by the tray that placed the item, so an item on any slot knows
    // its cooking time (only the first slot carries the stove's definition). Falls back to the parent's.
    Ref<_IngredientDetail> stoveDetail;

    // ---- virtual operations ----
    void OnPointerUp(engine::PointerEventData& e) override;    // the tap
    void OnPointerDown(engine::PointerEventData& e) override;  // nothing

  protected:
    virtual void MousedownHoya();
    virtual int OnMouseUpp();  // the move; always 0

  public:
    void Update() override;

    void Start() override;
    void SetOrder();
    void gotobin();
    Routine cooked();  // the warning blink
    void Destroy();

    // The product's upgrade level now (its id in MyConstants.IngredientCount).
    int ProductLevel() const;
    // What binning this item costs: half the product's coin value, rounded down.
    int BinPenalty() const;

    static void Describe(TypeBuilder<_CookingScript>& t);

  protected:
    bool BurnProof() const { return isBurnBoosterOn == 1; }
    // The double-tap window (every frame, before cooking).
    void StepDoubleTap();
    // Cooking and burning (every frame, after the double tap).
    void StepCooking();
    void BecomeCooked();
    void StepBurnt();
    // The plate pass of the move; true when the product went onto a plate.
    bool PlatePass();
    // The slot or holder the item sits on is free again; `hideLight` also hides its highlight.
    void LeaveHolder(bool hideLight);
    // Parks the item on a free reserve holder or warmer; the move stays under way until SetOrder, which
    // also applies the parking scale when `scaleNow` is clear.
    void Park(HolderScript& holder, bool showLight, bool scaleNow);
    void SetCollider(bool on);
    void SetParentCollider(bool on);
    void SetSprite(const std::vector<engine::Sprite>& sprites, const char* which);
    void ShowCanvas(bool on);
    Routine Pop();

    // What the gourmet item does otherwise; its constructor sets them.
    bool sizzlesOnStart_ = true;
    bool fasterInTutorial_ = true;  // three times as fast during a tutorial phase
    bool armsBurnTutorial_ = true;  // a burn arms "BurnTutorial" and shows Burn_Particles
    bool hidesLightOnBin_ = true;   // binning hides the holder's light
    const char* blinkRoutine_ = "cooked";

  private:
    bool binned_ = false;  // sent to the bin this frame
};

// Adds nothing; scene data may use it wherever a stove item is used.
class SpecialOfferMachine : public _CookingScript {
    TM_OBJECT(SpecialOfferMachine, _CookingScript)
    static void Describe(TypeBuilder<SpecialOfferMachine>&) {}
};
