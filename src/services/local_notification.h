#pragma once
// Keeps one repeating local notification 8 hours ahead: at every pause and resume of the app the
// schedule is replaced, so it fires only when 8 hours pass without the game being opened.
#include <string>

#include "data/game.h"

class LOcalNotification : public Behaviour {
    TM_OBJECT(LOcalNotification, Behaviour)
    LOcalNotification() { SetWantsUpdate(false); }

    static inline Ref<LOcalNotification> instanceNotification;
    static constexpr const char* kChannel = "channel_id";
    static constexpr double kHours = 8;

    // Language keys of the notification's title and text: the texts sent are the loaded language's (the
    // keys themselves while no language is loaded).
    std::string title = "notification title";
    std::string content = "notification content";

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    // Cancels every scheduled notification and schedules the one 8 hours from now.
    void Reschedule();

    static void Describe(TypeBuilder<LOcalNotification>& t);
};
