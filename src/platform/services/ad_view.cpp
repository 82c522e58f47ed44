/*
 * Mirrors the ad network's on-screen state into scene objects and passes button presses the other
 * way. LateUpdate reads AdNetwork::onScreen() and switches the panels to match. The Close methods
 * touch no panel themselves, so a panel goes away only when a later LateUpdate sees the changed
 * state.
 */
#include "platform/services/ad_view.h"

#include <cmath>

#include "platform/services/ad_network.h"

namespace engine {

namespace {
void Show(const Ref<GameObject>& g, bool on) {
    if (g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

void AdNetworkView::Describe(TypeBuilder<AdNetworkView>& t) {
    t.field("interstitialPanel", &AdNetworkView::interstitialPanel)
        .field("rewardedPanel", &AdNetworkView::rewardedPanel)
        .field("rewardedCountdown", &AdNetworkView::rewardedCountdown)
        .setsText()
        .field("bannerPanel", &AdNetworkView::bannerPanel)
        .method("CloseInterstitial", &AdNetworkView::CloseInterstitial)
        .method("CloseRewarded", &AdNetworkView::CloseRewarded)
        .method("CloseBanner", &AdNetworkView::CloseBanner);
}

void AdNetworkView::LateUpdate() {
    const AdNetwork::OnScreen& s = AdNetwork::onScreen();
    Show(interstitialPanel, s.interstitial);
    Show(rewardedPanel, s.rewarded);
    Show(bannerPanel, s.banner != 0);
    // Rounded up, so 4.2 seconds left reads "5" and "0" appears only once no time is left.
    if (s.rewarded && rewardedCountdown)
        rewardedCountdown->text = std::to_string(static_cast<int>(std::ceil(s.rewardedSecondsLeft)));
}

void AdNetworkView::CloseInterstitial() {
    AdNetwork::CloseInterstitial();
}

void AdNetworkView::CloseRewarded() {
    AdNetwork::CloseRewarded();
}

void AdNetworkView::CloseBanner() {
    AdNetwork::CloseBanner();
}

TM_REGISTER(AdNetworkView)

}  // namespace engine
