#pragma once
// The casino's slot machines. `_VegasSlots` pays: each spin builds new reels of icons drawn by frequency,
// scrolls them to a stop with a rebound and pays coins or gems for a pair or three of a kind on the middle
// row; the first three spins are free ("Trials", shared with the fortune wheel), later ones cost a gem.
// `SlotMachine` is decorative: it drops its columns to a fixed result row and restarts its cooldown.
#include <string>
#include <vector>

#include "data/game.h"
#include "data/timer.h"
#include "platform/render/graphics.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

enum class IconType { D1 = 0, D2 = 1, D3 = 2, C1 = 3, C2 = 4, C3 = 5 };
enum class Frequency { MostCommon = 0, Common = 1, LessCommon = 2, Rare = 3 };

struct SlotInfo {
    TM_RECORD(SlotInfo)
    int ID = 0;
    Ref<GameObject> sp;
    Vector2 size{100, 100};
    bool canAnimate = false;
    bool animating = false;
    bool collided = false;
    static void Describe(TypeBuilder<SlotInfo>& t);
};

struct _ReelInfo {
    TM_RECORD(_ReelInfo)
    Ref<GameObject> reel;
    std::vector<SlotInfo> slotOrder;  // bottom up
    bool spinning = false;
    float targetPosition = 0;
    Vector3 InitialPosition;
    static void Describe(TypeBuilder<_ReelInfo>& t);
};

struct IconInfo {
    TM_RECORD(IconInfo)
    std::string Name;
    engine::Sprite sprite;
    IconType icontype = IconType::D1;
    Frequency frequency = Frequency::MostCommon;
    float xTwo = 0;
    float xThree = 0;
    static void Describe(TypeBuilder<IconInfo>& t);
};

struct AudioInfo {
    TM_RECORD(AudioInfo)
    std::string clipName;
    float audioVolume = 1;
    AudioClip audioClip;
    static void Describe(TypeBuilder<AudioInfo>& t);
};

class _VegasSlots : public Behaviour {
    TM_OBJECT(_VegasSlots, Behaviour)

    static constexpr int kIconSize = 100;
    static constexpr int kFreeTries = 3;

    std::vector<_ReelInfo> reels;
    std::vector<IconInfo> iconInfo;
    Ref<engine::Text> GreenText;
    Ref<engine::Text> cointext;
    Ref<engine::Text> DiamndText;
    Ref<GameObject> coinsParticle;
    Ref<GameObject> Gemparticle;
    int IconsPerReel = 12;
    int iconsPerReelDifference = 3;
    float spinSpeed = 1500;
    float reboundAmount = 40;
    int reboundSpeed = 8;
    int iconSize = kIconSize;
    std::vector<AudioInfo> audioInfo;  // 0 the spin start, 1 a reel stop, 2 a win
    bool won = false;
    bool halfwon = false;
    int prevIconCount = 0;
    bool iconsSet = false;
    bool spinning = false;
    float curSpinSpeed = 0;
    std::vector<int> faceIcons;
    int no_of_reels = 0;
    Ref<GameObject> FreeTry;
    Ref<GameObject> OtherButtons;
    int count = 0;
    int WonId = 0;
    std::vector<int> prevFaceIcons;
    int bet = 0;

    // What the last result paid.
    struct Payout {
        int coins = 0;
        int gems = 0;
        std::string shown;  // the amount as the bubble writes it ("7.5" for three of icon 0 at a stake of 5)
    };
    // The table: a pair or three of a kind of ID at a stake of BET.
    static Payout PayoutFor(int id, bool three, bool pair, int bet);

    void Spin(int Deduction);
    void GenerateNewReels();
    void RepositionReel(int ID, float yPos);
    void CheckResult();
    void StopReel(int key);
    void close();

    // The ID of the middle-row icon of reel K (-1 without one).
    int MiddleIcon(int k) const;

    void Start() override;
    void Update() override;

    static void Describe(TypeBuilder<_VegasSlots>& t);

  private:
    void StorePreviousFaceIcons();
    void RemovePreviousReels();
    void UpdateAmountOfReels();
    void UpdateIconsPerReel();
    void PopulateFaceIcons();
    int DrawIcon() const;
    void Buttons(bool free);
    void PlaySound(AudioSource* source, int sound) const;
    void ShowPrize(engine::Text* text, GameObject* effect, GameObject* other, const std::string& shown);
    void Status(const char* key, Color color);
    std::vector<Vector3> bubbleScale_;  // the prize bubbles' scale in the scene: coins, gems
};

class SlotMachine : public Behaviour {
    TM_OBJECT(SlotMachine, Behaviour)
    SlotMachine() { SetWantsUpdate(false); }

    std::vector<int> a;                  // per column, the picture index of its result
    std::vector<Ref<GameObject>> imgs1;  // the columns; child 1 of each is the result row
    std::vector<engine::Sprite> items;   // the pictures
    std::vector<engine::Sprite> list;    // pictures not yet used in the column being filled
    Ref<Timer> timer;                    // the machine's cooldown, restarted by every spin
    bool canspin = false;
    Ref<engine::Button> spinButton;  // null: the button on the same object

    void OnClickSpin();
    void fill();
    void selectimgs();

    void Start() override;

    static void Describe(TypeBuilder<SlotMachine>& t);

  private:
    engine::Button* Button() const;
    Routine Drop();
};
