#pragma once
// The casino's fortune wheel: the first spin of a player is free, later ones need 2 gems and cost 1. A spin
// draws one of eight equal sectors, turns the wheel eight full turns plus the sector in 4 s and pays the
// sector's coins or gems.
#include <vector>

#include "data/game.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

class FortuneWheelManager : public Behaviour {
    TM_OBJECT(FortuneWheelManager, Behaviour)

    static constexpr float kSpinSeconds = 4;
    static constexpr float kFullTurns = 2880;  // eight turns

    bool _isStarted = false;
    std::vector<float> _sectorsAngles;
    float _finalAngle = 0;
    float _startAngle = 0;
    float _currentLerpRotationTime = 0;
    Ref<engine::Button> TurnButton;
    Ref<GameObject> Circle;
    Ref<engine::ParticleSystem> CoinParticals;
    Ref<engine::ParticleSystem> GemsParticals;
    int TurnCost = 2;
    Ref<GameObject> For2Gems;
    Ref<GameObject> spinForFree;
    Ref<GameObject> youNeed_gems;
    Ref<GameObject> KaliChadar;
    bool GemsRequired = false;
    Ref<GameObject> youWon_Gem;
    Ref<GameObject> youWon_Coin;
    Ref<engine::Text> youWonGem_Text;
    Ref<engine::Text> youWonCoin_Text;
    Ref<engine::Animator> CharacterAnimtion;

    // The prize of a wheel at rest at ANGLE (the end angle reduced modulo 360): gems or coins, 0 for none.
    struct Prize {
        int value = 0;
        bool gems = false;
    };
    static Prize PrizeAt(float angle);

    void TurnWheel();
    void NotEnoughGems();
    void GiveAwardByAngle();
    void RewardCoins(int value, bool gems);
    void ofBubbleGems();
    void ofBubbleCoin();

    void OnEnable() override;
    void Start() override;
    void Update() override;

    static void Describe(TypeBuilder<FortuneWheelManager>& t);

  private:
    void Badges(bool paid);
    void ButtonTween(bool on);
    bool buttonTween_ = false;
};

// Sits beside the wheel; it has nothing to do.
class SpinWheel : public Behaviour {
    TM_OBJECT(SpinWheel, Behaviour)
    SpinWheel() { SetWantsUpdate(false); }
};
