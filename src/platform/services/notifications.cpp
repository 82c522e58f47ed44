/*
 * Keeps notification channels and scheduled notifications in memory and mirrors them to a JSON
 * file in the save folder. The public methods reach the shared State through Current, which loads
 * the file on first use and again when the save folder changes. The methods that change something
 * then call Write, which stores the whole schedule anew. A channel has to be registered before
 * Send accepts a notification for it.
 */
#include "platform/services/notifications.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/store/savefolder.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Write indexes this with the enum value and ImportanceOf casts the index back, so the order must
// match the enumerators. The names are also the file format: renaming one makes older files fall
// back to Default.
constexpr std::array<const char*, 5> kImportance = {"None", "Min", "Low", "Default", "High"};

struct State {
    std::string folder;  // the save folder the schedule was read from
    bool loaded = false;
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> scheduled;
    int nextId = 1;
};
State& S() {
    static State s;
    return s;
}

// An unknown name becomes Default instead of failing the whole file.
NotificationChannel::Importance ImportanceOf(const std::string& name) {
    for (std::size_t i = 0; i < kImportance.size(); ++i)
        if (name == kImportance[i]) return static_cast<NotificationChannel::Importance>(i);
    return NotificationChannel::Importance::Default;
}

// Appends straight into s and throws on malformed input, so a failure can leave part of the file
// loaded; Current clears that up. Fields read with at() are required, while those read with
// value() may be missing and get a default.
void Parse(const std::string& text, State& s) {
    const Json j = Json::parse(text);
    for (const Json& c : j.at("channels")) {
        NotificationChannel ch;
        ch.id = c.at("id").get<std::string>();
        ch.name = c.value("name", "");
        ch.description = c.value("description", "");
        ch.importance = ImportanceOf(c.value("importance", "Default"));
        ch.canBypassDnd = c.value("canBypassDnd", false);
        ch.canShowBadge = c.value("canShowBadge", false);
        ch.enableLights = c.value("enableLights", false);
        ch.enableVibration = c.value("enableVibration", false);
        s.channels.push_back(ch);
    }
    for (const Json& n : j.at("scheduled")) {
        LocalNotification ln;
        ln.id = n.at("id").get<int>();
        ln.channel = n.at("channel").get<std::string>();
        ln.title = n.value("title", "");
        ln.text = n.value("text", "");
        auto fire = DateTime::ParseIso(n.at("fireTime").get<std::string>());
        if (!fire) throw std::runtime_error("scheduled.fireTime: not a time");
        ln.fireTime = *fire;
        ln.repeatInterval = TimeSpan::FromSeconds(n.value("repeatSeconds", 0.0));
        ln.smallIcon = n.value("smallIcon", "");
        ln.largeIcon = n.value("largeIcon", "");
        s.scheduled.push_back(ln);
        // Keeps new ids above the loaded ones: with ids 3 and 7 in the file, the next is 8. With
        // no entries it stays at 1.
        s.nextId = std::max(s.nextId, ln.id + 1);
    }
}

// The schedule of the current save folder.
State& Current() {
    State& s = S();
    // A different save folder makes the state in memory stale, so it is dropped and read again.
    // References handed out earlier then show the new folder's contents.
    if (s.loaded && s.folder == SaveFolder::Path()) return s;
    s = State{};
    s.folder = SaveFolder::Path();
    // Set before reading, so a missing or broken file is not tried again at each call.
    s.loaded = true;
    if (s.folder.empty()) return s;
    const std::string path = SaveFolder::PathFor(Notifications::kFile);
    auto text = ReadFile(path);
    if (!text) return s;
    try {
        Parse(*text, s);
    } catch (const std::exception& e) {
        // The file itself stays as it is until the next Write replaces it. nextId keeps the value
        // it had reached, so new ids may start above 1.
        LogWarn(path + ": " + e.what() + "; the schedule starts empty");
        s.channels.clear();
        s.scheduled.clear();
    }
    return s;
}

// Saves everything, not just the change. A failure is only logged: the state in memory keeps the
// change, and the next Write tries again with the full schedule.
void Write(const State& s) {
    Json j;
    j["about"] =
        "Local notifications the game has scheduled. The desktop build keeps them here and shows none.";
    j["channels"] = Json::array();
    for (const NotificationChannel& c : s.channels)
        j["channels"].push_back({{"id", c.id},
                                 {"name", c.name},
                                 {"description", c.description},
                                 {"importance", kImportance[static_cast<std::size_t>(c.importance)]},
                                 {"canBypassDnd", c.canBypassDnd},
                                 {"canShowBadge", c.canShowBadge},
                                 {"enableLights", c.enableLights},
                                 {"enableVibration", c.enableVibration}});
    j["scheduled"] = Json::array();
    for (const LocalNotification& n : s.scheduled)
        j["scheduled"].push_back({{"id", n.id},
                                  {"channel", n.channel},
                                  {"title", n.title},
                                  {"text", n.text},
                                  {"fireTime", n.fireTime.ToIso()},
                                  {"repeatSeconds", n.repeatInterval.TotalSeconds()},
                                  {"smallIcon", n.smallIcon},
                                  {"largeIcon", n.largeIcon}});
    // Without a save folder the schedule lives in memory only, and no warning is logged.
    if (s.folder.empty()) return;
    const std::string path = SaveFolder::PathFor(Notifications::kFile);
    // Invalid UTF-8 in a title or text is replaced, where dump would otherwise throw.
    if (path.empty() || !WriteFileAtomic(path, j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"))
        LogWarn(std::string("notifications: the schedule could not be kept in ") + Notifications::kFile);
}

}  // namespace

// Channels and nextId survive, so ids are not reused while this state stays loaded. After a
// reload, counting starts from whatever the file still holds.
void Notifications::CancelAll() {
    State& s = Current();
    s.scheduled.clear();
    Write(s);
}

void Notifications::RegisterChannel(const NotificationChannel& channel) {
    State& s = Current();
    auto it = std::find_if(s.channels.begin(), s.channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
    // Registering an id again replaces the channel in place, so ids stay unique and notifications
    // already scheduled under it remain valid.
    if (it != s.channels.end())
        *it = channel;
    else
        s.channels.push_back(channel);
    Write(s);
}

// Returns the new id, or 0 when the channel is unknown. Ids start at 1, so 0 cannot be mistaken
// for one. Any id or channel already set in the notification is overwritten. The id is returned
// even if Write could not store the schedule.
int Notifications::Send(LocalNotification notification, const std::string& channelId) {
    State& s = Current();
    if (std::none_of(s.channels.begin(), s.channels.end(),
                     [&](const NotificationChannel& c) { return c.id == channelId; })) {
        LogWarn("notifications: no channel \"" + channelId + "\"; \"" + notification.title +
                "\" not scheduled");
        return 0;
    }
    notification.channel = channelId;
    notification.id = s.nextId++;
    s.scheduled.push_back(std::move(notification));
    Write(s);
    return s.scheduled.back().id;
}

const std::vector<NotificationChannel>& Notifications::Channels() {
    return Current().channels;
}

// A reference into the shared state, which later Send and CancelAll calls modify; copy the list to
// keep a snapshot.
const std::vector<LocalNotification>& Notifications::Scheduled() {
    return Current().scheduled;
}

}  // namespace engine
