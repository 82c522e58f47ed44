// The development start sets the level choice as the store's level list would.
#include "kitchen/dev_start.h"
#include "data/progress_fixture.h"

namespace {

class DevStart : public progresstest::ProgressTest {};

TEST_F(DevStart, ChoosesTheLevelAsTheStoreWould) {
    ASSERT_TRUE(StartLevelForDevelopment("City1", 5));
    EXPECT_EQ(MyConstants::CurrentWorld, "City1");
    EXPECT_EQ(MyConstants::CurrentLevel, 5);
    EXPECT_EQ(MyConstants::TargetCoins, LevelTarget("City1", 5));
    EXPECT_GT(MyConstants::TargetCoins, 0);
    // A fresh save has one open level; asking for level 5 opens the kitchen as for level 5.
    EXPECT_EQ(OpenLevelCount("City1"), 1);
    EXPECT_EQ(MyConstants::currentWorldLEevelCount, 5);
}

TEST_F(DevStart, RefusesWhatTheGameDoesNotHave) {
    EXPECT_FALSE(StartLevelForDevelopment("City9", 1));
    EXPECT_FALSE(StartLevelForDevelopment("City1", 0));
    EXPECT_FALSE(StartLevelForDevelopment("City1", 41));
    EXPECT_EQ(LevelSceneOf("City1"), "BurgerGamePlay");
    EXPECT_EQ(LevelSceneOf("Nowhere"), "");
}

}  // namespace
