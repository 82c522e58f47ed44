/*
 * Exercises the task list from the builder that writes Task.dat, through the manager that loads
 * one city's records into rows, to the timed window that raises a task while its clock runs. A
 * typical test builds the list, raises or claims a task, lets engine time pass and compares the
 * row in memory with the record on disk. The two can differ for a while, because saves are queued
 * and spaced apart until a pause, a quit or a reload writes them out. LoadDetails() takes the city
 * from MyConstants::CurrentWorld, so that must be set before the call.
 */
#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/task_filling.h"
#include "data/task_manager.h"
#include "platform/input/events.h"
#include "progress_fixture.h"
#include "shell/ui_controller.h"

namespace progresstest {
namespace {

::Task Def(const std::string& id, int total, int coins = 10, int xp = 5) {
    ::Task t;
    t.id = id;
    // Both text keys are derived from the id, so a test can predict what a row or the hint popup
    // shows, as in "TaskHint_Task3".
    t.Detail = "TaskDetail_" + id;
    t.hintText = "TaskHint_" + id;
    t.TotalCount = total;
    t.CoinsEarned = coins;
    t.XpEarned = xp;
    return t;
}

// Names the children of a saved task in file order. The shape checks compare against it after a
// fresh build and again after single records were saved, so a save that adds, drops or reorders a
// child fails.
const char* kTaskShape =
    "Task[id]{IsUnlock Completed CurrentCount Detail CoinsEarned XpEarned hasClaimed TotalCount hintText}";

class TasksTest : public ProgressTest {
  protected:
    // The persistent task list: builder, rows, popups, and the coins it pays into.
    void MakeList(std::vector<Category> lists, int rows = 6) {
        // The components are wired while the stage is still waiting for SetActive(true), so that
        // activation finds the lists, sprites and rows in place. Task.dat exists by the time this
        // returns; the builder tests read it without a further call.
        GameObject* stage = Stage("TaskList");
        currency = stage->AddComponent<CurrencyController>();
        fill = stage->AddComponent<TAskFilling>();
        fill->gameplays = std::move(lists);
        manager = AddTaskList(stage, fill);
        manager->bgimg.path = "ui/task_row_ready.svg";
        manager->graybg.path = "ui/task_row.svg";
        for (int i = 0; i < rows; ++i) AddTaskRow(manager, "Row" + std::to_string(i));
        stage->SetActive(true);
    }
    static Category City(const std::string& name, std::vector<::Task> tasks) {
        Category c;
        c.GamePlayName = name;
        c.Tasks = std::move(tasks);
        return c;
    }
    // Task1 is in both cities with different totals, 3 and 2, so a record or row taken from the
    // wrong city shows up. Task9 has its own payout of 40 coins and 60 points; the others keep the
    // defaults of 10 and 5.
    void StandardList() {
        MakeList({City("City1", {Def("Task1", 3), Def("Task9", 1000, 40, 60), Def("Task3", 1)}),
                  City("City2", {Def("Task1", 2)})});
        MyConstants::CurrentWorld = "City1";
        manager->LoadDetails();
    }
    // at() throws for an id that is not listed, so a missing row ends the test instead of handing
    // back a null pointer.
    _TaskDetail* Row(const std::string& id) { return manager->task.at(id); }
    // Reads the value from the file, not from the manager. A count that is raised but still queued
    // therefore shows its old value here.
    std::string Record(const std::string& city, const std::string& id, const std::string& child) const {
        return At("Task.dat", "/item/GamePlay[@name='" + city + "']/Task[@id='" + id + "']/" + child);
    }

    CurrencyController* currency = nullptr;
    TAskFilling* fill = nullptr;
    _TaskManager* manager = nullptr;
};

TEST_F(TasksTest, BuilderWritesTheWholeFileWhenMissing) {
    MakeList({City("City1", {Def("Task1", 3), Def("Task3", 1)}), City("City2", {Def("Task1", 2)})});
    EXPECT_EQ(Shape("Task.dat"), std::string("item{Time[value] GamePlay[name]{") + kTaskShape + " " +
                                     kTaskShape + "} GamePlay[name]{" + kTaskShape + "}}");
    EXPECT_EQ(Record("City1", "Task3", "IsUnlock"), "True");
    EXPECT_EQ(Record("City1", "Task3", "Completed"), "False");
    EXPECT_EQ(Record("City1", "Task1", "TotalCount"), "3");
    EXPECT_EQ(Record("City1", "Task1", "hintText"), "TaskHint_Task1");
    EXPECT_EQ(Record("City2", "Task1", "TotalCount"), "2");
}

TEST_F(TasksTest, BuilderCompletesAnOlderFile) {
    // City1 holds progress, City2 is short by two tasks, City4 is missing.
    WriteSave("Task.dat", R"(<item><Time value="x"/>
        <GamePlay name="City2"><Task id="A"><IsUnlock>True</IsUnlock><Completed>False</Completed><CurrentCount>4</CurrentCount><Detail>d</Detail><CoinsEarned>1</CoinsEarned><XpEarned>1</XpEarned><hasClaimed>False</hasClaimed><TotalCount>9</TotalCount><hintText>h</hintText></Task></GamePlay>
        <GamePlay name="City1"><Task id="T"><IsUnlock>True</IsUnlock><Completed>True</Completed><CurrentCount>1</CurrentCount><Detail>d</Detail><CoinsEarned>1</CoinsEarned><XpEarned>1</XpEarned><hasClaimed>True</hasClaimed><TotalCount>1</TotalCount><hintText>h</hintText></Task></GamePlay>
        </item>)");
    MakeList({City("City1", {Def("T", 1)}), City("City2", {Def("A", 9), Def("B", 2), Def("C", 3)}),
              City("City4", {Def("G1", 5)})});
    pugi::xml_document doc = Doc("Task.dat");
    std::vector<std::string> order;
    for (pugi::xml_node g : doc.document_element().children("GamePlay"))
        order.push_back(g.attribute("name").value());
    // The old file has City2 before City1. The expected order is that of the builder's lists, so
    // completing a file also puts its cities in list order, with the new City4 last.
    EXPECT_EQ(order, (std::vector<std::string>{"City1", "City2", "City4"}));
    // Task A already has a record, so its count of 4 out of 9 must survive while B and C are added
    // beside it.
    EXPECT_EQ(Record("City2", "A", "CurrentCount"), "4");  // progress kept
    EXPECT_EQ(Record("City2", "C", "TotalCount"), "3");
    EXPECT_EQ(Record("City1", "T", "hasClaimed"), "True");
    EXPECT_EQ(Record("City4", "G1", "TotalCount"), "5");
    EXPECT_TRUE(Logged("no gameplay"));
    EXPECT_TRUE(Logged("no task"));
}

TEST_F(TasksTest, CheckStatusAndRaisesAtEqualityAndBeyond) {
    StandardList();
    EXPECT_TRUE(manager->CheckStatus("Task404"));  // not listed here: callers skip it
    EXPECT_FALSE(manager->IncreaseTaskCount("Task404"));

    struct Raise {
        const char* id;
        int amount;  // 0: by one
        bool completes;
    };
    const Raise raises[] = {
        {"Task1", 0, false},   {"Task1", 0, false},  {"Task1", 0, true},  // equality with 3
        {"Task9", 600, false}, {"Task9", 500, true},                      // reached or passed 1000
    };
    for (const Raise& r : raises) {
        SCOPED_TRACE(std::string(r.id) + " +" + std::to_string(r.amount));
        // A task has to be open before each raise, including the one that completes it. Task1 goes
        // 1, 2, 3 and finishes on the third; Task9 goes 600, 1100 and finishes by passing 1000.
        ASSERT_FALSE(manager->CheckStatus(r.id));
        const bool done = r.amount ? manager->IncreaseTaskCountByAmount(r.id, "test", r.amount)
                                   : manager->IncreaseTaskCount(r.id, "test");
        EXPECT_EQ(done, r.completes);
    }
    EXPECT_TRUE(manager->CheckStatus("Task1"));
    EXPECT_TRUE(manager->CheckStatus("Task9"));
    EXPECT_EQ(manager->NoOfTaskToBeClaimed(), 2);
    EXPECT_EQ(manager->NotClaimedText->GetComponent<engine::Text>()->text, "2");
    EXPECT_EQ(Row("Task1")->bg->sprite.path, "ui/task_row_ready.svg");
    EXPECT_TRUE(Row("Task1")->Tick->enabled());
    EXPECT_TRUE(Row("Task1")->ClaimBtn->GetComponent<engine::Button>()->interactable);
    // Task9 was completed after Task1, and its row is now the first child: a finished row moves to
    // the top of the list.
    EXPECT_EQ(manager->contents->transform()->GetChild(0)->gameObject()->GetComponent<_TaskDetail>(),
              Row("Task9"));

    // By one completes only at equality: a counter set past the total never completes.
    manager->reset("Task3", 2);
    // Task3 has a total of 1 and the reset put its counter at 2, so this raise gives 3. The
    // counter still moves, but 3 is not equal to 1 and the task stays open.
    EXPECT_FALSE(manager->IncreaseTaskCount("Task3"));
    EXPECT_FALSE(manager->CheckStatus("Task3"));
    EXPECT_EQ(Row("Task3")->curentcount, 3);
}

TEST_F(TasksTest, RecordSavesAreSpacedOneSecondApart) {
    StandardList();
    Seconds(0.1);
    manager->IncreaseTaskCount("Task1");
    manager->IncreaseTaskCount("Task1");
    Seconds(0.5);
    manager->IncreaseTaskCountByAmount("Task9", "", 7);
    // The first raise was saved straight away and opened the one-second gap. The second raise of
    // Task1 and the one of Task9 fall inside that gap, so the file still says 1 and both ids wait
    // in the order they were raised.
    EXPECT_EQ(Record("City1", "Task1", "CurrentCount"), "1");
    EXPECT_EQ(manager->readyqueue(), (std::vector<std::string>{"Task1", "Task9"}));
    Seconds(0.6);
    EXPECT_EQ(Record("City1", "Task1", "CurrentCount"), "2");
    // About 1.1 s after the first save, one slot has come up and Task1 took it. Task9 needs the
    // next slot, although it was raised before this one.
    EXPECT_EQ(Record("City1", "Task9", "CurrentCount"), "0");
    Seconds(1.0);
    EXPECT_EQ(Record("City1", "Task9", "CurrentCount"), "7");
    const std::string t = kTaskShape;
    // Saving single records must leave the rest of the file alone: three tasks in City1, one in
    // City2 and the time entry at the front.
    EXPECT_EQ(Shape("Task.dat"),
              "item{Time[value] GamePlay[name]{" + t + " " + t + " " + t + "} GamePlay[name]{" + t + "}}");
}

TEST_F(TasksTest, QueuedRecordsAreWrittenOnPauseAndQuit) {
    StandardList();
    manager->IncreaseTaskCount("Task1");
    manager->IncreaseTaskCount("Task1");
    // No time passes between the raises and the pause, so the 2 on disk can only come from the
    // pause writing out the queue.
    engine::World::Get().ApplicationPause(true);
    EXPECT_EQ(Record("City1", "Task1", "CurrentCount"), "2");
    // With the lock released, the next raise is saved at once and the one after it queues again,
    // which gives the quit something to write: 3 + 3 = 6.
    EXPECT_FALSE(manager->locked());
    manager->IncreaseTaskCountByAmount("Task9", "", 3);
    manager->IncreaseTaskCountByAmount("Task9", "", 3);
    engine::World::Get().ApplicationQuit();
    EXPECT_EQ(Record("City1", "Task9", "CurrentCount"), "6");
}

TEST_F(TasksTest, ClaimPaysOnceAndStaysClaimedAfterAReload) {
    StandardList();
    const int coins = currency->totalcurrency;
    manager->IncreaseTaskCountByAmount("Task9", "", 1000);
    // The claim button is a child of its row; the pressed button is the selected object.
    engine::EventSystem::current()->SetSelectedGameObject(Row("Task9")->ClaimBtn);
    manager->OnClickClaim("");
    EXPECT_EQ(currency->totalcurrency, coins + 40);  // the 60 points also raise level 0 -> 1 (no coins at 0)
    EXPECT_EQ(currency->CurrentExperienceLevel, 1);
    // The counter holds the points left over after the level-up, not the 60 that were paid.
    EXPECT_EQ(currency->totalxp, 10);
    // The button is still the selected object, so this repeats the same press. Coins and claim
    // count must not move a second time.
    manager->OnClickClaim("");
    EXPECT_EQ(currency->totalcurrency, coins + 40);
    EXPECT_EQ(manager->NoOfTaskToBeClaimed(), 0);
    EXPECT_FALSE(Row("Task9")->gameObject()->activeSelf());
    // One of the three rows was claimed and hidden, which leaves two, for a content height of 400.
    EXPECT_EQ(manager->currentTasks, 2);
    auto* rt = static_cast<engine::RectTransform*>(manager->contents->transform());
    EXPECT_FLOAT_EQ(rt->sizeDelta.y, 400);

    // The reload reads the file with no wait after the claim, so the claim must be on disk before
    // the rows are filled. Otherwise Task9 would come back as unclaimed and could pay again.
    manager->LoadDetails();
    EXPECT_EQ(Record("City1", "Task9", "hasClaimed"), "True");
    EXPECT_EQ(manager->currentTasks, 2);
    EXPECT_EQ(manager->NoOfTaskToBeClaimed(), 0);
    EXPECT_FALSE(Row("Task9")->gameObject()->activeSelf());
    // Calls Claim() on the row directly, past the button, to show that the refusal rests on the
    // claimed state and not on the hidden row.
    manager->Claim(Row("Task9"));
    EXPECT_EQ(currency->totalcurrency, coins + 40);
}

TEST_F(TasksTest, ClaimWithNowhereToBankTheRewardIsRefusedAndWaits) {
    StandardList();
    manager->IncreaseTaskCountByAmount("Task9", "", 1000);
    // The fixture's pointer dangles after this, which is why it is cleared on the next line.
    engine::DestroyImmediate(currency);  // the currency controller's scene is gone
    currency = nullptr;
    manager->Claim(Row("Task9"));
    EXPECT_FALSE(Row("Task9")->hasclaimed);
    EXPECT_TRUE(Row("Task9")->gameObject()->activeSelf());
    EXPECT_EQ(manager->NoOfTaskToBeClaimed(), 1);
    // Longer than the one-second gap between saves, so a claim wrongly put in the queue would have
    // reached the file by now.
    Seconds(1.5);
    EXPECT_EQ(Record("City1", "Task9", "hasClaimed"), "False");
}

TEST_F(TasksTest, AClaimInTheStoreOrTheHubRefreshesTheirFigures) {
    StandardList();  // the list outlives the scenes
    int refreshes = 0;
    CurrencyController::FiguresChanged.Listen(*manager, [&] { ++refreshes; });
    struct Case {
        const char* scene;
        const char* task;
        int total;
        int refreshes;
    } cases[] = {
        {"City1Store", "Task3", 1, 1}, {"Selection", "Task1", 3, 1}, {"BurgerGamePlay", "Task9", 1000, 0}};
    for (const Case& k : cases) {
        EnterScene(k.scene);
        // Cleared after the scene change, so that only refreshes from the raise and the claim are
        // counted. Each case uses another task because a claimed one does not pay twice.
        refreshes = 0;
        manager->IncreaseTaskCountByAmount(k.task, "", k.total);
        manager->Claim(Row(k.task));
        // A refused claim would also give zero refreshes, so the gameplay case proves something
        // only once the claim is known to have gone through.
        ASSERT_TRUE(Row(k.task)->hasclaimed) << k.scene;
        EXPECT_EQ(refreshes, k.refreshes) << k.scene;
    }
}

TEST_F(TasksTest, CitySwitchWritesTheOldCitysRecordsFirst) {
    StandardList();
    manager->IncreaseTaskCount("Task1");
    manager->IncreaseTaskCount("Task1");  // waits in the queue
    // The queued record belongs to City1, but the current world already says City2 when
    // LoadDetails() runs. The write must go to the city the rows were loaded from; Task1 exists in
    // both, so a mix-up would put the 2 into City2.
    MyConstants::CurrentWorld = "City2";
    manager->LoadDetails();
    EXPECT_EQ(Record("City1", "Task1", "CurrentCount"), "2");
    EXPECT_EQ(Record("City2", "Task1", "CurrentCount"), "0");
    EXPECT_EQ(manager->currentTasks, 1);
    EXPECT_EQ(Row("Task1")->TotalReqCount, 2);
}

TEST_F(TasksTest, ResetRebuildsTheFileAndReloadsTheRows) {
    StandardList();
    manager->IncreaseTaskCountByAmount("Task9", "", 1000);
    manager->IncreaseTaskCount("Task1");  // queued
    manager->reset();
    // reset() drops the waiting records instead of writing them. A leftover Task1 record would
    // otherwise put its old count into the rebuilt file.
    EXPECT_TRUE(manager->readyqueue().empty());
    EXPECT_FALSE(manager->CheckStatus("Task9"));
    EXPECT_EQ(Row("Task9")->curentcount, 0);
    EXPECT_EQ(manager->NoOfTaskToBeClaimed(), 0);
    // Long enough for two save slots, so that a stale write would show before the file is checked.
    Seconds(2.5);
    EXPECT_EQ(Record("City1", "Task1", "CurrentCount"), "0");
    EXPECT_EQ(Record("City1", "Task9", "Completed"), "False");
}

TEST_F(TasksTest, MissingFileOrCityListsNothing) {
    StandardList();
    MyConstants::CurrentWorld = "City3";
    manager->LoadDetails();
    EXPECT_TRUE(manager->task.empty());
    EXPECT_TRUE(Logged("no GamePlay for \"City3\""));
    // With no rows loaded, a task counts as done, the same answer an unknown id gets in a loaded
    // city.
    EXPECT_TRUE(manager->CheckStatus("Task1"));

    MyConstants::CurrentWorld = "City1";
    fs::remove(SavePath("Task.dat"));
    manager->LoadDetails();
    EXPECT_TRUE(manager->task.empty());
}

TEST_F(TasksTest, TasksBeyondTheRowsAreNotListed) {
    MakeList({City("City1", {Def("Task1", 3), Def("Task9", 1000), Def("Task3", 1)})}, 2);
    MyConstants::CurrentWorld = "City1";
    manager->LoadDetails();
    // The fixture made two rows, so the first two tasks in list order get them. Task3 is third: it
    // is logged, left out, and reported as done like any unlisted id.
    EXPECT_EQ(manager->task.size(), 2u);
    EXPECT_TRUE(manager->CheckStatus("Task3"));
    EXPECT_TRUE(Logged("task \"Task3\" has no row"));
}

TEST_F(TasksTest, PopupButtonsFollowThePauseFlag) {
    StandardList();
    GameObject* ui = Obj("UI");
    auto* controller = ui->AddComponent<UIcontroller>();
    // A pause that is already set means something else holds the game, so the popup must not open
    // over it. Opening the popup sets the same flag and closing it clears it.
    controller->GamePause = true;
    manager->OnClick();
    EXPECT_FALSE(manager->TaskPopup->activeSelf());
    controller->GamePause = false;
    manager->OnClick();
    EXPECT_TRUE(manager->TaskPopup->activeSelf());
    EXPECT_TRUE(controller->GamePause);
    manager->OnClickCross();
    EXPECT_FALSE(manager->TaskPopup->activeSelf());
    EXPECT_FALSE(controller->GamePause);

    // The hint of the pressed row, by its key (no language loaded: the key itself).
    engine::EventSystem::current()->SetSelectedGameObject(Row("Task3")->ClaimBtn);
    manager->OnclickHint();
    EXPECT_TRUE(manager->hintpopup->activeSelf());
    EXPECT_EQ(manager->hintText->text, "TaskHint_Task3");
    EXPECT_EQ(Row("Task3")->task->text, "TaskDetail_Task3");
    EXPECT_EQ(Row("Task3")->coins->text, "10");
}

// The level manager as the timed window sees it.
class LevelCounting : public Behaviour, public LevelTaskListener {
    TM_OBJECT(LevelCounting, Behaviour)
    int finished = 0;
    // Counts the calls the timed window makes to the level, which should be one per finished task
    // and none for the servings before it.
    void UpdateTaskCount() override { ++finished; }
};
TM_REGISTER(LevelCounting)

TEST_F(TasksTest, TimedWindow) {
    StandardList();
    GameObject* level = Stage("Level");
    auto* counting = level->AddComponent<LevelCounting>();
    auto* timed = level->AddComponent<_TimerTaskController>();
    timed->TaskIds = {"Task1"};
    timed->totaltaskTime = 10;
    level->SetActive(true);
    // The window looks for its listener when it starts, so a frame has to run before the link can
    // be checked.
    Frames(1);
    EXPECT_EQ(timed->_gameManager.get(), counting) << "found when its scene starts";

    // Servings at 0, 2 and 4 s complete a total of 3 within the window.
    timed->StartTimerTask();
    EXPECT_EQ(Row("Task1")->curentcount, 1);
    Seconds(2);
    timed->StartTimerTask();
    Seconds(2);
    timed->StartTimerTask();
    EXPECT_TRUE(manager->CheckStatus("Task1"));
    EXPECT_EQ(counting->finished, 1) << "the level counts the finished task";
    // Completing the task ends the window early, 4 s into its 10, and puts its clock back to zero.
    EXPECT_FALSE(timed->starttimer);
    EXPECT_EQ(timed->t, 0);
}

TEST_F(TasksTest, TimedWindowThatRunsOutStartsAgain) {
    StandardList();
    GameObject* level = Stage("Level");
    auto* timed = level->AddComponent<_TimerTaskController>();
    timed->TaskIds = {"Task1"};
    timed->totaltaskTime = 10;
    level->SetActive(true);
    timed->StartTimerTask();
    Seconds(10.5);
    EXPECT_FALSE(timed->starttimer);
    // The count is still 1 just after the window ran out. By the next serving it has been put
    // back, so that serving gives 1 again and not 2: progress does not carry over from a window
    // that failed.
    EXPECT_EQ(Row("Task1")->curentcount, 1);
    Seconds(1.5);
    timed->StartTimerTask();
    EXPECT_TRUE(timed->starttimer);
    EXPECT_EQ(Row("Task1")->curentcount, 1);
}

TEST_F(TasksTest, SecondListLeavesAtOnce) {
    StandardList();
    GameObject* other = Stage("Other");
    other->AddComponent<_TaskManager>();
    // A Ref turns false once its object is destroyed, whereas the raw pointer would dangle. So
    // activeSelf() is read through the pointer before the frame runs, and only the Ref is tested
    // after it.
    Ref<GameObject> second(other);
    other->SetActive(true);
    EXPECT_FALSE(other->activeSelf());
    Frames(1);
    EXPECT_EQ(_TaskManager::_taskManager.get(), manager);
    EXPECT_FALSE(second);
}

}  // namespace
}  // namespace progresstest
