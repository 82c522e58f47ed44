#include "data/settings_keys.h"
#include "station_fixture.h"

namespace stationtest {
namespace {

class TrayTest : public StationTest {
  protected:
    void Phase(const std::string& pref, int step = 0, int id = 0) {
        tut->_IsTutorialPhaseActive = true;
        tut->currentPref = pref;
        tut->CurrentTutorialId = id;
        tut->Tutorials[static_cast<size_t>(id)].SetTutotrialCount(step);
    }
    int Items() {
        int n = 0;
        for (int i = 0; i < 3; ++i) n += ItemOn(i) != nullptr;
        return n;
    }
};

// The stove has Dishes[L] slots at its level: those switch on and lose their lock image (the booster's
// lock images under burn protection); the others keep the scene's state.
TEST_F(TrayTest, StartShowsTheSlotsOfTheStovesLevel) {
    struct Case {
        int level;
        bool burnProof;
        int slots;
    };
    for (const Case c : {Case{0, false, 2}, Case{1, false, 3}, Case{0, true, 2}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.burnProof ? " burn proof" : ""));
        TearDown();
        SetUp();
        MyConstants::IngredientCount[kStoveId] = c.level;
        if (c.burnProof) Settings::SetInt(Keys::City1BurnProof, 1);
        Build();
        EXPECT_EQ(tray->n, c.slots);
        for (int i = 0; i < 3; ++i) {
            const bool used = i < c.slots;
            EXPECT_EQ(slots[static_cast<size_t>(i)]->activeSelf(), used) << i;
            EXPECT_EQ(locks[static_cast<size_t>(i)]->activeSelf(), !(used && !c.burnProof)) << i;
            EXPECT_EQ(locksUpdated[static_cast<size_t>(i)]->activeSelf(), !(used && c.burnProof)) << i;
        }
        EXPECT_TRUE(Collider(tray->gameObject()));
    }
}

TEST_F(TrayTest, LockedTraySwitchesItselfOff) {
    MyConstants::currentWorldLEevelCount = 1;
    Build();  // the unlock detail asks for 1: unlocked
    EXPECT_TRUE(tray->gameObject()->activeSelf());
    TearDown();
    SetUp();
    MyConstants::currentWorldLEevelCount = 0;
    Build();
    EXPECT_FALSE(tray->gameObject()->activeSelf());
    EXPECT_FALSE(slots[0]->activeSelf());
    EXPECT_EQ(tray->n, 0);
}

// One tap, one item, on the first free slot in use; the item gets the tray's plates, reserve holders and
// the stove's definition, and the slot is taken and stops taking taps.
TEST_F(TrayTest, TapFillsTheFirstFreeSlot) {
    Build();
    _CookingScript* first = PlaceItem();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform()->parent()->gameObject(), slots[0]);
    HolderScript* h0 = slots[0]->GetComponent<HolderScript>();
    EXPECT_TRUE(h0->isFull);
    EXPECT_FALSE(Collider(slots[0]));
    ASSERT_EQ(first->bins.size(), 2u);
    EXPECT_EQ(first->bins[1].get(), plates[1]);
    ASSERT_EQ(first->otherbins.size(), 2u);
    EXPECT_EQ(first->stoveDetail.get(), stoveDef);

    _CookingScript* second = PlaceItem();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform()->parent()->gameObject(), slots[1]);
    EXPECT_EQ(PlaceItem(), nullptr) << "two slots at this level, both in use";
    EXPECT_EQ(Items(), 2);

    // A slot freed by its item takes the next one.
    h0->isFull = false;
    engine::Destroy(first->gameObject());
    Frames(1);
    _CookingScript* third = PlaceItem();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->transform()->parent()->gameObject(), slots[0]);
}

TEST_F(TrayTest, PopEndsAtTheTraysScale) {
    Build();
    tray->scale = {0.9f, 0.9f, 1};
    _CookingScript* item = PlaceItem();
    Seconds(0.05);
    EXPECT_GT(item->transform()->localScale.x, 1.0f);
    Seconds(0.2);
    EXPECT_EQ(item->transform()->localScale, Vector3(0.9f, 0.9f, 1));
}

// Taps count only while the game runs; during a tutorial phase only this tray's own step (or any step
// with canTAp); the step is completed by the first accepted tap, once a level.
TEST_F(TrayTest, TapGates) {
    struct Case {
        const char* what;
        bool paused, ended;
        const char* pref;  // tutorial phase, or null
        int step;
        bool canTap;
        bool placed, stepped;
    };
    const Case cases[] = {
        {"plain", false, false, nullptr, 0, false, true, false},
        {"paused", true, false, nullptr, 0, false, false, false},
        {"level over", false, true, nullptr, 0, false, false, false},
        {"other station's step", false, false, "Bun", 0, false, false, false},
        {"own pref, other step", false, false, "PattyTray", 1, false, false, false},
        {"own step", false, false, "PattyTray", 0, false, true, true},
        {"canTAp in another step", false, false, "Bun", 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Build();
        ui->GamePause = c.paused;
        gm->EndGame = c.ended;
        tray->canTAp = c.canTap;
        if (c.pref) Phase(c.pref, c.step);
        tray->MouseDownHoya();
        EXPECT_EQ(Items(), c.placed ? 1 : 0);
        EXPECT_EQ(tray->tutorialchecked, c.stepped);
        if (c.pref) {
            EXPECT_EQ(tut->GetCurrentSequenceCount(), c.step + (c.stepped ? 1 : 0));
        }
    }
}

TEST_F(TrayTest, TutorialStepCompletesOnce) {
    Build();
    Phase("PattyTray", 0);
    tray->canTAp = true;
    tray->MouseDownHoya();
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 1);
    tut->Tutorials[0].SetTutotrialCount(0);
    tray->MouseDownHoya();
    EXPECT_EQ(Items(), 2);
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 0);
}

// The cutting board: TapCount taps run the counter down (stage sprites on the 1st, 4th, ... tap), the
// next one serves the product onto the first plate that qualifies.
class CuttingBoardTest : public StationTest {
  protected:
    _CuttingBoard* MakeBoard(int taps) {
        Build(2, 0);
        GameObject* holder = Obj("BoardHolder");
        auto* hs = holder->AddComponent<HolderScript>();
        hs->isFull = true;
        GameObject* boardDef = Template("BoardDef", 6);
        boardDef->GetComponent<_IngredientDetail>()->Timer = {taps};
        GameObject* stage = Stage("Board");
        stage->transform()->SetParent(holder->transform());
        stage->AddComponent<engine::SpriteRenderer>();
        stage->AddComponent<engine::BoxCollider2D>();
        auto* b = stage->AddComponent<_CuttingBoard>();
        b->RefIng = boardDef->GetComponent<_IngredientDetail>();
        b->counter = Obj("Counter", stage)->AddComponent<engine::Text>();
        b->Counter = b->counter->gameObject();
        b->hasSprites = true;
        b->stages = {{"cut0.svg"}, {"cut1.svg"}};
        b->IngredientObj = patty->GetComponent<_IngredientDetail>();
        for (OrderManager* p : plates) b->Holders.push_back(p);
        b->pos = {0, 0.1f, 0};
        stage->SetActive(true);
        Frames(1);
        return b;
    }
};

TEST_F(CuttingBoardTest, FourTapsThenServe) {
    Ref<_CuttingBoard> b = MakeBoard(4);
    EXPECT_EQ(b->counter->text, "4");
    auto* r = b->GetComponent<engine::SpriteRenderer>();
    const char* counts[] = {"3", "2", "1", "0"};
    const char* sprites[] = {"cut0.svg", "cut0.svg", "cut0.svg", "cut1.svg"};
    for (int i = 0; i < 4; ++i) {
        b->OnMouseDown();
        EXPECT_EQ(b->counter->text, counts[i]) << i;
        EXPECT_EQ(r->sprite.path, sprites[i]) << i;
    }
    EXPECT_TRUE(plates[0]->Ingredients.empty());
    HolderScript* holder = b->transform()->parent()->gameObject()->GetComponent<HolderScript>();
    b->OnMouseDown();
    Frames(1);
    EXPECT_FALSE(b);
    ASSERT_EQ(plates[0]->Ingredients.size(), 1u);
    EXPECT_EQ(plates[0]->Ingredients[0]->Id(), kPattyId);
    EXPECT_EQ(plates[0]->Ingredients[0]->transform()->localPosition, Vector3(0, 0.1f, 0));
    EXPECT_FALSE(holder->isFull);
}

TEST_F(CuttingBoardTest, NoTapsServesAtOnceAndWaitsForAPlate) {
    Ref<_CuttingBoard> b = MakeBoard(0);
    for (OrderManager* p : plates) p->gameObject()->SetActive(false);
    b->OnMouseDown();
    Frames(1);
    EXPECT_TRUE(b) << "no plate: it waits";
    EXPECT_FALSE(b->Counter->activeSelf());
    plates[1]->gameObject()->SetActive(true);
    b->OnMouseDown();
    Frames(1);
    EXPECT_FALSE(b);
    EXPECT_EQ(plates[1]->Ingredients.size(), 1u);
}

}  // namespace
}  // namespace stationtest
