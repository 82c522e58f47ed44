#pragma once
// Local notifications of the desktop build: the schedule the game asks for is kept in notifications.json
// in the save folder (rewritten atomically at every change), so it outlives the run as a phone's would.
// The desktop shows nothing when a notification falls due; the file says so. The schedule of the current
// save folder is read on first use (a file that does not parse is logged and replaced at the next change).
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace engine {

struct NotificationChannel {
    enum class Importance { None, Min, Low, Default, High };
    std::string id, name, description;
    Importance importance = Importance::Default;
    bool canBypassDnd = false, canShowBadge = false, enableLights = false, enableVibration = false;
};

struct LocalNotification {
    std::string title, text;
    DateTime fireTime;
    TimeSpan repeatInterval;  // zero: fires once
    std::string smallIcon, largeIcon;
    std::string channel;  // set by Send
    int id = 0;           // set by Send
};

class Notifications {
  public:
    static constexpr const char* kFile = "notifications.json";

    static void CancelAll();
    static void RegisterChannel(const NotificationChannel& channel);
    // Schedules the notification on a registered channel; its id, or 0 (logged) for an unknown channel.
    static int Send(LocalNotification notification, const std::string& channelId);

    static const std::vector<NotificationChannel>& Channels();
    static const std::vector<LocalNotification>& Scheduled();
};

}  // namespace engine
