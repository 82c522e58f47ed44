#pragma once
// What the daily gifts, the casino and the currency screen ask of the screens around them: paying coins and
// gems and refreshing whichever money header is on screen, rewarded videos, and interface objects made in
// code.
#include <string>

#include "data/game.h"

namespace meta {

// The money header of the scene on screen, if it is there: the hub's top bar in "Selection", the city
// store's header in the current city's store scene.
void RefreshMoneyHeader();
// Coins or gems added (and saved) through the money controller, then the header refreshed. Nothing
// without a money controller (logged).
void PayCoins(int coins);
void PayGems(int gems);
// A new interface element (a RectTransform object) under PARENT, in PARENT's scene, live at once.
GameObject* NewUiObject(const std::string& name, Transform* parent);

}  // namespace meta
