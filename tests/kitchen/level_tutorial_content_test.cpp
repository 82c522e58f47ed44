// The burger tutorial as the real level scene plays it from a fresh save, under many seeds: the first
// customer asks for the tutorial's order, and no sequence of taps leaves the tutorial without a way forward.
#include <random>

#include "kitchen/customer_order_array.h"
#include "kitchen/customer_order_controller.h"
#include "kitchen/game_manager.h"
#include "level_scene_fixture.h"
#include "platform/input/physics.h"
#include "platform/ui/controls.h"

namespace levelscene {
namespace {

constexpr int kSeeds = 8;

class TutorialContentTest : public LevelSceneTest {
  protected:
    void Fresh() {
        TearDown();
        SetUp();
    }
    // Every object a player could tap right now: live colliders and interactable buttons, in a fixed order.
    static std::vector<std::string> Tappable() {
        std::vector<std::string> paths;
        auto add = [&paths](GameObject* g) {
            if (g->activeInHierarchy()) paths.push_back(g->path());
        };
        for (auto* c : engine::FindObjectsOfType<engine::Collider2D>())
            if (c->enabled()) add(c->gameObject());
        for (auto* b : engine::FindObjectsOfType<engine::Button>())
            if (b->interactable) add(b->gameObject());
        std::sort(paths.begin(), paths.end());
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        return paths;
    }
    static bool TutorialDone() { return engine::Settings::GetInt("BurgerTutorial") == 1; }
};

TEST_F(TutorialContentTest, TheFirstCustomerAsksForTheTutorialsOrderWhateverTheSeed) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Fresh();
        Open(1, static_cast<std::uint64_t>(seed));
        auto* list = customerOrderArray::_customerOrderArray.get();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->tutorial.get(), Tutorial()) << "the scene wires its tutorial into the level list";
        Wait(5.5);
        ASSERT_TRUE(Tutorial()->_IsTutorialPhaseActive);
        auto customers = engine::FindObjectsOfType<_CustomerOrderController>();
        ASSERT_EQ(customers.size(), 1u);
        EXPECT_EQ(customers[0]->currentOrders, 1) << "one burger, as the tutorial's steps show";
    }
}

// Random taps on anything tappable at random moments, then a player who keeps tapping everything in turn:
// the tutorial must still finish, whatever came before.
TEST_F(TutorialContentTest, RandomTapsNeverLeaveTheTutorialWithoutAWayForward) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Fresh();
        Open(1, static_cast<std::uint64_t>(seed));
        std::mt19937 rng(static_cast<unsigned>(seed));
        Wait(4);
        for (int i = 0; i < 60 && !TutorialDone(); ++i) {
            std::vector<std::string> all = Tappable();
            if (!all.empty()) Try("tap " + all[rng() % all.size()]);
            Wait(std::uniform_real_distribution<double>(0, 1.5)(rng));
        }
        for (int round = 0; round < 12 && !TutorialDone(); ++round)
            for (const std::string& p : Tappable()) {
                if (TutorialDone()) break;
                Try("tap " + p);
                Wait(0.5);
            }
        EXPECT_TRUE(TutorialDone()) << "stuck at step " << Tutorial()->GetCurrentSequenceCount();
        EXPECT_FALSE(Tutorial()->_IsTutorialPhaseActive);
    }
}

}  // namespace
}  // namespace levelscene
