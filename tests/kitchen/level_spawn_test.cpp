// Spawning: pace by difficulty, skipped ticks, the customer count, special customers and the order draw.
#include "kitchen/level_fixture.h"

namespace leveltest {
namespace {

using D = LevelDetail::Difficulty;

// Names the cases in test names (their values would print as raw bytes).
template <class T>
std::string CaseName(const ::testing::TestParamInfo<T>& c) {
    return c.param.name;
}

// `interval` is the expected time in seconds between two spawns at this difficulty.
struct PaceCase {
    D difficulty;
    float interval;
};

class SpawnPace : public LevelTest, public ::testing::WithParamInterface<PaceCase> {};

// The checks stand 0.2 s either side of the second spawn. On Hard the first comes at 5.1 s and the
// second is due at 8.1 s: at 7.9 s one customer is seated, at 8.3 s two. Two of the 10 customers
// are then spent, which leaves 8.
TEST_P(SpawnPace, FirstCustomerAfterStartThenOnePerInterval) {
    Build(4, {10}, {GetParam().difficulty});
    Seconds(4.0 + 1.0 + 0.2);  // "StartGame" at 4 s, the first call 1 s later, the spawn 0.1 s after it
    EXPECT_EQ(Seated(), 1);
    EXPECT_FALSE(Paused());
    Seconds(GetParam().interval - 0.3);
    EXPECT_EQ(Seated(), 1);
    Seconds(0.4);
    EXPECT_EQ(Seated(), 2);
    EXPECT_EQ(gm->customerLeft, 8);
}

// PaceCase has no name of its own, so the difficulty's numeric value picks one. The table must
// stay in the order of the enum's values.
std::string PaceName(const ::testing::TestParamInfo<PaceCase>& c) {
    static const char* const names[] = {"Hard", "Intermediate", "Normal", "Easy"};
    return names[static_cast<int>(c.param.difficulty)];
}
INSTANTIATE_TEST_SUITE_P(BurgerDelays, SpawnPace,
                         ::testing::Values(PaceCase{D::Hard, 3}, PaceCase{D::Intermediate, 5},
                                           PaceCase{D::Normal, 5}, PaceCase{D::Easy, 7}),
                         PaceName);

TEST_F(LevelTest, StartPopupPausesUntilStartGame) {
    Build(2, {3});
    Frames(2);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(gm->noOfCustomer, 3);
    Seconds(4.1);
    EXPECT_FALSE(Paused());
    // The pause has ended, but the first spawn is due only at about 5.1 s, so none of the three
    // customers is spent yet.
    EXPECT_EQ(gm->customerLeft, 3);
}

TEST_F(LevelTest, TicksWhilePausedOrWithEverySeatTakenSpawnNothing) {
    Build(1, {3}, {D::Hard});
    Seconds(5.2);
    ASSERT_EQ(Seated(), 1);
    // About three ticks of the 3 s pace fall in this time. A tick that finds no free seat must not
    // use up a customer, so 2 are still left.
    Seconds(10);  // the one seat is taken: ticks pass
    EXPECT_EQ(Seated(), 1);
    EXPECT_EQ(gm->customerLeft, 2);
    // Free the seat but pause: still nothing, and no catch-up afterwards.
    engine::DestroyImmediate(gm->Holders[0]->GetChild(0)->gameObject());
    // The guest was destroyed rather than walking out, so the seat's flag has to be cleared by
    // hand.
    SeatAt(0)->isFull = false;
    ui->GamePause = true;
    Seconds(10);
    EXPECT_EQ(Seated(), 0);
    ui->GamePause = false;
    // Slightly longer than one Hard interval, so one tick is sure to fall in it whatever point the
    // timer had reached.
    Seconds(3.2);
    EXPECT_EQ(Seated(), 1);
    EXPECT_EQ(gm->customerLeft, 1);
}

TEST_F(LevelTest, NothingSpawnsOnceEveryCustomerCame) {
    Build(4, {2}, {D::Hard});
    // The spawns come at about 5.1 s and 8.1 s, so both customers are seated at 8.2 s. The
    // repeating call must have been cancelled by then.
    Seconds(5.2 + 3);
    ASSERT_EQ(Seated(), 2);
    EXPECT_EQ(gm->customerLeft, 0);
    EXPECT_FALSE(gm->IsInvoking("AddCustomer"));
    // A tutorial or a coin pick-up asking for one more must not overspend the level.
    gm->AddCustomer();
    Seconds(1);
    EXPECT_EQ(Seated(), 2);
    EXPECT_EQ(gm->customerLeft, 0);
}

TEST_F(LevelTest, TutorialLevelSendsOneCustomerAndNoRepeats) {
    Build(4, {5}, {D::Easy});
    // Clears the saved mark of a finished tutorial, so that CheckPref can arm the tutorial for
    // this level.
    Settings::DeleteKey("BurgerTutorial");
    Frames(1);
    tut->CheckPref("BurgerTutorial", 0);  // a station arms it when it starts
    // The tutorial's customer is already there at 4.3 s, sooner than the 5.1 s of a normal start.
    // The 20 s that follow would hold at least two ticks of the Easy pace of 7 s, yet nobody else
    // may come.
    Seconds(4.3);
    EXPECT_EQ(Seated(), 1);
    Seconds(20);
    EXPECT_EQ(Seated(), 1);
    EXPECT_FALSE(gm->IsInvoking("AddCustomer"));
    // The tutorial's end starts the normal pace once (Easy: 1 s).
    gm->startNorMalGame();
    // The repeated call must not start a second timer. Two timers would seat two customers at a
    // time, while the counts expected are 2 after 1.2 s and 3 one second later.
    gm->startNorMalGame();
    Seconds(1.2);
    EXPECT_EQ(Seated(), 2);
    Seconds(1.0);
    EXPECT_EQ(Seated(), 3);
}

// `served` is the number of customers already served when spawning begins, and `expectSpecial`
// tells whether the special one should come.
struct SpecialCase {
    const char* name;
    int level;
    int served;
    bool expectSpecial;
};

class SpecialCustomers : public LevelTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialCustomers, ComeFromLevelNineAfterAServedCustomerOnce) {
    // The level is chosen before Build, which lists ten levels so that levels 8 and 9 both have a
    // record.
    MyConstants::CurrentLevel = GetParam().level;
    MyConstants::currentWorldLEevelCount = GetParam().level;
    Build(4, std::vector<int>(10, 6), std::vector<D>(10, D::Hard));
    GameObject* panel = Obj("CelebrityPanel");
    panel->SetActive(false);
    gm->SpTutorial.push_back(panel);
    // The last argument is the index of the explanation panel, so 0 picks the panel just added to
    // SpTutorial.
    gm->SpecialCustomers.push_back(CustomerTemplate("Celebrity", 2, true, 1, 0));
    Seconds(4.1);
    // Set between the end of the popup at 4 s and the first spawn at about 5.1 s, so the first
    // spawn already sees it.
    gm->customerServed = GetParam().served;
    Seconds(1.1 + 3 * 3);  // four spawns
    // Spawned customers are copies named after their template with "(Clone)" added. Each match
    // adds 1, so a second special customer would show up as 2.
    int specials = 0;
    for (auto& h : gm->Holders)
        for (Transform* c : h->children()) specials += c->gameObject()->name() == "Celebrity(Clone)";
    EXPECT_EQ(specials, GetParam().expectSpecial ? 1 : 0);
    EXPECT_EQ(panel->activeSelf(), GetParam().expectSpecial);
    // The setting's name ends in the customer's id, here 2, so each special customer has its own
    // mark.
    EXPECT_EQ(Settings::GetInt("SpecialCustomer2"), GetParam().expectSpecial ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rules, SpecialCustomers,
                         ::testing::Values(SpecialCase{"levelEight", 8, 3, false},
                                           SpecialCase{"levelNineBeforeAServe", 9, 0, false},
                                           SpecialCase{"levelNineAfterAServe", 9, 1, true}),
                         CaseName<SpecialCase>);

// The mark saved beforehand says that this customer has been explained. The customer must still
// come, but without showing the panel or pausing the game.
TEST_F(LevelTest, SpecialPanelShowsOnlyTheFirstTime) {
    MyConstants::CurrentLevel = 9;
    MyConstants::currentWorldLEevelCount = 9;
    Settings::SetInt("SpecialCustomer2", 1);
    Build(4, std::vector<int>(9, 4), std::vector<D>(9, D::Hard));
    GameObject* panel = Obj("Panel");
    panel->SetActive(false);
    gm->SpTutorial.push_back(panel);
    gm->SpecialCustomers.push_back(CustomerTemplate("Smelly", 2, true, 1, 0));
    Seconds(4.1);
    gm->customerServed = 1;
    Seconds(1.2);
    EXPECT_TRUE(gm->SpecialCustomerCame());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(Paused());
}

TEST_F(LevelTest, SpecialDueWithAPanelIndexOutOfRangeIsLoggedNotFatal) {
    MyConstants::CurrentLevel = 9;
    MyConstants::currentWorldLEevelCount = 9;
    Build(4, std::vector<int>(9, 4), std::vector<D>(9, D::Hard));
    // Panel 5 is asked for while SpTutorial is empty. The customer must still be seated and
    // counted, leaving 4 - 1 = 3, and the bad index only leaves a log line.
    gm->SpecialCustomers.push_back(CustomerTemplate("Celebrity", 2, true, 1, 5));
    Seconds(4.1);
    gm->customerServed = 1;
    Seconds(1.2);
    EXPECT_EQ(Seated(), 1);
    EXPECT_EQ(gm->customerLeft, 3);
    bool logged = false;
    for (auto& l : logs) logged |= l.find("no explanation panel 5") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(LevelTest, ExtraClientAddsCustomersAndOrdersAreDrawnWithoutRepeat) {
    // Has to be set before Build, since the manager adds it to the level's own customers when it
    // starts: 3 + 1 = 4.
    MyConstants::ExtraClient = 1;
    Build(4, {3}, {D::Hard});
    Frames(1);
    EXPECT_EQ(gm->noOfCustomer, 4);
    // Records are told apart by their cupcake flag and direction.
    list->levels[0].customers[0].Direction = 10;
    list->levels[0].customers[1].Direction = 11;
    list->levels[0].customers[2].Direction = 12;
    MyConstants::CurrentLevel = 1;
    list->Awake();  // refill from the edited records
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) seen.push_back(list->TakeOrder()->Direction);
    // The draw order is random, so the values are sorted first. The comparison then proves that
    // each record came exactly once.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{10, 11, 12}));
    EXPECT_NE(list->TakeOrder(), nullptr);  // the fourth draws from a refilled list
}

// With the tutorial phase active the draw is not random: orders follow the list and start again at
// the first record after the last one.
TEST_F(LevelTest, DuringATutorialOrdersComeInListOrder) {
    Build(4, {3});
    list->levels[0].customers[0].Direction = 1;
    list->levels[0].customers[1].Direction = 2;
    list->levels[0].customers[2].Direction = 3;
    list->Awake();
    tut->_IsTutorialPhaseActive = true;
    EXPECT_EQ(list->TakeOrder()->Direction, 1);
    EXPECT_EQ(list->TakeOrder()->Direction, 2);
    EXPECT_EQ(list->TakeOrder()->Direction, 3);
    EXPECT_EQ(list->TakeOrder()->Direction, 1);
}

// Only one level is listed while level 7 is asked for. Six seconds reach past the time of a normal
// first spawn, so the empty seats show that none was started.
TEST_F(LevelTest, LevelOutOfTheListIsSkippedWithALogLine) {
    MyConstants::CurrentLevel = 7;
    Build(4, {3});
    Seconds(6);
    EXPECT_EQ(gm->noOfCustomer, 0);
    EXPECT_EQ(Seated(), 0);
    bool logged = false;
    for (auto& l : logs) logged |= l.find("no level 7") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace leveltest
