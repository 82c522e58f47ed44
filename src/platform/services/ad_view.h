#pragma once
// The panels of the local ad network: an interface tree in content (the advertisement layer's template)
// that shows what AdNetwork has on screen and hands its close buttons back to it. Without a view the
// network still works; nothing is drawn.
#include "platform/core/gameobject.h"
#include "platform/ui/graphic.h"

namespace engine {

class AdNetworkView : public Behaviour {
    TM_OBJECT(AdNetworkView, Behaviour)
    Ref<GameObject> interstitialPanel;
    Ref<GameObject> rewardedPanel;
    Ref<Text> rewardedCountdown;  // whole seconds left
    Ref<GameObject> bannerPanel;

    // Shows the network's state (after its clock has ticked this frame).
    void LateUpdate() override;
    void CloseInterstitial();
    void CloseRewarded();
    void CloseBanner();

    static void Describe(TypeBuilder<AdNetworkView>& t);
};

}  // namespace engine
