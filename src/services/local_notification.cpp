/*
 * Replaces the app's scheduled notifications with a single repeating one whenever the app pauses
 * or resumes. The first component to wake claims the static instance, and only that one
 * reschedules.
 */
#include "services/local_notification.h"

#include "platform/services/notifications.h"
#include "services/service_texts.h"

using engine::Notifications;

TM_REGISTER(LOcalNotification)

void LOcalNotification::Describe(TypeBuilder<LOcalNotification>& t) {
    t.field("title", &LOcalNotification::title)
        .field("content", &LOcalNotification::content)
        .method("Reschedule", &LOcalNotification::Reschedule);
}

void LOcalNotification::Awake() {
    if (!instanceNotification)
        instanceNotification = this;
    else if (instanceNotification.get() != this)
        engine::Destroy(this);  // only the component goes; its object stays
    engine::DontDestroyOnLoad(gameObject());
}

void LOcalNotification::OnApplicationPause(bool) {
    if (instanceNotification.get() == this) Reschedule();
}

void LOcalNotification::Reschedule() {
    // Cancelling first keeps repeated pauses and resumes from piling up notifications.
    Notifications::CancelAll();
    engine::NotificationChannel channel;
    channel.id = kChannel;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = engine::NotificationChannel::Importance::High;
    // The channel has to exist before Send names it, as Android does not show a notification whose
    // channel is unregistered.
    Notifications::RegisterChannel(channel);

    engine::LocalNotification n;
    n.title = services::Localized(title, title);
    n.text = services::Localized(content, content);
    // A pause at 20:00 plans 04:00 and then every 8 hours; a resume at 21:00 moves that to 05:00.
    n.fireTime = engine::WallClock::Now().AddHours(kHours);
    n.repeatInterval = TimeSpan::FromHours(kHours);
    n.smallIcon = "icon_0";
    n.largeIcon = "icon_1";
    Notifications::Send(n, kChannel);
}
