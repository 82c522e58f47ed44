// The gourmet stove and its tray: a cooked item refills its container, becomes a cutting-board item on a
// free board (then served from the board) or waits in a food warmer; the tray's one-slot and vanishing
// forms.
#include "station_fixture.h"
#include "stations/gourmet_cooking_script.h"
#include "stations/topping.h"

namespace stationtest {
namespace {

constexpr int kNoodles = 20, kPot = 21, kSteak = 22, kBoard = 23;

class GourmetStoveTest : public StationTest {
  protected:
    // The kitchen of the fixture with a gourmet tray and item: the raw item's product is a board item
    // (`board` template, serving `steak`), or with `forContainer` the item refills `container`.
    void BuildGourmet(bool forContainer, int stock = 0) {
        Build(2, 0);
        MyConstants::CurrentWorld = "City4";
        steak = Template("SlicedSteak", kSteak);
        GameObject* boardDef = Template("BoardDef", kBoard);
        boardDef->GetComponent<_IngredientDetail>()->Timer = {1};
        board = engine::World::Get().NewObject("SteakBoard", engine::World::kTemplateScene);
        board->AddComponent<engine::SpriteRenderer>();
        board->AddComponent<engine::BoxCollider2D>();
        auto* cut = board->AddComponent<_CuttingBoard>();
        cut->RefIng = boardDef->GetComponent<_IngredientDetail>();
        cut->IngredientObj = steak->GetComponent<_IngredientDetail>();
        cut->objScale = {0.5f, 0.5f, 1};

        // The fixture's raw patty becomes the gourmet item.
        auto* old = raw->GetComponent<_CookingScript>();
        auto* g = raw->AddComponent<GourmetCookingScript>();
        g->Uncooked = old->Uncooked;
        g->CookedSprite = old->CookedSprite;
        g->burnSprite = old->burnSprite;
        g->canvas = old->canvas;
        g->greenBar = old->greenBar;
        g->_redBar = old->_redBar;
        g->redImage = old->redImage;
        g->IngredientObj = board;
        g->objScale = {0.8f, 0.8f, 1};
        g->reserve_plate_scale = {0.6f, 0.6f, 1};
        g->ForContaier = forContainer;
        engine::DestroyImmediate(old);

        GameObject* stage = Stage("Gourmet");
        for (int i = 0; i < 2; ++i) {
            boards.push_back(Obj("Board" + std::to_string(i), stage)->AddComponent<HolderScript>());
            warmers.push_back(Obj("Warmer" + std::to_string(i), stage)->AddComponent<HolderScript>());
        }
        pot = Template("Pot", kPot);
        pot->GetComponent<_IngredientDetail>()->Dishes = {3};
        GameObject* c = Obj("Container", Obj("PotArt", stage));
        container = c->AddComponent<_Container>();
        container->prefabObj = Template("Noodles", kNoodles);
        container->RefIng = pot->GetComponent<_IngredientDetail>();
        container->CurrentStorage = stock;

        GameObject* trayObj = Obj("SteakTray", stage);
        trayObj->AddComponent<engine::BoxCollider2D>();
        trayObj->AddComponent<engine::SpriteRenderer>();
        seasame = trayObj->AddComponent<GourmetSeasame>();
        seasame->holders = tray->holders;
        seasame->HolderParent = tray->HolderParent;
        seasame->RefrenceObj = tray->RefrenceObj;
        seasame->Ingredient = raw;
        seasame->bins_For_prefabObj = tray->bins_For_prefabObj;
        seasame->pref = "SteakTray";
        if (forContainer) {
            seasame->ForContaner = true;
            seasame->Container = container;
        } else {
            for (HolderScript* b : boards) seasame->otherbins_For_prefab.push_back(b);
            for (HolderScript* w : warmers) seasame->Foodwarmer.push_back(w);
        }
        tray->gameObject()->SetActive(false);
        stage->SetActive(true);
        Frames(1);
        ui->GamePause = false;
    }
    GourmetCookingScript* CookOne() {
        std::vector<_CookingScript*> before;
        for (int i = 0; i < 3; ++i) before.push_back(ItemOn(i));
        seasame->MouseDownHoya();
        Frames(1);
        for (int i = 0; i < 3; ++i)
            if (auto* c = ItemOn(i); c && c != before[static_cast<size_t>(i)]) {
                CookFully(c);
                return dynamic_cast<GourmetCookingScript*>(c);
            }
        return nullptr;
    }
    _CuttingBoard* BoardItemOn(HolderScript* h) {
        return h->transform()->childCount()
                   ? h->transform()->GetChild(0)->gameObject()->GetComponent<_CuttingBoard>()
                   : nullptr;
    }

    GameObject *steak = nullptr, *board = nullptr, *pot = nullptr;
    std::vector<HolderScript*> boards, warmers;
    _Container* container = nullptr;
    GourmetSeasame* seasame = nullptr;
};

// An item for the container refills it and goes; against a full container it stays on its slot, bar back
// on; with no container linked it stays too (a content fault, logged), rather than failing.
TEST_F(GourmetStoveTest, ContainerItemRefillsOrStays) {
    BuildGourmet(true, 0);
    EXPECT_EQ(seasame->n, 1) << "a container tray serves one slot";
    Ref<GourmetCookingScript> item = CookOne();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Container.get(), container) << "handed over by the tray";
    Tap(item.get());
    Frames(1);
    EXPECT_FALSE(item);
    EXPECT_EQ(container->CurrentStorage, 3);
    EXPECT_FALSE(slots[0]->GetComponent<HolderScript>()->isFull);

    Ref<GourmetCookingScript> second = CookOne();
    ASSERT_TRUE(second);
    Frames(40);  // past the blink, the bar shows burning
    Tap(second.get());
    Frames(1);
    EXPECT_TRUE(second) << "the container is full";
    EXPECT_FALSE(second->beginDrag);
    EXPECT_TRUE(second->canvas->activeSelf());

    second->Container = nullptr;
    container->CurrentStorage = 0;
    Frames(40);
    Tap(second.get());
    Frames(1);
    EXPECT_TRUE(second);
    EXPECT_EQ(container->CurrentStorage, 0);
}

// A cooked steak goes to the first free board as a board item serving the item's plates; with both boards
// taken it waits in a warmer (scaled by SetOrder), from where a tap moves it to a board once one is free.
TEST_F(GourmetStoveTest, BoardThenWarmer) {
    BuildGourmet(false);
    Ref<GourmetCookingScript> a = CookOne();
    ASSERT_TRUE(a);
    Tap(a.get());
    Frames(1);
    EXPECT_FALSE(a);
    _CuttingBoard* cut = BoardItemOn(boards[0]);
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(boards[0]->isFull);
    ASSERT_EQ(cut->Holders.size(), plates.size());
    EXPECT_EQ(cut->Holders[0].get(), plates[0]);
    EXPECT_EQ(cut->transform()->localScale, Vector3(0.8f, 0.8f, 1));
    EXPECT_FALSE(slots[0]->GetComponent<HolderScript>()->isFull);

    boards[1]->isFull = true;
    Ref<GourmetCookingScript> b = CookOne();
    ASSERT_TRUE(b);
    Tap(b.get());
    EXPECT_EQ(b->transform()->parent(), warmers[0]->transform());
    EXPECT_TRUE(b->isReserve);
    EXPECT_TRUE(warmers[0]->isFull);
    Frames(10);  // SetOrder
    EXPECT_EQ(b->transform()->localScale, Vector3(0.6f, 0.6f, 1));
    EXPECT_FALSE(b->beginDrag);
    for (int i = 0; i < 120; ++i) Frames(1);
    EXPECT_FALSE(b->isburn) << "a warmer keeps it";

    Tap(b.get());  // both boards still taken: it stays, and no second warmer is tried
    Frames(1);
    EXPECT_EQ(b->transform()->parent(), warmers[0]->transform());
    Frames(60);
    boards[1]->isFull = false;
    Tap(b.get());
    Frames(1);
    EXPECT_FALSE(b);
    EXPECT_NE(BoardItemOn(boards[1]), nullptr);
    EXPECT_FALSE(warmers[0]->isFull);

    // The board item then serves the sliced steak onto the first plate.
    cut->OnMouseDown();
    cut->OnMouseDown();
    Frames(1);
    ASSERT_EQ(plates[0]->Ingredients.size(), 1u);
    EXPECT_EQ(plates[0]->Ingredients[0]->Id(), kSteak);
    EXPECT_FALSE(boards[0]->isFull);
}

// The gourmet item plays no sizzle, burns without arming the burn tutorial, and cooks at its own pace while
// a tutorial step is on screen.
TEST_F(GourmetStoveTest, NoTutorialSpeedUpNorBurnTutorial) {
    BuildGourmet(false);
    tut->CheckPref("Patty", 0);
    Frames(1);
    ASSERT_TRUE(tut->_IsTutorialPhaseActive);
    tut->currentPref = "Patty";
    ui->GamePause = false;  // the step's popup holds the game; cooking is what is measured here
    seasame->canTAp = true;
    seasame->MouseDownHoya();
    Frames(1);
    _CookingScript* item = ItemOn(0);
    ASSERT_NE(item, nullptr);
    for (int i = 0; i < 5 * 60; ++i) Frames(1);  // the stove's 10 s, halved
    EXPECT_FALSE(item->isCooked);
    for (int i = 0; i < 6 * 60; ++i) Frames(1);
    EXPECT_TRUE(item->isCooked);
    tut->_IsTutorialPhaseActive = false;
    for (int i = 0; i < 9 * 60; ++i) Frames(1);
    EXPECT_TRUE(item->isburn);
    EXPECT_NE(tut->currentPref, "BurnTutorial");
}

// A tray that vanishes after its first item; a locked tray hides its stove too.
TEST_F(GourmetStoveTest, VanishingAndLockedTray) {
    BuildGourmet(false);
    seasame->disableImage = true;
    seasame->MouseDownHoya();
    EXPECT_NE(ItemOn(0), nullptr);
    EXPECT_FALSE(seasame->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_FALSE(Collider(seasame->gameObject()));

    unlock->UnlockAt = 9;
    seasame->Start();
    EXPECT_FALSE(seasame->gameObject()->activeSelf());
    EXPECT_FALSE(seasame->HolderParent->activeSelf());
}

}  // namespace
}  // namespace stationtest
