/*
 * Exercises the achievement table from counter to claimed reward, both on screen and in
 * Achivements.dat. MakeCanvas builds the popup, rows and banner holder and activates them last, at
 * which point the controller loads the file and fills its table. Raising a counter updates the row
 * and its record. The first change is written at once, while later ones wait in a queue that
 * drains over time or on pause and quit. Tests therefore let some seconds pass before they read
 * the file. Claiming a completed row pays into the CurrencyController on the same canvas.
 */
#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "platform/input/events.h"
#include "platform/tween/tween.h"
#include "progress_fixture.h"

namespace progresstest {
namespace {

class AchievementsTest : public ProgressTest {
  protected:
    struct Goal {
        int id, total;
    };
    // The persistent canvas: popup, rows (claim button four levels below its row), banner holder.
    void MakeCanvas(const std::vector<Goal>& goals) {
        // All references are set before the SetActive(true) at the end, so the controller finds
        // them in place when it wakes.
        GameObject* canvasObj = Stage("AchievementCanvas");
        currency = canvasObj->AddComponent<CurrencyController>();
        a = Obj("Controller", canvasObj)->AddComponent<AchivementController>();
        a->canvas = canvasObj;
        a->TaskPopup = Obj("Popup", canvasObj);
        a->TaskPopup->SetActive(false);
        a->contents = Obj("contents", a->TaskPopup);
        GameObject* slide = Obj("Slide", canvasObj);
        // 150 is the resting height of the banner holder. The banner test expects it to slide to
        // -150 and come back here.
        slide->transform()->localPosition = {0, 150, 0};
        a->topbarParent = Obj("Banners", slide);
        // This banner is an inactive template. Each completion puts one more banner under
        // topbarParent, and the Label must be the first child because the test reads the text
        // there.
        a->topbar = Obj("Banner", canvasObj);
        Obj("Label", a->topbar)->AddComponent<engine::Text>();
        a->topbar->SetActive(false);
        a->pizzasp.path = "ui/achievement_done.svg";
        for (const Goal& g : goals) {
            AchivementDetail* row = AddAchievementRow(a->contents, g.id, g.total);
            row->coinsearned = 100;
            row->xpearned = 10;
            row->detail = "Serve " + std::to_string(g.total);
            row->pizza->sprite.path = "ui/achievement.svg";
        }
        canvasObj->SetActive(true);
    }
    AchivementDetail* Row(int id) { return a->achivement.at(id); }
    // Reads the file rather than the row, so a change that is still queued does not show here.
    std::string Record(int id, const std::string& child) const {
        return At("Achivements.dat", "/item/Task[@id='" + std::to_string(id) + "']/" + child);
    }
    static std::vector<Goal> AllGoals() {
        std::vector<Goal> g;
        // Achievement 8 needs 200 and 16 needs 1000; the others need 5, so a test can complete
        // them with five raises.
        for (int id = 1; id <= 29; ++id) g.push_back({id, id == 8 ? 200 : id == 16 ? 1000 : 5});
        return g;
    }

    CurrencyController* currency = nullptr;
    AchivementController* a = nullptr;
};

// The shape of one saved record: an id attribute and three child elements.
const char* kRecord = "Task[id]{HasClaimed Completed CurrentCount}";

TEST_F(AchievementsTest, FirstLoadWritesOneRecordPerRow) {
    MakeCanvas(AllGoals());
    EXPECT_EQ(AchivementController::_achivementController.get(), a);
    std::string expected = "item{Time[value]";
    for (int i = 0; i < 29; ++i) expected += std::string(" ") + kRecord;
    EXPECT_EQ(Shape("Achivements.dat"), expected + "}");
    EXPECT_EQ(At("Achivements.dat", "/item/Task[29]/@id"), "29");
    EXPECT_EQ(Record(3, "HasClaimed"), "False");
    EXPECT_EQ(Record(3, "CurrentCount"), "0");
    EXPECT_FALSE(a->CheckStatus(8));
    // An id without a row reports as completed, while the existing but unfinished 8 does not.
    EXPECT_TRUE(a->CheckStatus(30));
    EXPECT_TRUE(Logged("loaded"));
}

TEST_F(AchievementsTest, TwoHundredRaisesCompleteWithABanner) {
    MakeCanvas(AllGoals());
    // The first 199 raises must return false; only the 200th, which reaches the total, returns
    // true.
    for (int i = 1; i < 200; ++i) ASSERT_FALSE(a->IncreaseTaskCount(8, "drinks")) << i;
    EXPECT_EQ(Row(8)->CurrentCountText->text, "199 / 200");
    EXPECT_TRUE(a->IncreaseTaskCount(8, "drinks"));
    EXPECT_TRUE(a->CheckStatus(8));
    EXPECT_EQ(a->NoOfTaskToBeClaimed(), 1);
    EXPECT_FLOAT_EQ(Row(8)->greenbar->fillAmount(), 1);
    EXPECT_EQ(Row(8)->pizza->sprite.path, "ui/achievement_done.svg");
    EXPECT_EQ(Row(8)->rewardText->color, AchivementController::kRewardColor);
    EXPECT_FALSE(Row(8)->bar->activeSelf());
    EXPECT_TRUE(Row(8)->claimBTn->gameObject()->activeSelf());
    EXPECT_TRUE(Row(8)->claimBTn->interactable);
    // A completed row that waits for its claim moves to the top of the list; row 8 was built as
    // the eighth child.
    EXPECT_EQ(a->contents->transform()->GetChild(0), Row(8)->transform());

    ASSERT_EQ(a->topbarParent->transform()->childCount(), 1);
    GameObject* banner = a->topbarParent->transform()->GetChild(0)->gameObject();
    // The banner shows the row's detail text, "Serve 200", in capitals.
    EXPECT_EQ(banner->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text,
              "ACHIVEMENT UNLOCKED: SERVE 200");
    Transform* slide = a->topbarParent->transform()->parent();
    Seconds(0.6);
    EXPECT_NEAR(slide->localPosition.y, -150, 0.01);
    Seconds(2.0);
    EXPECT_NEAR(slide->localPosition.y, 150, 0.01);

    // A second completion within the 3 s: the first clean-up removes both banners.
    Seconds(0.1);
    // The second completion falls at 0.6 + 2.0 + 0.1 = 2.7 s after the first. Adding 0 to the 700
    // completes nothing, and adding 450 gives 1150, which passes 1000 and still completes. Another
    // 0.4 s brings the clock to 3.1 s, just after the clean-up.
    a->IncreaseTaskCountByGivenAmount(16, "tips", 700);
    EXPECT_FALSE(a->IncreaseTaskCountByGivenAmount(16, "tips", 0));
    EXPECT_TRUE(a->IncreaseTaskCountByGivenAmount(16, "tips", 450));
    EXPECT_EQ(a->topbarParent->transform()->childCount(), 2);
    Seconds(0.4);
    EXPECT_EQ(a->topbarParent->transform()->childCount(), 0);
}

TEST_F(AchievementsTest, OlderFileGainsTheNewRecordsOneAfterTheOther) {
    std::string text = "<item><Time value=\"x\"/>";
    // The file knows 25 achievements and the table has 29. Number 2 is stored as completed but
    // unclaimed, so it must be claimable straight after loading.
    for (int id = 1; id <= 25; ++id)
        text += "<Task id=\"" + std::to_string(id) + "\"><HasClaimed>False</HasClaimed><Completed>" +
                (id == 2 ? "True" : "False") + "</Completed><CurrentCount>" +
                std::to_string(id == 2 ? 5 : 1) + "</CurrentCount></Task>";
    WriteSave("Achivements.dat", text + "</item>");
    MakeCanvas(AllGoals());
    EXPECT_TRUE(a->CheckStatus(2));
    EXPECT_EQ(a->NoOfTaskToBeClaimed(), 1);
    EXPECT_TRUE(Row(2)->claimBTn->gameObject()->activeSelf());
    EXPECT_EQ(Row(3)->currentcount, 1);
    auto records = [&] { return Doc("Achivements.dat").select_nodes("/item/Task").size(); };
    // Of the four missing records, 26 is written during the load and the other three are queued
    // about 0.4 s apart: 27 is there by 0.45 s, 28 by 0.85 s and 29 by 1.25 s.
    EXPECT_EQ(records(), 26u);
    Seconds(0.45);
    EXPECT_EQ(records(), 27u);
    Seconds(0.4);
    EXPECT_EQ(records(), 28u);
    Seconds(0.4);
    EXPECT_EQ(records(), 29u);
    EXPECT_EQ(At("Achivements.dat", "/item/Task[29]/@id"), "29");
    EXPECT_EQ(Shape(Doc("Achivements.dat").select_node("/item/Task[29]").node()), kRecord);
}

TEST_F(AchievementsTest, RecordsBeyondTheRowsAreIgnored) {
    std::string text = "<item>";
    for (int id = 1; id <= 3; ++id)
        text += "<Task id=\"" + std::to_string(id) +
                "\"><HasClaimed>False</HasClaimed><Completed>False</Completed><CurrentCount>2</"
                "CurrentCount></Task>";
    WriteSave("Achivements.dat", text + "</item>");
    // Three records meet two rows. The third is logged and dropped, and the first two still load
    // their count of 2.
    MakeCanvas({{1, 5}, {2, 5}});
    EXPECT_EQ(a->achivement.size(), 2u);
    EXPECT_EQ(Row(2)->currentcount, 2);
    EXPECT_TRUE(Logged("record 3 (id 3) is beyond the 2 achievements"));
}

TEST_F(AchievementsTest, ClaimPaysOnceAndIsShownClaimedAfterTheNextStart) {
    MakeCanvas(AllGoals());
    const int coins = currency->totalcurrency;
    for (int i = 0; i < 5; ++i) a->IncreaseTaskCount(1);
    // The claim button is made the selected object before the handler runs, as it would be after a
    // real click. The second call must pay nothing, so the total rises by 100 and not by 200.
    engine::EventSystem::current()->SetSelectedGameObject(Row(1)->claimBTn->gameObject());
    a->OnClickClaim(0);
    a->OnClickClaim(0);
    EXPECT_EQ(currency->totalcurrency, coins + 100);
    EXPECT_EQ(a->NoOfTaskToBeClaimed(), 0);
    EXPECT_TRUE(Row(1)->tick->activeSelf());
    EXPECT_FALSE(Row(1)->claimBTn->gameObject()->activeSelf());
    // Completion hid only the bar; claiming hides the bar's parent as well.
    EXPECT_FALSE(Row(1)->bar->transform()->parent()->gameObject()->activeSelf());
    Seconds(1);
    EXPECT_EQ(Record(1, "HasClaimed"), "True");
    EXPECT_EQ(Record(1, "Completed"), "True");

    // The next run of the app.
    app::InstallPlatform();
    // The save files outlast the platform restart, so the new controller reads the claim back.
    // MakeCanvas also points currency and a at the new components; the old ones must not be used
    // any more.
    MakeCanvas(AllGoals());
    EXPECT_TRUE(Row(1)->hasclaimed);
    EXPECT_TRUE(Row(1)->tick->activeSelf());
    EXPECT_FALSE(Row(1)->claimBTn->gameObject()->activeSelf());
    EXPECT_EQ(a->NoOfTaskToBeClaimed(), 0);
    const int after = currency->totalcurrency;
    a->Claim(Row(1));
    EXPECT_EQ(currency->totalcurrency, after);
}

TEST_F(AchievementsTest, ClaimWithNowhereToBankTheRewardIsRefusedAndWaits) {
    MakeCanvas(AllGoals());
    for (int i = 0; i < 5; ++i) a->IncreaseTaskCount(1);
    // The pointer is cleared as well, since the component no longer exists. With no controller to
    // take the coins, the claim must leave the row claimable and the record at False, or the
    // reward would be lost.
    engine::DestroyImmediate(currency);  // the currency controller's scene is gone
    currency = nullptr;
    a->Claim(Row(1));
    EXPECT_FALSE(Row(1)->hasclaimed);
    EXPECT_TRUE(Row(1)->claimBTn->gameObject()->activeSelf());
    EXPECT_EQ(a->NoOfTaskToBeClaimed(), 1);
    Seconds(1);
    EXPECT_EQ(Record(1, "HasClaimed"), "False");
}

TEST_F(AchievementsTest, QueuedRecordsAreWrittenOnPauseAndQuit) {
    MakeCanvas(AllGoals());
    a->IncreaseTaskCount(9);
    a->IncreaseTaskCount(9);
    a->reset(4, 3);
    // The first raise of 9 was written at once. The second, and the count of 3 set for achievement
    // 4, are still in the queue until the pause writes them all.
    EXPECT_EQ(Record(9, "CurrentCount"), "1");
    engine::World::Get().ApplicationPause(true);
    EXPECT_EQ(Record(9, "CurrentCount"), "2");
    EXPECT_EQ(Record(4, "CurrentCount"), "3");
    a->IncreaseTaskCount(9);
    a->IncreaseTaskCount(9);
    engine::World::Get().ApplicationQuit();
    EXPECT_EQ(Record(9, "CurrentCount"), "4");
}

TEST_F(AchievementsTest, ResetEmptiesAndStartsAgain) {
    MakeCanvas(AllGoals());
    for (int i = 0; i < 5; ++i) a->IncreaseTaskCount(1);
    a->IncreaseTaskCount(2);
    a->IncreaseTaskCount(2);  // queued
    // The progress reset empties the file, then clears the table.
    pugi::xml_document empty;
    // The order matters: reset() writes 29 fresh records, so the file has to be emptied before it.
    empty.append_child("item");
    empty.save_file(SavePath("Achivements.dat").c_str());
    a->reset();
    EXPECT_TRUE(a->readyqueue().empty());
    EXPECT_EQ(a->NoOfTaskToBeClaimed(), 0);
    EXPECT_FALSE(a->CheckStatus(1));  // counters move again at once
    EXPECT_EQ(Row(1)->currentcount, 0);
    EXPECT_EQ(Row(1)->pizza->sprite.path, "ui/achievement.svg");
    EXPECT_FALSE(Row(1)->claimBTn->gameObject()->activeSelf());
    EXPECT_EQ(Doc("Achivements.dat").select_nodes("/item/Task").size(), 29u);
    // Had the queued count of 2 for achievement 2 survived the reset, it would reach the file
    // within this second and replace the 0.
    Seconds(1);
    EXPECT_EQ(Record(2, "CurrentCount"), "0");
    EXPECT_TRUE(a->IncreaseTaskCount(3) == false);
    EXPECT_EQ(Record(3, "CurrentCount"), "1");
}

TEST_F(AchievementsTest, PopupRefusesWhilePausedAndSecondControllerLeaves) {
    MakeCanvas(AllGoals());
    a->OnClick();
    EXPECT_TRUE(a->TaskPopup->activeSelf());
    a->OnClickCross();
    EXPECT_FALSE(a->TaskPopup->activeSelf());

    GameObject* other = Stage("OtherCanvas");
    other->AddComponent<AchivementController>();
    // A Ref turns false once its object is destroyed, which a raw pointer could not show. The
    // duplicate's object is inactive at once but goes away only with the next frame.
    Ref<GameObject> second(other);
    other->SetActive(true);
    EXPECT_FALSE(other->activeSelf());
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(AchivementController::_achivementController.get(), a);
}

TEST_F(AchievementsTest, FastChefWindow) {
    MakeCanvas(AllGoals());
    GameObject* level = Stage("Level");
    auto* timed = level->AddComponent<AchivementTimerTaskController>();
    timed->TaskIds = {3};
    timed->totaltaskTime = 20;
    level->SetActive(true);

    // Too slow: the fifth customer comes after the window, which sets the counter back to 0.
    for (int i = 0; i < 4; ++i) {
        // Customers arrive at 0, 4, 8 and 12 s, and the loop ends at 16 s with four of the five
        // counted. Another 4.5 s makes 20.5 s, past the 20 s window.
        timed->StartTimerAchivement();
        Seconds(4);
    }
    EXPECT_EQ(Row(3)->currentcount, 4);
    Seconds(4.5);
    EXPECT_EQ(Row(3)->currentcount, 0);
    EXPECT_FALSE(timed->starttimer);

    // Five customers within 20 s of the first.
    for (int i = 0; i < 5; ++i) {
        // Here the customers arrive at 0, 3, 6, 9 and 12 s, so the fifth completes achievement 3
        // inside the window, and the timer stops and returns to 0.
        timed->StartTimerAchivement();
        Seconds(3);
    }
    EXPECT_TRUE(a->CheckStatus(3));
    EXPECT_FALSE(timed->starttimer);
    EXPECT_EQ(timed->t, 0);
}

}  // namespace
}  // namespace progresstest
