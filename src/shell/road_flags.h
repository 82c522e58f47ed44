#pragma once
// A flag the level scenes and the hub share. The hub sits above the kitchen and names it as its own
// (`_SelectionManager::FromSelection`); the kitchen reaches it here.
struct RoadFlags {
    // True when the app starts; cleared by the level end's Next, set again by the level popup.
    static inline bool FromSelection = true;
};
