#pragma once
// The interface controller of a scene: the game-wide pause flag, popups opened and closed in their drawing
// order, the hint box, the out-of-money popup, the glow marks of things waiting to be claimed, the spend
// and claim particles, the language switch and the way into the scene loader.
#include <string>

#include "data/game.h"
#include "platform/anim/particles.h"
#include "platform/ui/graphic.h"

// The hub's city selection as far as the controller calls it: the hub sits above the shell.
class FirstRunCity {
  public:
    virtual ~FirstRunCity() = default;
    virtual void ForFiresTimeOnly() = 0;
};

class UIcontroller : public Behaviour {
    TM_OBJECT(UIcontroller, Behaviour)
    UIcontroller() { SetWantsUpdate(false); }

    static inline Ref<UIcontroller> _uiController;

    Ref<engine::Text> hintText;
    Ref<GameObject> hintBox;
    Ref<GameObject> achivementRAys;
    Ref<GameObject> taskRays;
    Ref<GameObject> outOfCoins;
    Ref<GameObject> nocoin;
    Ref<GameObject> nogem;
    Ref<GameObject> noboth;
    Ref<GameObject> notClaimedTask;
    Ref<GameObject> claimAnimation;
    Ref<engine::ParticleSystem> coinDeduction;
    Ref<engine::ParticleSystem> GemDeduction;
    Ref<engine::ParticleSystem> coin;
    Ref<engine::ParticleSystem> xp;
    // One flag, no nesting: the last writer wins. Gameplay does nothing while it is set.
    bool GamePause = false;
    Ref<GameObject> topbar;
    Ref<GameObject> casino;
    Ref<Behaviour> _SelectionDataManager;  // the hub's city selection (a FirstRunCity); hub only

    void Awake() override;
    void Start() override;

    void checkForRays();
    void checkForTaskRays();
    void OnClickHomeButton();
    void NoMoney_Popup(int reqcoins, int reqgems);
    void OnClick(GameObject* popup);
    void OnClickCross(GameObject* popup);
    void OnClickTab(GameObject* toOpen);
    void OnClose(GameObject* popup);
    void OnCLick(GameObject* popup);
    void OnClickHint(const std::string& hint);  // HINT: a key of the language files
    void PlayCoinDedudtion();
    void PlayGemsDedudtion();
    void PlayClaimAnimation();
    void OnClickAchivementBtn();
    void OnClickCasino(GameObject* popup);
    void OnClickCasinoManual();
    void OnClickPrivacyBtn();
    void Loadingon(const std::string& name);
    void OnClickTaskManagerBtn();
    void OnClickLanguage(const std::string& filename);

    int count() const { return count_; }

    static void Describe(TypeBuilder<UIcontroller>& t);

  private:
    static void PlayTap();
    static void Play(engine::ParticleSystem* particles);
    int count_ = 0;  // the sibling index remembered when a popup opens, restored when one closes
    bool RunonlyOnceInStart = false;
};
