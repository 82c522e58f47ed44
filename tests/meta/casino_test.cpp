// The casino: the fortune wheel's free and paid spins, its turn and prize table; the slot machine's free
// tries, reels, result and pay table; the decorative machine's drop and cooldown.
#include <algorithm>
#include <cmath>
#include <set>

#include "meta/fortune_wheel.h"
#include "meta/rewards_fixture.h"
#include "meta/slots.h"
#include "shell/tween_player.h"

namespace {

using rewardstest::RewardsTest;

class WheelTest : public RewardsTest {
  protected:
    // The trial count is saved before the scene is built, and Wake comes last, when the wheel's
    // references are all set. The player starts with 100 coins and the given gems; zero trials
    // stands for a new player.
    void Open(int gems, int trials = 0) {
        Settings::SetInt(Keys::Trials, trials);
        BuildScene("Selection", 100, gems);
        GameObject* popup = Ui("Casino", canvas, {1600, 900});
        wheel = Obj("Wheel", stage)->AddComponent<FortuneWheelManager>();
        wheel->Circle = Ui("Circle", popup, {600, 600});
        wheel->TurnButton = ButtonAt("Spin", popup);
        wheel->For2Gems = Ui("Paid", popup);
        wheel->spinForFree = Ui("Free", popup);
        wheel->KaliChadar = Ui("Dim", popup);
        wheel->KaliChadar->SetActive(false);
        wheel->youNeed_gems = Ui("NeedGems", popup);
        wheel->youWon_Coin = Ui("WonCoins", popup);
        wheel->youWon_Gem = Ui("WonGems", popup);
        wheel->youWonCoin_Text = TextAt("Text", wheel->youWon_Coin.get());
        wheel->youWonGem_Text = TextAt("Text", wheel->youWon_Gem.get());
        Wake();
    }
    // A whole spin and its prize.
    void SpinToTheEnd() {
        wheel->TurnWheel();
        // A spin takes four seconds, so 4.2 passes its end and includes the payout.
        Seconds(4.2);
    }

    FortuneWheelManager* wheel = nullptr;
};

// The sectors lie 45 degrees apart from 0 down to -315. An angle between two of them, such as -30,
// pays 0, and the currency flag is then not compared because it has no meaning without a prize.
TEST_F(WheelTest, TheEndAngleDecidesThePrize) {
    struct Case {
        float angle;
        int value;
        bool gems;
    };
    const Case cases[] = {{0, 1, true},       {-45, 250, false}, {-90, 3, true},     {-135, 100, false},
                          {-180, 150, false}, {-225, 2, true},   {-270, 200, false}, {-315, 3, false},
                          {-0.0f, 1, true},   {-30, 0, false}};
    for (const Case& c : cases) {
        const FortuneWheelManager::Prize p = FortuneWheelManager::PrizeAt(c.angle);
        EXPECT_EQ(p.value, c.value) << c.angle;
        if (p.value) {
            EXPECT_EQ(p.gems, c.gems) << c.angle;
        }
    }
    // A drawn sector of -45 turns eight times and comes to rest on -315: 3 coins.
    EXPECT_EQ(std::fmod(-(FortuneWheelManager::kFullTurns + -45.0f), 360.0f), -315.0f);
}

TEST_F(WheelTest, ANewPlayerSpinsOnceForFreeThenNeedsTwoGems) {
    Open(0);
    EXPECT_TRUE(wheel->spinForFree->activeSelf());
    EXPECT_FALSE(wheel->For2Gems->activeSelf());
    SpinToTheEnd();
    EXPECT_EQ(Settings::GetInt(Keys::Trials), 1);
    EXPECT_TRUE(wheel->For2Gems->activeSelf());
    const int coins = money->totalcurrency, gems = money->totalgems;
    // The draw is random, so the test adds coins and gems together: the player began with 100 and
    // 0, and any prize lifts the sum above 100.
    EXPECT_GT(coins + gems, 100);  // some prize was paid
    if (gems >= 2) return;         // a gem prize of 2 or 3 opens a paid spin
    wheel->TurnWheel();
    Frames(1);
    EXPECT_TRUE(wheel->KaliChadar->activeSelf());
    EXPECT_FALSE(wheel->_isStarted);
    EXPECT_EQ(money->totalgems, gems);
}

// The first press takes one of the two gems, and the later presses fall within the same spin, so
// the balance must stay at 1 in memory and in the file until the prize is paid.
TEST_F(WheelTest, APaidSpinNeedsTwoGemsCostsOneAndASecondPressChargesNothing) {
    Open(2, 1);
    wheel->TurnWheel();
    Frames(1);
    wheel->TurnWheel();
    Frames(1);
    EXPECT_EQ(money->totalgems, 1);
    EXPECT_EQ(FileGems(), 1);
    const float end = wheel->_finalAngle;
    wheel->TurnWheel();
    EXPECT_EQ(wheel->_finalAngle, end);  // the spin under way keeps its draw
    Seconds(4.2);
    // The expected prize is worked out from the angle where the wheel came to rest. At -90, for
    // example, it is 3 gems, which gives 4 gems and an unchanged 100 coins.
    const FortuneWheelManager::Prize p = FortuneWheelManager::PrizeAt(wheel->_startAngle);
    EXPECT_EQ(money->totalgems, 1 + (p.gems ? p.value : 0));
    EXPECT_EQ(money->totalcurrency, 100 + (p.gems ? 0 : p.value));
}

// A paid spin costs one gem but asks for two in hand, so a single gem is refused and kept.
// NotEnoughGems then takes the dimming layer away again.
TEST_F(WheelTest, WithOneGemAPaidSpinIsRefused) {
    Open(1, 1);
    wheel->TurnWheel();
    Frames(1);
    EXPECT_FALSE(wheel->_isStarted);
    EXPECT_TRUE(wheel->KaliChadar->activeSelf());
    EXPECT_EQ(FileGems(), 1);
    wheel->NotEnoughGems();
    EXPECT_FALSE(wheel->KaliChadar->activeSelf());
}

TEST_F(WheelTest, ASpinLastsFourSecondsOfGameTimeAndPaysOnce) {
    Open(5, 1);
    wheel->TurnWheel();
    Seconds(3.9, 0.1);
    EXPECT_TRUE(wheel->_isStarted);
    // Five gems less the one paid, plus 100 coins, make 104. The sum must hold still until the
    // spin ends and then grow by the prize value, whichever currency it is in.
    EXPECT_EQ(money->totalcurrency + money->totalgems, 104);
    Seconds(0.3, 0.1);
    EXPECT_FALSE(wheel->_isStarted);
    const FortuneWheelManager::Prize p = FortuneWheelManager::PrizeAt(wheel->_startAngle);
    EXPECT_EQ(money->totalcurrency + money->totalgems, 104 + p.value);
    // The final angle still contains the full turns; the remainder after 360 must match the angle
    // kept as the resting one.
    EXPECT_NEAR(std::fmod(wheel->_finalAngle, 360.0f), wheel->_startAngle, 1e-3);
    // Five more seconds of idling would show a second payout if the finished spin were handled
    // again.
    Seconds(5);
    EXPECT_EQ(money->totalcurrency + money->totalgems, 104 + p.value);
    // Idle with a paid spin affordable, the wheel stands at rest.
    EXPECT_EQ(wheel->Circle->transform()->localEulerAngles.z, 0.0f);
}

// Both machines count their free plays under the same Trials setting. Three tries used on the
// slots therefore leave the wheel with no free spin, and a refused spin must not raise the count.
TEST_F(WheelTest, TheSlotMachinesFreeTriesLeaveTheWheelWithoutItsFreeSpin) {
    Open(0, 3);
    EXPECT_FALSE(wheel->spinForFree->activeSelf());
    wheel->TurnWheel();
    Frames(1);
    EXPECT_FALSE(wheel->_isStarted);
    EXPECT_EQ(Settings::GetInt(Keys::Trials), 3);
}

// ---- the paying slot machine ----

class SlotsTest : public RewardsTest {
  protected:
    // A machine of REELS reels over KINDS icon kinds, IconsPerReel 6 and 2 more per reel.
    void Open(int gems, int trials, int reelCount = 3, int kinds = 6, int difference = 2) {
        Settings::SetInt(Keys::Trials, trials);
        BuildScene("Selection", 100, gems);
        GameObject* popup = Ui("Casino", canvas, {1600, 900});
        GameObject* machine = Ui("Slots", popup, {400, 300});
        slots = machine->AddComponent<_VegasSlots>();
        for (int k = 0; k < reelCount; ++k) {
            _ReelInfo r;
            // Three reels are centred at x = -110, 0 and 110.
            r.reel = Ui("Reel", machine, {100, 100}, {-110.f + 110.f * static_cast<float>(k), 0});
            slots->reels.push_back(r);
        }
        for (int i = 0; i < kinds; ++i) {
            IconInfo icon;
            icon.Name = "Icon" + std::to_string(i);
            icon.frequency = static_cast<Frequency>(i % 4);
            slots->iconInfo.push_back(icon);
        }
        // Each reel gets the base length plus the difference times its index, so the defaults give
        // strips of 6, 8 and 10 icons.
        slots->IconsPerReel = 6;
        slots->iconsPerReelDifference = difference;
        slots->spinSpeed = 3000;
        slots->GreenText = TextAt("Status", popup);
        slots->cointext = TextAt("Text", Ui("CoinBubble", popup));
        slots->DiamndText = TextAt("Text", Ui("GemBubble", popup));
        slots->coinsParticle = Ui("CoinFx", popup);
        slots->Gemparticle = Ui("GemFx", popup);
        slots->FreeTry = Ui("FreeTry", popup);
        slots->OtherButtons = Ui("Bets", popup);
        Wake();
    }
    void SpinToTheEnd(int stake = 10) {
        slots->Spin(stake);
        Seconds(5);
    }

    _VegasSlots* slots = nullptr;
};

// With three alike, icon 0 pays one and a half times the stake: 5 shows "7.5" but pays 7 whole
// coins. A pair of a coin icon pays half the stake rounded down, so 9 gives 4, while pairs of
// icons 3, 4 and 5 give 1, 2 and 3 gems. Three of icon 6 pay nothing, and the shown text is then
// empty.
TEST_F(SlotsTest, ThePayTable) {
    struct Case {
        int id;
        bool three, pair;
        int stake;
        int coins, gems;
        const char* shown;
    };
    const Case cases[] = {
        {0, true, false, 5, 7, 0, "7.5"}, {0, true, false, 10, 15, 0, "15"}, {1, true, false, 5, 10, 0, "10"},
        {2, true, false, 5, 15, 0, "15"}, {3, true, false, 5, 0, 5, "5"},    {4, true, false, 5, 0, 10, "10"},
        {5, true, false, 5, 0, 15, "15"}, {6, true, false, 5, 0, 0, ""},     {1, false, true, 5, 2, 0, "2"},
        {0, false, true, 9, 4, 0, "4"},   {3, false, true, 5, 0, 1, "1"},    {4, false, true, 5, 0, 2, "2"},
        {5, false, true, 5, 0, 3, "3"},   {7, false, true, 8, 4, 0, "4"},    {2, false, false, 5, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const _VegasSlots::Payout p = _VegasSlots::PayoutFor(c.id, c.three, c.pair, c.stake);
        EXPECT_EQ(p.coins, c.coins) << c.id << (c.three ? " three" : c.pair ? " pair" : "");
        EXPECT_EQ(p.gems, c.gems) << c.id << (c.three ? " three" : c.pair ? " pair" : "");
        EXPECT_EQ(p.shown, c.shown) << c.id;
    }
}

TEST_F(SlotsTest, ThreeFreeSpinsThenAGemEachAndWithoutGemsTheOutOfMoneyPopup) {
    Open(1, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(slots->FreeTry->activeSelf()) << i;
        SpinToTheEnd();
    }
    EXPECT_EQ(Settings::GetInt(Keys::Trials), 3);
    EXPECT_FALSE(slots->FreeTry->activeSelf());
    EXPECT_TRUE(slots->OtherButtons->activeSelf());
    // The three free spins leave the starting gem alone, so anything above 1 was won. The next
    // spin costs one gem, which makes the saved balance equal to the winnings until the reels
    // stop.
    const int gemsWon = money->totalgems - 1;
    slots->Spin(10);
    EXPECT_EQ(FileGems(), gemsWon);
    Seconds(5);
    if (money->totalgems > 0) return;  // a gem prize pays the next spin
    slots->Spin(10);
    EXPECT_FALSE(slots->spinning);
    EXPECT_TRUE(ui->outOfCoins->activeSelf());
}

// The stake only scales the prize. The coins stay at 100 while the reels turn, and the result can
// add to them but never lower them.
TEST_F(SlotsTest, TheStakeIsNeverTakenFromTheCoins) {
    Open(0, 0);
    slots->Spin(50);
    EXPECT_EQ(money->totalcurrency, 100);
    EXPECT_EQ(slots->bet, 50);
    Seconds(5);
    EXPECT_GE(money->totalcurrency, 100);
    EXPECT_EQ(FileCoins(), money->totalcurrency);
}

TEST_F(SlotsTest, EachSpinBuildsLongerLaterReelsThatStartFromTheLastPicture) {
    Open(0, 0);
    // The face holds the nine visible icons, three for each reel. A new strip begins with its
    // reel's three in reverse order: for reel 1, strip places 0, 1 and 2 take face entries 5, 4
    // and 3.
    const std::vector<int> face = slots->faceIcons;
    ASSERT_EQ(face.size(), 9u);
    slots->Spin(10);
    for (int k = 0; k < 3; ++k) {
        const std::vector<SlotInfo>& icons = slots->reels[static_cast<size_t>(k)].slotOrder;
        ASSERT_EQ(icons.size(), static_cast<size_t>(6 + 2 * k));
        EXPECT_EQ(slots->reels[static_cast<size_t>(k)].reel->transform()->childCount(), 6 + 2 * k);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(icons[static_cast<size_t>(j)].ID, face[static_cast<size_t>(3 * k + 2 - j)])
                << k << " " << j;
        // The target moves a strip by its length less two icons of 100 units: -400, -600 and -800
        // for 6, 8 and 10 icons. That brings the second-last icon to the middle row, which is the
        // one the result is read from.
        EXPECT_EQ(slots->reels[static_cast<size_t>(k)].targetPosition,
                  100.f * static_cast<float>(2 - (6 + 2 * k)));
    }
    // The reels stop one after another, the longest last.
    std::vector<int> stoppedAt(3, -1);
    // The limit of 600 frames keeps a reel that never stops from hanging the test. Each entry
    // keeps the first frame in which its reel was seen at rest.
    for (int f = 0; f < 600 && slots->spinning; ++f) {
        Frames(1);
        for (int k = 0; k < 3; ++k)
            if (stoppedAt[static_cast<size_t>(k)] < 0 && !slots->reels[static_cast<size_t>(k)].spinning)
                stoppedAt[static_cast<size_t>(k)] = f;
    }
    EXPECT_LT(stoppedAt[0], stoppedAt[1]);
    EXPECT_LT(stoppedAt[1], stoppedAt[2]);
}

TEST_F(SlotsTest, WithoutALengthDifferenceAllReelsStopInOneFrame) {
    Open(0, 0, 3, 6, 0);
    slots->Spin(10);
    int stops = 0;
    while (slots->spinning && stops < 600) {
        Frames(1);
        ++stops;
        // This counts the reels still turning. With strips of equal length it may only be 3 or 0,
        // as any other number means that one reel stopped in an earlier frame than another.
        const int still = static_cast<int>(std::count_if(slots->reels.begin(), slots->reels.end(),
                                                         [](const _ReelInfo& r) { return r.spinning; }));
        EXPECT_TRUE(still == 0 || still == 3) << still;
    }
    EXPECT_FALSE(slots->spinning);
}

TEST_F(SlotsTest, ThreeOfAKindPaysByTheTableAndSaysSo) {
    // One icon kind: every middle row matches.
    Open(0, 0, 3, 1);
    // The only icon has ID 0, so a stake of 5 shows 7.5 and pays 7, taking 100 coins to 107.
    slots->Spin(5);
    // Stepping one frame at a time stops the loop right at the result, while the coin effect is
    // still on; 1.5 seconds later it must be off.
    for (int f = 0; f < 600 && slots->spinning; ++f) Frames(1);
    EXPECT_TRUE(slots->won);
    EXPECT_EQ(slots->count, 3);
    EXPECT_EQ(slots->GreenText->text, "... BINGO ...");
    EXPECT_EQ(slots->cointext->text, "7.5");
    EXPECT_EQ(FileCoins(), 107);
    EXPECT_TRUE(slots->coinsParticle->activeSelf());
    Seconds(1.5);
    EXPECT_FALSE(slots->coinsParticle->activeSelf());
}

// With two reels, two matching icons count as a pair and not as a full win. Half of 9 is rounded
// down to 4, so 100 coins become 104.
TEST_F(SlotsTest, APairOfTwoReelsPaysHalfTheStake) {
    Open(0, 0, 2, 1);
    SpinToTheEnd(9);
    EXPECT_TRUE(slots->halfwon);
    EXPECT_EQ(slots->GreenText->text, "... Almost Hit ...");
    EXPECT_EQ(FileCoins(), 104);
}

// No spin is needed: the test overwrites the second-last icon of each strip and calls CheckResult
// directly, relying on the strips being filled at the start. The last case also shows that the win
// flags left by the earlier ones are cleared.
TEST_F(SlotsTest, TheResultReadsTheMiddleRow) {
    Open(0, 0, 3, 6);
    auto set = [&](std::vector<int> middles) {
        for (size_t k = 0; k < 3; ++k) {
            std::vector<SlotInfo>& icons = slots->reels[k].slotOrder;
            icons[icons.size() - 2].ID = middles[k];
        }
        slots->CheckResult();
    };
    set({4, 4, 1});
    EXPECT_TRUE(slots->halfwon);
    EXPECT_EQ(slots->WonId, 4);
    set({4, 4, 4});
    EXPECT_TRUE(slots->won);
    EXPECT_EQ(slots->count, 3);
    set({0, 1, 2});
    EXPECT_FALSE(slots->won || slots->halfwon);
}

// ---- the decorative machine ----

class SlotMachineTest : public RewardsTest {};

TEST_F(SlotMachineTest, ASpinDropsToTheFixedRowAndRestartsTheCooldown) {
    BuildScene("Selection", 100, 0);
    GameObject* holder = Ui("Machine", canvas, {300, 200});
    auto* machine = holder->AddComponent<SlotMachine>();
    machine->spinButton = ButtonAt("Spin", holder);
    for (int i = 0; i < 5; ++i) machine->items.push_back(engine::Sprite{"pic" + std::to_string(i) + ".svg"});
    // Each entry is the index of the picture that its column must land on, so columns 0 and 1 end
    // on pic4.svg and column 2 on pic2.svg.
    machine->a = {4, 4, 2};
    for (int c = 0; c < 3; ++c) {
        GameObject* column = Ui("Column" + std::to_string(c), holder);
        for (int p = 0; p < 4; ++p) Ui("Pic" + std::to_string(p), column)->AddComponent<engine::Image>();
        machine->imgs1.push_back(column);
    }
    auto* timer = Obj("Cooldown", stage)->AddComponent<Timer>();
    timer->KEY = "CasinoMachine";
    timer->IsFirstTime = "CasinoMachineFirst";
    timer->msToWait = 60000;
    machine->timer = timer;
    Wake();
    EXPECT_TRUE(machine->spinButton->interactable);
    // The key is removed so that finding it after the click proves that the spin itself restarted
    // the cooldown.
    Settings::DeleteKey("CasinoMachine");
    Clock(120);
    machine->OnClickSpin();
    EXPECT_FALSE(machine->spinButton->interactable);
    EXPECT_TRUE(Settings::HasKey("CasinoMachine"));
    // The click puts the columns at -60 at once, and the drop then carries them to 91 within the
    // second that follows.
    EXPECT_EQ(machine->imgs1[0]->transform()->localPosition.y, -60.f);
    Seconds(1);
    for (int c = 0; c < 3; ++c) {
        Transform* column = machine->imgs1[static_cast<size_t>(c)]->transform();
        EXPECT_NEAR(column->localPosition.y, 91.f, 1e-3) << c;
        EXPECT_EQ(column->GetChild(1)->gameObject()->GetComponent<engine::Image>()->sprite.path,
                  machine->items[static_cast<size_t>(machine->a[static_cast<size_t>(c)])].path);
        // The other pictures of a column never repeat.
        std::set<std::string> seen;
        // Child 1 shows the fixed result, so it is left out; the remaining three must all differ,
        // which gives a set of exactly three paths.
        for (int p = 0; p < 4; ++p)
            if (p != 1)
                seen.insert(column->GetChild(p)->gameObject()->GetComponent<engine::Image>()->sprite.path);
        EXPECT_EQ(seen.size(), 3u) << c;
    }
    EXPECT_TRUE(machine->spinButton->interactable);
    EXPECT_FALSE(timer->IsTimerReady());
}

}  // namespace
