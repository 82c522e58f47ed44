#pragma once
// Small components scenes put on their objects: switches that act once when the scene starts, a frame or
// fade loop over sprites, a particle burst that freezes and flows back, and a mover for buttons.
#include <vector>

#include "data/game.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/input/physics.h"

// Enables the object's sprite renderer when its scene starts, if asked to.
class SetMeActive : public Behaviour {
    TM_OBJECT(SetMeActive, Behaviour)
    SetMeActive() { SetWantsUpdate(false); }
    bool ActiveMe = false;
    void Start() override;
    static void Describe(TypeBuilder<SetMeActive>& t);
};

// Enables or disables a collider when its scene starts.
class CloseParentCollider : public Behaviour {
    TM_OBJECT(CloseParentCollider, Behaviour)
    CloseParentCollider() { SetWantsUpdate(false); }
    bool toclose = false;
    Ref<engine::Collider2D> colObj;
    void Start() override;
    static void Describe(TypeBuilder<CloseParentCollider>& t);
};

// Puts the object's canvas on a sorting layer as soon as it exists.
class DropDownWorkAround : public Behaviour {
    TM_OBJECT(DropDownWorkAround, Behaviour)
    DropDownWorkAround() { SetWantsUpdate(false); }
    std::string _SortingLayerName = "Default";
    void Awake() override;
    static void Describe(TypeBuilder<DropDownWorkAround>& t);
};

// Three seconds into the scene, hides `open_Object` when `Checking_Object` is shown.
class ActiveThisObject : public Behaviour {
    TM_OBJECT(ActiveThisObject, Behaviour)
    ActiveThisObject() { SetWantsUpdate(false); }
    Ref<GameObject> Checking_Object;
    Ref<GameObject> open_Object;
    void Start() override;
    void OpenCaps();
    static void Describe(TypeBuilder<ActiveThisObject>& t);
};

// Two seconds into the scene, marks a newly opened level: an animator, particles, an object hidden.
class _animtionController : public Behaviour {
    TM_OBJECT(_animtionController, Behaviour)
    _animtionController() { SetWantsUpdate(false); }
    bool _LevelUnlock = false;
    bool _isUpgrade = false;
    bool _hasCloseObj = false;
    bool _PlayAnimation = false;
    bool _PlayParticles = false;
    Ref<GameObject> ToCLose;
    Ref<engine::Animator> _animator;
    Ref<engine::ParticleSystem> _particles;
    int RequiredLevelCount = 0;
    void Start() override;
    void Level_Item_Unlock();
    static void Describe(TypeBuilder<_animtionController>& t);
};

// An endless loop on the object's sprite (or interface image): frame by frame, or fading out and in.
class characterSpriteChange : public Behaviour {
    TM_OBJECT(characterSpriteChange, Behaviour)
    characterSpriteChange() { SetWantsUpdate(false); }
    std::vector<engine::Sprite> imgs;
    float delay = 0;
    float midDelay = 0;
    float fadeAmount = 0;
    bool reverseImgs = false;
    bool fadeANim = false;
    bool IsSprite = true;
    void Start() override;
    static void Describe(TypeBuilder<characterSpriteChange>& t);

  private:
    Routine FrameLoop();
    Routine FadeLoop();
    void Show(const engine::Sprite& s);
};

// A burst that, after one duration, slows, runs back for one duration and comes to rest.
class PartcileSubEmitterFollow : public Behaviour {
    TM_OBJECT(PartcileSubEmitterFollow, Behaviour)
    void Awake() override;
    void Start() override;
    void Update() override;
    static void Describe(TypeBuilder<PartcileSubEmitterFollow>& t);

  private:
    Routine ParticleStopCallbackCustom();
    Ref<engine::ParticleSystem> ps;
    std::vector<engine::Particle> particles;
    bool startLerping = false;
    bool stoppedLogged_ = false;
    float newSimSpeed = 1;
};

// Moves its object onto a button: child of it, at the world origin.
class TapToMove : public Behaviour {
    TM_OBJECT(TapToMove, Behaviour)
    TapToMove() { SetWantsUpdate(false); }
    void Click(GameObject* button);
    static void Describe(TypeBuilder<TapToMove>& t);
};

// An advertisement callback that unlocks nothing.
class UnlockLevels : public Behaviour {
    TM_OBJECT(UnlockLevels, Behaviour)
    UnlockLevels() { SetWantsUpdate(false); }
    int LevelsUnlocked = 0;
    void Unlock(int) {}
    static void Describe(TypeBuilder<UnlockLevels>& t);
};

// Markers that scenes carry with no behaviour of their own.
#define TM_MARKER(Cls)                             \
    class Cls : public Behaviour {                 \
        TM_OBJECT(Cls, Behaviour)                  \
        Cls() { SetWantsUpdate(false); }           \
        static void Describe(TypeBuilder<Cls>&) {} \
    };
TM_MARKER(OpenPopUp)
TM_MARKER(PEDestoryTimed)
TM_MARKER(Pagenation)
TM_MARKER(Image_Fill_Effect)
TM_MARKER(test)
#undef TM_MARKER
