/*
 * Taps a bun dispenser and follows the buns onto the plates. MakeDispenser builds plates, locks
 * and dispenser in their switched-off state, activates the stage and lets one frame pass, after
 * which the dispenser has shown what its level allows. A tap then goes through the pause, end and
 * tutorial checks to a plate, whose pop and tutorial step finish over the following fractions of a
 * second. Level constants and the arm flag have to be set between SetUp and MakeDispenser.
 */
#include "shell/tween_player.h"
#include "station_fixture.h"

namespace stationtest {
namespace {

// A bun dispenser over three plates; one tap puts a bottom and a top bun on a plate.
class DispenserTest : public StationTest {
  protected:
    // Some tests call this again for each case, so the lists are emptied here; otherwise the
    // pointers of the previous case would stay in front of the new ones.
    void SetUp() override {
        StationTest::SetUp();
        bunPlates.clear();
        bunLocks.clear();
        arm = false;
    }
    // platesAtLevel says how many of the three plates are in use. A zero scale selects the
    // dispenser's default pop and full-size items.
    void MakeDispenser(int platesAtLevel = 3, Vector3 scale = {}, bool twoParts = true) {
        Build(0, 0);
        bottom = Template("BunBottom", kBunId);
        top = Template("BunTop", kBunId);
        // Only the first part carries the unlock level, and it decides both whether the dispenser
        // is there and in which level its tutorial is armed.
        bottom->GetComponent<_IngredientDetail>()->UnlockAt = 1;
        GameObject* stage = Stage("Buns");
        for (int i = 0; i < 3; ++i) {
            GameObject* p = Obj("BunPlate" + std::to_string(i), stage);
            // Plates begin switched off, and the collider below disabled, so that finding them on
            // proves the dispenser did it.
            p->SetActive(false);
            auto* om = p->AddComponent<OrderManager>();
            om->_gameManager = gm;
            om->tutorial = tut;
            bunPlates.push_back(om);
            bunLocks.push_back(Obj("BunLock" + std::to_string(i), stage));
        }
        // The number of plates in use is read from a definition on the first plate. It has an id
        // of its own, so raising the buns' level does not move the plates' level.
        auto* platesDef = bunPlates[0]->gameObject()->AddComponent<_IngredientDetail>();
        platesDef->SetId(7);
        platesDef->Dishes = {platesAtLevel};
        GameObject* obj = Obj("BunDispenser", stage);
        obj->AddComponent<engine::SpriteRenderer>();
        obj->AddComponent<engine::BoxCollider2D>()->SetEnabled(false);
        auto* tp = obj->AddComponent<TweenPlayer>();
        // Manual keeps the tween from playing by itself, so a moved dispenser is its answer to a
        // tap.
        tp->callType = TweenPlayer::CallType::Manual;
        tp->tweenType = TweenPlayer::TweenType::MoveTo;
        tp->tweenValue = {0, 1, 0};
        tp->time = 0.05f;
        d = obj->AddComponent<_TapIngredient>();
        for (OrderManager* p : bunPlates) d->holders.push_back(p->gameObject());
        for (GameObject* l : bunLocks) d->locks.push_back(l);
        d->HolderhasLockImages = true;
        d->Ingredient.push_back(bottom);
        if (twoParts) d->Ingredient.push_back(top);
        // Runs parallel to Ingredient: the bottom bun sits at -0.1 and the top one at 0.2.
        d->position = {{0, -0.1f, 0}, {0, 0.2f, 0}};
        d->scale = scale;
        d->UpgradeImages = {{"bun0.svg"}, {"bun1.svg"}};
        d->pref = "Bun";
        d->TutorialID = 2;
        d->TutorialCount = 1;
        d->_gameManager = gm;
        d->tutorial = tut;
        // Has to be set before the stage is activated, since the dispenser arms its tutorial as it
        // starts.
        d->canSendTutorialCall = arm;
        stage->SetActive(true);
        Frames(1);
    }
    void Tap() {
        engine::PointerEventData e;
        d->OnPointerUp(e);
    }
    // Both parts share one id, so a served plate counts 2. Null entries add nothing.
    int Buns(int plate) {
        int n = 0;
        for (auto& i : bunPlates[static_cast<size_t>(plate)]->Ingredients) n += i && i->Id() == kBunId;
        return n;
    }

    GameObject* bottom = nullptr;
    GameObject* top = nullptr;
    std::vector<OrderManager*> bunPlates;
    std::vector<GameObject*> bunLocks;
    _TapIngredient* d = nullptr;
    bool arm = false;
};

// The bun level is 1 and picks bun1.svg, while two plates in use leave the third one off with its
// lock showing.
TEST_F(DispenserTest, StartShowsThePlatesOfTheirLevel) {
    MyConstants::IngredientCount[kBunId] = 1;
    MakeDispenser(2);
    EXPECT_EQ(d->Holder_DishesUnlocked, 2);
    EXPECT_TRUE(bunPlates[0]->gameObject()->activeSelf());
    EXPECT_TRUE(bunPlates[1]->gameObject()->activeSelf());
    EXPECT_FALSE(bunPlates[2]->gameObject()->activeSelf());
    EXPECT_FALSE(bunLocks[1]->activeSelf());
    EXPECT_TRUE(bunLocks[2]->activeSelf());
    EXPECT_EQ(d->GetComponent<engine::SpriteRenderer>()->sprite.path, "bun1.svg");
    EXPECT_TRUE(d->GetComponent<engine::Collider2D>()->enabled());
}

TEST_F(DispenserTest, LockedDispenserSwitchesItselfOff) {
    // Below the bun's UnlockAt of 1.
    MyConstants::currentWorldLEevelCount = 0;
    MakeDispenser();
    EXPECT_FALSE(d->gameObject()->activeSelf());
    EXPECT_FALSE(bunPlates[0]->gameObject()->activeSelf());
}

// Each tap serves the first plate in use that lacks the ingredient: both parts, each at its position.
TEST_F(DispenserTest, TapServesTheFirstPlateWithoutIt) {
    MakeDispenser();
    // No frame passes between the taps, so each has to see at once what the one before it placed.
    for (int plate = 0; plate < 3; ++plate) {
        Tap();
        EXPECT_EQ(Buns(plate), 2) << plate;
        EXPECT_FALSE(bunPlates[static_cast<size_t>(plate)]->isEmpty);
    }
    auto& items = bunPlates[2]->Ingredients;
    EXPECT_EQ(items[0]->transform()->localPosition, Vector3(0, -0.1f, 0));
    EXPECT_EQ(items[1]->transform()->localPosition, Vector3(0, 0.2f, 0));
    EXPECT_EQ(items[1]->transform()->localScale, Vector3(1, 1, 1));

    // Every plate holds buns: nothing more is placed, but the dispenser still answers with its tween.
    const Vector3 before = d->transform()->localPosition;
    Tap();
    Seconds(0.1);
    for (int plate = 0; plate < 3; ++plate) EXPECT_EQ(Buns(plate), 2) << plate;
    EXPECT_NE(d->transform()->localPosition, before);
}

// The pause is lifted before the end is set, so each tap is refused for one reason alone. Plate 0
// would be the first one served, so a single check covers both taps.
TEST_F(DispenserTest, RefusedWhilePausedOrOver) {
    MakeDispenser();
    ui->GamePause = true;
    Tap();
    ui->GamePause = false;
    gm->EndGame = true;
    Tap();
    EXPECT_EQ(Buns(0), 0);
}

// The pop: to 1.1 and back to exactly 1 with a scale of (0, 0, 0), else by 0.1 around the plate's own scale.
TEST_F(DispenserTest, PlatePops) {
    struct Case {
        Vector3 scale, plate, peak;
    };
    // The first case peaks at 1 + 0.1. In the second the plate stands at 0.8 and peaks at 0.9,
    // while 0.5 is the scale of the items and not of the plate.
    const Case cases[] = {
        {{}, {1, 1, 1}, {1.1f, 1.1f, 1}},
        {{0.5f, 0.5f, 1}, {0.8f, 0.8f, 1}, {0.9f, 0.9f, 1}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        MakeDispenser(3, c.scale);
        // Set after the build and before the tap, because the pop takes the plate's scale at that
        // time as its base.
        bunPlates[0]->transform()->localScale = c.plate;
        Tap();
        Seconds(0.1);
        EXPECT_NEAR(bunPlates[0]->transform()->localScale.x, c.peak.x, 0.02f);
        Seconds(0.1);
        EXPECT_EQ(bunPlates[0]->transform()->localScale, c.plate);
        EXPECT_EQ(bunPlates[0]->Ingredients[0]->transform()->localScale,
                  c.scale == Vector3{} ? Vector3(1, 1, 1) : c.scale);
    }
}

// During a tutorial phase only the dispenser's own step serves; the step completes 0.1 s later, once.
TEST_F(DispenserTest, TutorialStep) {
    MakeDispenser();
    tut->_IsTutorialPhaseActive = true;
    tut->CurrentTutorialId = 2;
    tut->currentPref = "Patty";
    // Id 2 and step 1 match the dispenser's TutorialID and TutorialCount, so only the pref is
    // wrong for the first tap.
    tut->Tutorials[2].SetTutotrialCount(1);
    Tap();
    EXPECT_EQ(Buns(0), 0);

    tut->currentPref = "Bun";
    Tap();
    EXPECT_EQ(Buns(0), 2);
    Seconds(0.05);
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 1);
    // 0.15 s after the tap the step is done. The count goes from 1 to 2; one advance per part
    // would have made it 3.
    Seconds(0.1);
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 2) << "two parts, two pops, one step";
    EXPECT_TRUE(d->tutorialchecked);
}

// The dispenser arms its tutorial in the level that first has it (its ingredient's UnlockAt).
TEST_F(DispenserTest, ArmsItsTutorialInItsFirstLevel) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        TearDown();
        SetUp();
        MyConstants::CurrentLevel = level;
        // Set after SetUp, which clears it, and before MakeDispenser, which copies it into the
        // dispenser.
        arm = true;
        MakeDispenser();
        EXPECT_EQ(tut->_IsTutorialPhaseActive, level == 1);
        EXPECT_EQ(tut->ArmedPref(), level == 1 ? "Bun" : "");
    }
}

}  // namespace
}  // namespace stationtest
