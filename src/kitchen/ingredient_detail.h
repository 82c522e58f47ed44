#pragma once
// What the kitchen handles: an ingredient's identity and its per-upgrade-level values, plus two small
// components that pick scene art by upgrade level.
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/render/graphics.h"

namespace engine {
class Image;
}

// On every ingredient, cooked item, machine and station object, and on the store's item templates.
class _IngredientDetail : public Behaviour {
    TM_OBJECT(_IngredientDetail, Behaviour)
    std::string Name;
    std::vector<int> CoinsGet;           // per upgrade level
    std::vector<int> Timer;              // per upgrade level: seconds (or taps); each station defines its use
    std::vector<int> Dishes;             // per upgrade level: slots, plates or capacity
    std::vector<engine::Sprite> gpImgs;  // per upgrade level
    int InitialUpdateCount = 0;
    int UnlockAt = 0;
    bool isspecial = false;
    bool DontSetImage = false;

    int Id() const { return id; }
    void SetId(int v) { id = v; }

    // The upgrade level of ingredient `ingredientId` (MyConstants.IngredientCount); 0 with a log line for
    // an id that is not a store item.
    static int LevelOf(int ingredientId);
    // This ingredient's current upgrade level.
    int Level() const { return LevelOf(id); }
    // The arrays at the current upgrade level (or at `level`). A level past the array's end is a content
    // fault: it logs a line naming the object and gives 0 (an empty sprite), never a crash.
    int Coins() const { return CoinsAt(Level()); }
    int CoinsAt(int level) const;
    int TimerAt(int level) const;
    int DishesAt(int level) const;
    engine::Sprite ImageAt(int level) const;
    // Unlocked in the current city (MyConstants.currentWorldLEevelCount >= UnlockAt).
    bool Unlocked() const;

    void Start() override;
    static void Describe(TypeBuilder<_IngredientDetail>& t);

  private:
    int id = 0;
};

// A reserve item beside a station: shown only once its ingredient is unlocked and upgraded far enough.
class ReserveFood : public Behaviour {
    TM_OBJECT(ReserveFood, Behaviour)
    bool isReserved = false;
    int RequiredUpgrade = 0;
    Ref<GameObject> ON_Light;

    void Start() override;
    static void Describe(TypeBuilder<ReserveFood>& t);
};

// Art (and optionally a position) chosen by an ingredient's upgrade level, or by the highest level among
// a group of kitchen interior items.
class _SetIconImage : public Behaviour {
    TM_OBJECT(_SetIconImage, Behaviour)
    Ref<GameObject> ReferenceObj;
    std::vector<Ref<GameObject>> bgReferenceObj;
    bool ifHasDiffPos = false;
    std::vector<engine::Sprite> UpgradeImgs;
    std::vector<Vector3> pos;
    bool isBg = false;
    bool isCanvas = false;

    void Start() override;
    static void Describe(TypeBuilder<_SetIconImage>& t);
};
