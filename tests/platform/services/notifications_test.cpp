/*
 * Checks that channels and scheduled notifications survive in a JSON file inside the save folder.
 * Tests register a channel, send a notification to it, then look at the state both through
 * Notifications and by parsing the file. Switching SaveFolder away and back makes the schedule
 * come from disk again, which is how reading, and recovery from a damaged file, are exercised.
 */
#include "platform/services/notifications.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/store/savefolder.h"
#include "platform/store/store_fixture.h"

namespace engine {
namespace {

class NotificationsTest : public testing::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        SaveFolder::Set(dir_);
    }
    void TearDown() override {
        SaveFolder::Set("");
        StoreTest::TearDown();
    }
    static NotificationChannel Channel() {
        NotificationChannel c;
        c.id = "channel_id";
        c.name = "Default Channel";
        c.description = "Generic notifications";
        c.importance = NotificationChannel::Importance::High;
        return c;
    }
    static LocalNotification Note(DateTime at) {
        LocalNotification n;
        n.title = "Come back";
        n.text = "Your kitchen waits";
        n.fireTime = at;
        // The file stores the interval in seconds, so 8 hours appear there as 28800.
        n.repeatInterval = TimeSpan::FromHours(8);
        n.smallIcon = "icon_0";
        n.largeIcon = "icon_1";
        return n;
    }
};

TEST_F(NotificationsTest, TheScheduleIsKeptInItsFileAndReadBack) {
    const DateTime at(2026, 12, 27, 22, 0, 0);
    for (int i = 0; i < 3; ++i) {
        // Runs the same three steps as three successive starts would. Cancelling first leaves one
        // notification instead of three, and registering the same id again does not add a second
        // channel. The survivor is the last one, i = 2: 22:00 plus 2 hours is midnight on the
        // 28th.
        Notifications::CancelAll();
        Notifications::RegisterChannel(Channel());
        EXPECT_GT(Notifications::Send(Note(at.AddHours(i)), "channel_id"), 0);
    }
    ASSERT_EQ(Notifications::Scheduled().size(), 1u);
    ASSERT_EQ(Notifications::Channels().size(), 1u);

    const auto j = nlohmann::json::parse(Read(Notifications::kFile));
    ASSERT_EQ(j["scheduled"].size(), 1u);
    EXPECT_EQ(j["scheduled"][0]["fireTime"], "2026-12-28T00:00:00.0000000");
    EXPECT_EQ(j["scheduled"][0]["repeatSeconds"], 8 * 3600.0);
    EXPECT_EQ(j["scheduled"][0]["channel"], "channel_id");
    EXPECT_EQ(j["channels"][0]["importance"], "High");
    EXPECT_EQ(j["channels"][0]["description"], "Generic notifications");
    EXPECT_EQ(Entries(), std::vector<std::string>{Notifications::kFile});  // no temporary left

    // Another folder has its own schedule; coming back reads this one from the file.
    SaveFolder::Set(Path(""));
    // The extra slash spells the same folder differently, and the schedule must still be found
    // there.
    SaveFolder::Set(dir_ + "/");
    ASSERT_EQ(Notifications::Scheduled().size(), 1u);
    EXPECT_EQ(Notifications::Scheduled()[0].fireTime, at.AddHours(2));
    EXPECT_EQ(Notifications::Scheduled()[0].largeIcon, "icon_1");
}

TEST_F(NotificationsTest, AnUnknownChannelSchedulesNothing) {
    Notifications::CancelAll();
    // Zero stands for failure; a successful Send returns a number above it.
    EXPECT_EQ(Notifications::Send(Note(DateTime(2026, 1, 1)), "nope"), 0);
    EXPECT_TRUE(Notifications::Scheduled().empty());
}

TEST_F(NotificationsTest, ADamagedFileStartsAnEmptySchedule) {
    Write(Notifications::kFile, "{ not json");
    // Names the same folder by another spelling, after the file was overwritten behind the back of
    // Notifications. The next query must meet the bad text, log it and yield an empty list without
    // throwing.
    SaveFolder::Set(dir_ + "/.");
    EXPECT_TRUE(Notifications::Scheduled().empty());
    EXPECT_FALSE(logs_.empty());
    Notifications::RegisterChannel(Channel());
    // Registering a channel replaces the damaged text with a file that parses again; accept checks
    // the syntax without throwing.
    EXPECT_TRUE(nlohmann::json::accept(Read(Notifications::kFile)));
}

}  // namespace
}  // namespace engine
