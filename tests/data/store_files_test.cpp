// The two store save files as a level scene reads and writes them, with no store in the scene.
#include "data/store_files.h"
#include "data/progress_fixture.h"

namespace {

using progresstest::ProgressTest;
using storefiles::UpgradeRecord;

// Store() goes through SavePath, so merely asking for the path commits whatever is staged.
// Commit() steps one frame instead, as a running level would.
class StoreFilesTest : public ProgressTest {
  protected:
    std::string Store() const { return SavePath(storefiles::kStoreDataFile); }
    void Commit() { Frames(1); }
};

TEST_F(StoreFilesTest, AWholeElementIsWrittenInTheSaveFormAndReadBackByPosition) {
    // A record is given as level, seen, dirty, while the file orders its attributes differently
    // and numbers the IDs from 1 by place in the list.
    storefiles::WriteUpgrades(Store(), "BurgerStore", {{2, true, false}, {0, false, true}});
    storefiles::WriteUpgrades(Store(), "SportsStore", {{1, false, false}});
    Commit();
    // The second write added its own element and kept BurgerStore.
    EXPECT_EQ(
        Shape("StoreData.dat"),
        "item{BurgerStore{Ingredient[ID,Seen,UpgradeCount,IsDirty] Ingredient[ID,Seen,UpgradeCount,IsDirty]} "
        "SportsStore{Ingredient[ID,Seen,UpgradeCount,IsDirty]}}");
    EXPECT_EQ(At("StoreData.dat", "/item/BurgerStore/Ingredient[1]/@Seen"), "True");
    EXPECT_EQ(At("StoreData.dat", "/item/BurgerStore/Ingredient[2]/@ID"), "2");
    // The reader goes by position, whatever the ids say, and reads booleans in any case.
    WriteSave("StoreData.dat",
              R"(<item><BurgerStore><Ingredient ID="9" Seen="true" UpgradeCount="3" IsDirty="FALSE"/>
        <Ingredient ID="1" Seen="False" UpgradeCount="1" IsDirty="tRUE"/></BurgerStore></item>)");
    // The record with ID 9 becomes entry 0 and the one with ID 1 becomes entry 1.
    auto r = storefiles::ReadUpgrades(Store(), "BurgerStore");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 2u);
    EXPECT_EQ((*r)[0].level, 3);
    EXPECT_TRUE((*r)[0].seen);
    EXPECT_FALSE((*r)[0].dirty);
    EXPECT_EQ((*r)[1].level, 1);
    EXPECT_TRUE((*r)[1].dirty);
    // An absent element gives no result at all, which callers can tell apart from an empty list.
    EXPECT_FALSE(storefiles::ReadUpgrades(Store(), "GourmetStore"));
}

TEST_F(StoreFilesTest, OneRecordIsWrittenAloneAndAMissingOneRebuildsTheElementInOrder) {
    storefiles::WriteUpgrades(Store(), "BurgerStore", {{0, true, false}, {0, true, false}});
    // The false flag leaves the file's Seen alone, even though the record says false. The final
    // list is memory for a rebuild; record 2 exists, so its level 9 must not reach the file.
    storefiles::WriteUpgrade(Store(), "BurgerStore", 2, {3, false, true}, false,
                             {{9, false, true}, {9, false, true}});
    Commit();
    EXPECT_EQ(At("StoreData.dat", "/item/BurgerStore/Ingredient[2]/@UpgradeCount"), "3");
    EXPECT_EQ(At("StoreData.dat", "/item/BurgerStore/Ingredient[2]/@IsDirty"), "True");
    EXPECT_EQ(At("StoreData.dat", "/item/BurgerStore/Ingredient[2]/@Seen"), "True");  // left alone
    EXPECT_EQ(At("StoreData.dat", "/item/BurgerStore/Ingredient[1]/@UpgradeCount"), "0");

    // Record 4 is missing: the element is written whole, the file's Seen kept, memory filling the rest.
    storefiles::WriteUpgrade(Store(), "BurgerStore", 4, {2, false, true}, false,
                             {{1, false, false}, {3, false, true}, {1, false, false}, {2, false, true}});
    Commit();
    auto r = storefiles::ReadUpgrades(Store(), "BurgerStore");
    ASSERT_TRUE(r);
    // The file held two records and memory four, so the rebuilt element has four.
    ASSERT_EQ(r->size(), 4u);
    EXPECT_EQ((*r)[3].level, 2);
    // Memory says false for record 1; the True comes from the file.
    EXPECT_TRUE((*r)[0].seen);
    EXPECT_EQ(At("StoreData.dat", "/item/BurgerStore/Ingredient[4]/@ID"), "4");
    // No file at all: the same, so the write in hand is never lost.
    std::filesystem::remove(Store());
    // The record in hand has level 1 and memory has level 0; the record in hand wins.
    storefiles::WriteUpgrade(Store(), "BurgerStore", 1, {1, true, true}, true, {{0, false, false}});
    Commit();
    EXPECT_EQ(At("StoreData.dat", "/item/BurgerStore/Ingredient[1]/@UpgradeCount"), "1");
}

TEST_F(StoreFilesTest, ALevelReadsItsRestaurantsLevelsAndWritesBackWhatItShowed) {
    MyConstants::IngredientCount[7] = 4;  // left from another restaurant
    WriteSave("StoreData.dat", R"(<item><BurgerStore>
        <Ingredient ID="1" Seen="True" UpgradeCount="2" IsDirty="True"/>
        <Ingredient ID="2" Seen="False" UpgradeCount="-3" IsDirty="False"/>
        <Ingredient ID="3" Seen="False" UpgradeCount="x" IsDirty="False"/></BurgerStore></item>)");
    // Fills the shared arrays by ingredient number, starting at 1. Entries the element does not
    // have are cleared, so index 7 loses its leftover 4.
    storefiles::LoadUpgradeLevels("BurgerStore");
    EXPECT_EQ(MyConstants::IngredientCount[1], 2);
    EXPECT_TRUE(MyConstants::DirtyIngredients[1]);
    EXPECT_EQ(MyConstants::IngredientCount[2], 0);  // negative reads 0
    EXPECT_EQ(MyConstants::IngredientCount[3], 0);  // unreadable: default, logged
    EXPECT_EQ(MyConstants::IngredientCount[7], 0);
    EXPECT_TRUE(Logged("UpgradeCount"));

    // Clears the dirty mark in memory and in the file together; the stored level and Seen stay as
    // they were.
    storefiles::MarkUpgradeSeen("BurgerStore", 1);
    Commit();
    EXPECT_FALSE(MyConstants::DirtyIngredients[1]);
    EXPECT_EQ(At("StoreData.dat", "/item/BurgerStore/Ingredient[1]/@IsDirty"), "False");
    EXPECT_EQ(At("StoreData.dat", "/item/BurgerStore/Ingredient[1]/@UpgradeCount"), "2");
    EXPECT_EQ(At("StoreData.dat", "/item/BurgerStore/Ingredient[1]/@Seen"), "True");
}

// Unlike a readable file, which replaces the levels in memory, one that cannot be parsed leaves
// them untouched and is kept under a .corrupt name.
TEST_F(StoreFilesTest, ADamagedFileIsSetAsideAndTheLevelKeepsItsLevels) {
    MyConstants::IngredientCount[1] = 1;
    WriteSave("StoreData.dat", "<item><BurgerStore><Ingredient");
    storefiles::LoadUpgradeLevels("BurgerStore");
    EXPECT_EQ(MyConstants::IngredientCount[1], 1);
    EXPECT_TRUE(Exists("StoreData.dat.corrupt"));
}

TEST_F(StoreFilesTest, TheInteriorFileKeepsItemsThenTotalsAndALevelTakesItsBonuses) {
    // Items are given as ID, level, dirty. The totals follow the attribute order of
    // OverAllDetails, so 3 is Tips, 4 WaitingTime, 1 ExtraClient, 0.6 TipTime and 5 TotalUpgrades.
    storefiles::WriteInterior(SavePath("Interior.dat"), "BurgerStore", {{1, 2, true}, {2, 0, false}},
                              {3, 4, 1, 0.6f, 5});
    Commit();
    // The flag is spelled isDirty here but IsDirty in the store file, and XML names are
    // case-sensitive.
    EXPECT_EQ(Shape("Interior.dat"),
              "item{BurgerStore{Items[ID,UpgradeCount,isDirty] Items[ID,UpgradeCount,isDirty] "
              "OverAllDetails[Tips,WaitingTime,ExtraClient,TipTime,TotalUpgrades]}}");
    // Written in short form, not with the extra digits of the nearest float, about 0.60000002.
    EXPECT_EQ(At("Interior.dat", "/item/BurgerStore/OverAllDetails/@TipTime"), "0.6");
    // Takes the bare file name, whereas ReadInterior below takes a full path. WaitingTime ends up
    // in customerPatience.
    storefiles::LoadInteriorBonuses("Interior.dat", "BurgerStore");
    EXPECT_EQ(MyConstants::TipAmount, 3);
    EXPECT_FLOAT_EQ(MyConstants::customerPatience, 4);
    EXPECT_EQ(MyConstants::ExtraClient, 1);
    EXPECT_FLOAT_EQ(MyConstants::TipTime, 0.6f);
    auto e = storefiles::ReadInterior(SavePath("Interior.dat"), "BurgerStore");
    ASSERT_TRUE(e);
    ASSERT_EQ(e->items.size(), 2u);
    EXPECT_EQ(e->items[0].level, 2);
    EXPECT_TRUE(e->items[0].dirty);
    // The total is stored as given, not summed from the items, whose levels add up to only 2.
    EXPECT_EQ(e->totals->totalUpgrades, 5);
}

}  // namespace
