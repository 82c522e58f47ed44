/*
 * Checks the local notification component and the analytics calls of the services. The
 * notification test runs on a fixed clock that it moves by hand, sends pauses and resumes through
 * the world, and then reads both the schedule in memory and its saved file. The other tests cover
 * a duplicate notification component and the events GameAnalyCall sends when it starts.
 */
#include "services/local_notification.h"

#include "platform/services/notifications.h"
#include "services/analytics_calls.h"
#include "services_fixture.h"

namespace servicestest {
namespace {

using engine::DateTime;
using engine::Notifications;
using engine::WallClock;

TEST_F(ServicesTest, EachPauseAndResumeLeavesOneNotificationEightHoursAhead) {
    WallClock::SetFixed(DateTime(2026, 12, 27, 9, 0, 0));
    GameObject* g = Stage("Notification");
    auto* n = g->AddComponent<LOcalNotification>();
    n->title = "NotificationTitle";
    n->content = "NotificationText";
    g->SetActive(true);
    // Each round moves the clock by 660 s. The last resume therefore comes at 2 * 660 + 600 = 1920
    // s, which is 9:32, and the notification is due eight hours later at 17:32.
    for (int i = 0; i < 3; ++i) {
        engine::World::Get().ApplicationPause(true);
        WallClock::Advance(600);
        engine::World::Get().ApplicationPause(false);
        WallClock::Advance(60);
    }
    // This is an ASSERT because the entry at index 0 is read next, and an empty list would make
    // that undefined.
    ASSERT_EQ(Notifications::Scheduled().size(), 1u);
    const auto& s = Notifications::Scheduled()[0];
    EXPECT_EQ(s.fireTime, DateTime(2026, 12, 27, 9, 32, 0).AddHours(8));  // from the last resume
    EXPECT_EQ(s.repeatInterval, engine::TimeSpan::FromHours(8));
    EXPECT_EQ(s.channel, "channel_id");
    EXPECT_EQ(s.smallIcon, "icon_0");
    EXPECT_EQ(s.largeIcon, "icon_1");
    EXPECT_EQ(s.title, "NotificationTitle");  // no language loaded: the key as it stands
    ASSERT_EQ(Notifications::Channels().size(), 1u);
    EXPECT_EQ(Notifications::Channels()[0].name, "Default Channel");
    EXPECT_EQ(Notifications::Channels()[0].importance, engine::NotificationChannel::Importance::High);
    // The searched text stops after the seconds, so whatever the file writes behind them is left
    // open.
    EXPECT_NE(ReadSave("notifications.json").find("\"fireTime\": \"2026-12-27T17:32:00"), std::string::npos);
    // The fixed clock is static state, so the system clock is put back for the tests that follow.
    WallClock::UseSystem();
}

TEST_F(ServicesTest, ASecondNotificationComponentRemovesOnlyItself) {
    GameObject* a = Stage("First");
    auto* first = a->AddComponent<LOcalNotification>();
    a->SetActive(true);
    GameObject* b = Stage("Second");
    b->AddComponent<LOcalNotification>();
    b->SetActive(true);
    Frames(1);
    EXPECT_EQ(LOcalNotification::instanceNotification.get(), first);
    // The object has to outlive its duplicate component, since other components may sit on it.
    ASSERT_NE(engine::GameObject::Find("Second"), nullptr);
    EXPECT_EQ(b->GetComponent<LOcalNotification>(), nullptr);
    // Even the object that lost its component has been moved to the persistent scene.
    EXPECT_EQ(b->sceneId(), engine::World::kPersistentScene);
}

TEST_F(ServicesTest, GameAnalyCallSendsItsEventsWithTheBuildIndex) {
    // The scene is entered first because the component takes the level number from it.
    EnterScene("Level2Scene");
    Obj("Analytics")->AddComponent<GameAnalyCall>();
    Frames(1);
    // All six events come from one frame without any click or level result, and in this order.
    EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{
                                    "events|LevelProgression|Started|Level2",
                                    "events|LevelProgression|Completed|Level2",
                                    "events|LevelProgression|Failed|Level2",
                                    "events|Level|2|:PauseClicked",
                                    "events|Level|2|:NextLevelClicked",
                                    "events|MainMenu|PlayClicked|FromMainmenu",
                                }));
}

}  // namespace
}  // namespace servicestest
