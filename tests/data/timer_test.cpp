/*
 * Checks the cooldown timer, its free-gift variant and the welcome popup against a wall clock that
 * moves only when a test advances it. A timer stores the moment of its last claim in the settings
 * as a tick count and works out the time left from that, so a new timer on the same key resumes
 * the cooldown. Tests seed the settings, create a timer, run a frame to start it and then read its
 * flags, its text and the stored moment. Settings and clock are shared by the whole process, so
 * the fixture resets them around each test.
 */
#include "data/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::DateTime;
using engine::WallClock;
using engine::World;

const DateTime kNoon(2026, 3, 14, 12, 0, 0);

// A fresh engine on a fixed wall clock with an empty settings store.
class TimerTest : public testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        SceneManager::Install();
        Settings::DeleteAll();
        WallClock::SetFixed(kNoon);
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override {
        World::Reset();
        Settings::DeleteAll();
        WallClock::UseSystem();
        // The sink installed in SetUp() captures this fixture, so it has to be replaced before the
        // fixture is destroyed.
        engine::SetLogSink({});
    }
    // Steps engine time only. The fixed wall clock stays where it is, so running frames does not
    // use up any cooldown.
    void Frame() { World::Get().Step(1.0 / 60); }

    // A timer whose fields are set before it starts, as scene data would set them.
    template <class T = Timer>
    T* Make(float ms, const std::string& key = "ChestKey", const std::string& first = "ChestFirst") {
        // The timer starts with the next Frame(), not here, which leaves a test free to set more
        // fields on the result first.
        GameObject* go = GameObject::Create("timer");
        T* t = go->AddComponent<T>();
        t->msToWait = ms;
        t->KEY = key;
        t->IsFirstTime = first;
        return t;
    }
    static std::string Ticks(DateTime at) { return std::to_string(at.Ticks()); }

    std::vector<std::string> logs;
};

TEST_F(TimerTest, FirstStartBeginsTheCooldownAndReadyExactlyAtItsEnd) {
    Timer* t = Make(5000);
    Frame();
    EXPECT_EQ(Settings::GetInt("ChestFirst"), 1);
    // The very first start counts as a claim made now: the moment is stored, and the reward is
    // locked for the full 5 seconds.
    EXPECT_EQ(Settings::GetString("ChestKey"), Ticks(kNoon));
    EXPECT_TRUE(t->amountClaimed);

    WallClock::Advance(4.9);
    Frame();
    EXPECT_FALSE(t->readyToClaim);
    EXPECT_TRUE(t->isTimerRunning);
    EXPECT_NEAR(t->remainingTime, 0.1f, 1e-3f);
    EXPECT_NEAR(t->secondsLeft, 0.1, 1e-3);

    WallClock::Advance(0.1);
    Frame();
    // 4.9 + 0.1 s is exactly the length of the cooldown, so the end itself already counts as
    // ready.
    EXPECT_TRUE(t->readyToClaim);
    EXPECT_FALSE(t->isTimerRunning);
    EXPECT_FALSE(t->amountClaimed);

    // A claim locks it again from this moment.
    t->ChestClick();
    EXPECT_FALSE(t->IsTimerReady());
    // The new cooldown is stored from the click, five seconds after noon, and not from the first
    // start.
    EXPECT_EQ(Settings::GetString("ChestKey"), Ticks(kNoon.AddSeconds(5)));
}

TEST_F(TimerTest, ResumesFromTheStoredClaimAfterARestart) {
    struct Case {
        const char* what;
        double storedSecondsAgo;  // negative: a moment in the future (the clock was set back)
        bool ready;
        const char* text;
    };
    const Case cases[] = {
        {"half an hour into a one-hour cooldown", 30 * 60, false, "0h 30m 00s"},
        {"two hours old", 2 * 3600, true, ""},
        {"in the future", -3600, true, ""},
        {"just claimed", 0, false, "1h 00m 00s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        SceneManager::Install();
        Settings::DeleteAll();
        Settings::SetInt("ChestFirst", 1);
        // The sign is flipped, so 1800 gives half past eleven and -3600 gives one o'clock, an hour
        // ahead. A claim in the future counts as ready, since waiting for it could lock the reward
        // far longer than its cooldown.
        Settings::SetString("ChestKey", Ticks(kNoon.AddSeconds(-c.storedSecondsAgo)));
        Timer* t = Make(3'600'000);
        Frame();
        EXPECT_EQ(t->readyToClaim, c.ready);
        EXPECT_EQ(t->isTimerRunning, !c.ready);
        EXPECT_EQ(t->r, c.text);
        // A resume never rewrites the stored moment.
        EXPECT_EQ(Settings::GetString("ChestKey"), Ticks(kNoon.AddSeconds(-c.storedSecondsAgo)));
    }
}

TEST_F(TimerTest, CountdownText) {
    const std::pair<float, const char*> cases[] = {
        {7509.0f, "2h 05m 09s"}, {41.0f, "0h 00m 41s"},     {3600.0f, "1h 00m 00s"},
        {59.4f, "0h 00m 59s"},   {36000.0f, "10h 00m 00s"}, {0.2f, "0h 00m 00s"},
    };
    // 7509 s is 2 * 3600 + 5 * 60 + 9. Minutes and seconds are padded to two digits and hours are
    // not; 59.4 and 0.2 do not round up to the next second.
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Timer::FormatCountdown(seconds), text) << seconds;

    // The same text on a running timer, three hours long with 2h 05m 09s left.
    Settings::SetInt("ChestFirst", 1);
    // Three hours are 10800 s, so a claim made 10800 - 7509 = 3291 s ago leaves 7509 s to run.
    Settings::SetString("ChestKey", Ticks(kNoon.AddSeconds(-(3 * 3600 - 7509))));
    Timer* t = Make(3 * 3'600'000.0f);
    Frame();
    EXPECT_EQ(t->r, "2h 05m 09s");
}

TEST_F(TimerTest, ZeroLengthFinishesARunningCooldownInTheNextFrame) {
    Timer* t = Make(60'000);
    Frame();
    ASSERT_TRUE(t->isTimerRunning);
    // The length is read again while the timer runs, so setting it to zero ends a cooldown that
    // had a minute to go.
    t->msToWait = 0;
    Frame();
    EXPECT_TRUE(t->readyToClaim);
}

TEST_F(TimerTest, AStoredValueThatIsNotATickCountMakesTheRewardReady) {
    Settings::SetInt("ChestFirst", 1);
    Settings::SetString("ChestKey", "12:00 yesterday");
    Timer* t = Make(60'000);
    Frame();
    // Text that cannot be read as ticks leaves no moment to count from. The timer then gives the
    // reward rather than locking it, and logs the key.
    EXPECT_TRUE(t->readyToClaim);
    EXPECT_FALSE(t->amountClaimed);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("\"ChestKey\""), std::string::npos) << logs.back();
}

TEST_F(TimerTest, TwoTimersOnOneKeyShareTheCooldown) {
    Settings::SetInt("ChestFirst", 1);
    Timer* a = Make(10'000);
    Frame();
    WallClock::Advance(2);
    a->ChestClick();
    // Another timer on the key, as in the next scene, runs on the same claim.
    GameObject* go = GameObject::Create("again");
    Timer* c = go->AddComponent<Timer>();
    c->KEY = "ChestKey";
    c->IsFirstTime = "ChestFirst";
    c->msToWait = 10'000;
    Frame();
    EXPECT_TRUE(c->isTimerRunning);
    EXPECT_EQ(c->lastChestOpen, a->lastChestOpen);
    // The clock has not moved since the click, so the second timer shows the full ten seconds,
    // counted from the stored claim and not from the start of the first timer.
    EXPECT_EQ(c->r, "0h 00m 10s");
}

// ---- the free-gift variant ----

class RewardVideoTimerTest : public TimerTest {
  protected:
    rewardVideoTimer* MakeGift(float ms) {
        rewardVideoTimer* t = Make<rewardVideoTimer>(ms, "GiftKey", "GiftFirst");
        t->FreeGem = GameObject::Create("gift")->AddComponent<engine::Button>();
        t->timer = GameObject::Create("label")->AddComponent<engine::Text>();
        t->hasText = true;
        return t;
    }
};

TEST_F(RewardVideoTimerTest, FirstGiftIsReadyAtOnceThenTheButtonFollowsTheCooldown) {
    rewardVideoTimer* t = MakeGift(10'000);
    Frame();
    EXPECT_TRUE(t->readyToClaim);
    EXPECT_TRUE(t->FreeGem->interactable);
    // Unlike the plain timer, the gift stores nothing on its first start. Its cooldown begins with
    // the first click.
    EXPECT_FALSE(Settings::HasKey("GiftKey"));  // no cooldown before the first claim

    t->ChestClick();
    EXPECT_FALSE(t->FreeGem->interactable);
    WallClock::Advance(4);
    Frame();
    EXPECT_EQ(t->timer->text, "0h 00m 06s");
    EXPECT_FALSE(t->FreeGem->interactable);

    WallClock::Advance(6);
    Frame();
    EXPECT_TRUE(t->FreeGem->interactable);
    EXPECT_TRUE(t->readyToClaim);
}

TEST_F(RewardVideoTimerTest, ResumedGiftIsLockedWhileItsTimeRuns) {
    Settings::SetInt("GiftFirst", 1);
    Settings::SetString("GiftKey", Ticks(kNoon.AddSeconds(-3)));
    rewardVideoTimer* t = MakeGift(10'000);
    // Set to the opposite of the expected state, so that the locked button below must be the
    // timer's doing.
    t->FreeGem->interactable = true;
    Frame();
    EXPECT_FALSE(t->FreeGem->interactable);
    EXPECT_EQ(t->timer->text, "0h 00m 07s");
    t->hasText = false;
    t->ChestClick();
    EXPECT_EQ(t->timer->text, "0h 00m 07s");  // only a timer with a text clears it
}

// ---- the welcome popup ----

TEST_F(TimerTest, WelcomeBackOpensWhenReadyAndMarksTheDaysUpToTheCount) {
    WelcomeBack* w = Make<WelcomeBack>(24 * 3'600'000.0f, "WelcomeKey", "WelcomeFirst");
    // Set before the first frame, so the popup finds its reward ready when it starts and claims
    // it, which takes the count from 1 to 2.
    w->readyToClaim = true;
    w->count = 1;
    w->popupUp = GameObject::Create("popup");
    w->popupUp->SetActive(false);
    w->blue.path = "ui/box_blue.svg";
    for (int i = 0; i < 4; ++i) {
        GameObject* box = GameObject::Create("box" + std::to_string(i));
        box->AddComponent<engine::Image>();
        w->boxes.emplace_back(box);
        GameObject* tick = GameObject::Create("tick" + std::to_string(i));
        tick->SetActive(false);
        w->ticks.emplace_back(tick);
    }
    Frame();
    EXPECT_FALSE(w->popupUp->activeSelf());  // not before half a second
    // With the frame above this makes 41 frames, about 0.68 s. The wall clock stands still
    // meanwhile, so the half-second delay runs on engine time.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_TRUE(w->popupUp->activeSelf());
    EXPECT_EQ(w->count, 2);
    EXPECT_EQ(Settings::GetString("WelcomeKey"), Ticks(kNoon));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The count is used as the last index to mark: at 2, days 0, 1 and 2 are ticked and turned
        // blue, and day 3 keeps its empty sprite.
        EXPECT_EQ(w->ticks[i]->activeSelf(), i <= 2);
        EXPECT_EQ(w->boxes[i]->GetComponent<engine::Image>()->sprite.path, i <= 2 ? "ui/box_blue.svg" : "");
    }
}

TEST_F(TimerTest, WelcomeBackWithMoreDaysThanBoxesStopsAtTheLastBox) {
    WelcomeBack* w = Make<WelcomeBack>(1000, "WelcomeKey", "WelcomeFirst");
    w->count = 9;
    GameObject* tick = GameObject::Create("tick");
    tick->SetActive(false);
    w->ticks.emplace_back(tick);
    for (int i = 0; i < 40; ++i) Frame();
    // Nine days against a single tick and no boxes: the marking has to stop at the end of each
    // list instead of indexing past it.
    EXPECT_TRUE(tick->activeSelf());
    EXPECT_EQ(w->count, 9);  // not ready: no claim, no popup
}

}  // namespace
