#pragma once
// The advertisement requests the shell makes on its way: the level interstitial and the cross-promotion
// panel of the loader, the pause and exit interstitials. The advertisement layer sits below the shell and
// knows nothing of it, so the program installs an adapter here once that layer is up; with none installed
// a request is skipped, as the layer itself skips one when nothing is ready.
#include <string>

#include "platform/core/gameobject.h"

class AdRequests {
  public:
    virtual ~AdRequests() = default;
    // An interstitial at PLACEMENT, when one is ready (AdsManager.Instance).
    virtual void ShowInterstitial(const std::string& placement) = 0;
    // The loading screen's cross-promotion panel, which shows itself on every second call.
    virtual void ShowCrossPermotion() = 0;
    // The pause and exit interstitials of the placement policy (AdsController._ads).
    virtual void ShowOnPause() = 0;
    virtual void ShowOnExit() = 0;
    // A rewarded video whose end goes to LISTENER's "RewardedVideoComplete" while it exists.
    virtual void CallRewardedAd(engine::Behaviour* listener) = 0;

    static AdRequests* Installed() { return installed_; }
    // The adapter stays owned by whoever installs it; null uninstalls.
    static void Install(AdRequests* a) { installed_ = a; }

  private:
    static inline AdRequests* installed_ = nullptr;
};
