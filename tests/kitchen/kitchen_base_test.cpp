// The kitchen base: the scene's level manager and tutorial found once, and the plate choice and the plate's
// place-an-item operation every station uses (the play and tutorial gates are tested with the stations).
#include "data/progress_fixture.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/order_manager.h"
#include "platform/render/sprite_renderer.h"

namespace kitchentest {
namespace {

class KitchenBaseTest : public progresstest::ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        EnterScene("KitchenBaseTest");
    }
};

// The lookups must check at each call that their answer still holds. A manager kept from an
// earlier call would go on being returned after it was switched off or destroyed.
TEST_F(KitchenBaseTest, SceneLinksFollowTheLiveActiveManagerAndTutorial) {
    EXPECT_EQ(KitchenBehaviour::SceneLevelManager(), nullptr);
    auto* first = Obj("Manager1")->AddComponent<_GameManager>();
    auto* tutorial = Obj("Tutorial")->AddComponent<_GamePlayTutorial>();
    EXPECT_EQ(KitchenBehaviour::SceneLevelManager(), first);
    EXPECT_EQ(KitchenBehaviour::SceneTutorial(), tutorial);

    // A manager switched off or destroyed is not the scene's any more.
    auto* second = Obj("Manager2")->AddComponent<_GameManager>();
    first->gameObject()->SetActive(false);
    EXPECT_EQ(KitchenBehaviour::SceneLevelManager(), second);
    // With the second destroyed and the first still switched off there is no manager left, so the
    // answer is null and not the inactive one.
    engine::DestroyImmediate(second->gameObject());
    EXPECT_EQ(KitchenBehaviour::SceneLevelManager(), nullptr);
    // A null answer is not final either: the first manager is found again as soon as it is active.
    first->gameObject()->SetActive(true);
    EXPECT_EQ(KitchenBehaviour::SceneLevelManager(), first);

    // A new scene brings its own.
    EnterScene("KitchenBaseTest2");
    Frames(1);
    EXPECT_EQ(KitchenBehaviour::SceneTutorial(), nullptr);
    auto* next = Obj("Tutorial")->AddComponent<_GamePlayTutorial>();
    EXPECT_EQ(KitchenBehaviour::SceneTutorial(), next);
}

TEST_F(KitchenBaseTest, PlaceItemPutsACopyOnThePlateAndAddsIt) {
    // The item is made in the template scene, apart from the scene in play, as the original from
    // which the plate makes its copies.
    GameObject* item = engine::World::Get().NewObject("Cheese", engine::World::kTemplateScene);
    item->AddComponent<_IngredientDetail>()->SetId(5);
    item->AddComponent<engine::SpriteRenderer>()->sortingOrder = 2;
    auto* plate = Obj("Plate")->AddComponent<OrderManager>();

    // An empty scale and an absent order mean that the copy keeps the item's own values, 1 and 2
    // here. In the second case 0.5 and 7 replace them.
    struct Case {
        Vector3 scale, expectedScale;
        std::optional<int> order;
        int expectedOrder;
    } cases[] = {{{}, {1, 1, 1}, std::nullopt, 2}, {{0.5f, 0.5f, 1}, {0.5f, 0.5f, 1}, 7, 7}};
    for (const Case& k : cases) {
        GameObject* copy = plate->PlaceItem(item, {0, 0.3f, 0}, k.scale, k.order);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->transform()->parent(), plate->transform());
        EXPECT_EQ(copy->transform()->localPosition, (Vector3{0, 0.3f, 0}));
        EXPECT_EQ(copy->transform()->localScale, k.expectedScale);
        EXPECT_EQ(copy->GetComponent<engine::SpriteRenderer>()->sortingOrder, k.expectedOrder);
        // The plate lists the copy's ingredient, not the template's, so whatever is later done to
        // the plate's items leaves the template alone.
        EXPECT_EQ(plate->Ingredients.back().get(), copy->GetComponent<_IngredientDetail>());
    }
    EXPECT_TRUE(plate->SearchIngredient(5));
    // A null item yields null and adds nothing: the list still holds the two copies from the
    // cases.
    EXPECT_EQ(plate->PlaceItem(nullptr, {}, {}), nullptr);
    EXPECT_EQ(plate->Ingredients.size(), 2u);
}

// Each of the first three plates has one reason to be passed over when patty 3 is to be placed and
// bun 4 is compulsory: it is off, it already has a patty, or it has no bun. Only the fourth
// qualifies.
TEST_F(KitchenBaseTest, FirstPlateSkipsInactivePlatesAndThoseHoldingTheItemOrLackingTheCompulsory) {
    GameObject* bun = engine::World::Get().NewObject("Bun", engine::World::kTemplateScene);
    bun->AddComponent<_IngredientDetail>()->SetId(4);
    GameObject* patty = engine::World::Get().NewObject("Patty", engine::World::kTemplateScene);
    patty->AddComponent<_IngredientDetail>()->SetId(3);
    std::vector<Ref<OrderManager>> plates;
    for (const char* name : {"Off", "HasPatty", "NoBun", "Ready"})
        plates.emplace_back(Obj(name)->AddComponent<OrderManager>());
    plates[0]->gameObject()->SetActive(false);
    plates[1]->PlaceItem(bun, {}, {});
    plates[1]->PlaceItem(patty, {}, {});
    plates[3]->PlaceItem(bun, {}, {});
    const _IngredientDetail* compulsory = bun->GetComponent<_IngredientDetail>();
    EXPECT_EQ(FirstPlateFor(plates, 3, compulsory), plates[3].get());
    // Without a compulsory item the missing bun no longer matters, so the third plate, which comes
    // earlier, wins.
    EXPECT_EQ(FirstPlateFor(plates, 3, nullptr), plates[2].get());
    // Only the inactive plate and the one that has its patty remain, so there is no plate to
    // offer.
    plates.resize(2);
    EXPECT_EQ(FirstPlateFor(plates, 3, compulsory), nullptr);
}

}  // namespace
}  // namespace kitchentest
