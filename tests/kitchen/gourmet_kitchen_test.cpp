// The gourmet restaurant's level manager: its pace, its win record and full-house task, the interior
// bonuses it refuses, its cupcake stock.
#include <set>

#include "data/data_controller.h"
#include "data/task_filling.h"
#include "data/task_manager.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/gourmet_customers.h"
#include "kitchen/gourmet_game_manager.h"
#include "kitchen/restaurant_fixture.h"
#include "platform/base/random.h"
#include "shell/ui_controller.h"

namespace {

class GourmetKitchenTest : public RestaurantTest<GourmetGameManager, GourmetDataManager> {
  protected:
    void SetUp() override { SetUpRestaurant("GourmetGamePlay", "City4", 5); }
    void Tasks() { CityTasks({{"Task1", 2}}); }
};

TEST_F(GourmetKitchenTest, CustomerPaceByDifficulty) {
    using D = LevelDetail::Difficulty;
    EXPECT_FLOAT_EQ(GourmetGameManager::Interval(static_cast<int>(D::Hard)), 1);
    EXPECT_FLOAT_EQ(GourmetGameManager::Interval(static_cast<int>(D::Intermediate)), 9);
    std::set<float> normal, easy;
    for (int i = 0; i < 60; ++i) {
        normal.insert(GourmetGameManager::Interval(static_cast<int>(D::Normal)));
        easy.insert(GourmetGameManager::Interval(static_cast<int>(D::Easy)));
    }
    EXPECT_EQ(normal, (std::set<float>{5, 6}));
    EXPECT_EQ(easy, (std::set<float>{9, 10}));
}

// A full house raises Task1; the win that completes it counts a finished task in the statistics (and a
// level with a lost customer does not raise it). Customers served and the level join the statistics.
TEST_F(GourmetKitchenTest, WinRecordsAndItsTaskReachesTheStatistics) {
    Tasks();
    Start();
    gm->noOfCustomer = gm->customerServed = 3;
    gm->OnWinExtraWork();
    EXPECT_EQ(tasks->task.at("Task1")->curentcount, 1);
    EXPECT_EQ(stats->NoOfTaskCompleted, 0);
    EXPECT_EQ(stats->count1, 3);
    EXPECT_EQ(stats->levelCount, 2);

    gm->customerServed = 2;
    gm->OnWinExtraWork();
    EXPECT_EQ(tasks->task.at("Task1")->curentcount, 1);

    gm->customerServed = 3;
    gm->OnWinExtraWork();
    EXPECT_EQ(tasks->task.at("Task1")->curentcount, 2);
    EXPECT_EQ(stats->NoOfTaskCompleted, 1) << "the completion is passed on";
    Frames(1);
    EXPECT_EQ(At("GamePlayData.dat", "/item/Gourmet/Data/@NoOfTaskCompleted"), "1");
}

// Interior bonuses bought for another restaurant never reach a gourmet level.
TEST_F(GourmetKitchenTest, NoInteriorBonusFromAnotherRestaurant) {
    MyConstants::ExtraClient = 2;
    MyConstants::TipAmount = 3;
    MyConstants::customerPatience = 5;
    MyConstants::TipTime = 1.5f;
    Start();
    EXPECT_EQ(MyConstants::ExtraClient, 0);
    EXPECT_EQ(MyConstants::TipAmount, 0);
    EXPECT_EQ(MyConstants::customerPatience, 0);
    EXPECT_EQ(MyConstants::TipTime, 0);
}

TEST_F(GourmetKitchenTest, CupcakeStockIsTheRestaurants) {
    Start();
    EXPECT_EQ(gm->GetCupcakeCount(), 8);
    gm->UpdateCupcake();
    EXPECT_EQ(gm->GetCupcakeCount(), 7);
}

}  // namespace
