#pragma once

namespace engine {

// Frame time. The clock is injected: the windowed loop feeds real time, the headless loop a fixed step.
struct Time {
    static inline float deltaTime = 0;          // scaled and clamped
    static inline float unscaledDeltaTime = 0;  // clamped
    static inline float time = 0;               // game time since start
    static inline float unscaledTime = 0;
    static inline float realtimeSinceStartup = 0;
    static inline int frameCount = 0;
    static inline float timeScale = 1;
    static inline float maximumDeltaTime = 1.f / 3.f;
    // Double-precision clocks the scheduler uses, so long sessions keep exact waits.
    static inline double timeD = 0;
    static inline double realtimeD = 0;

    static void Reset() {
        deltaTime = unscaledDeltaTime = time = unscaledTime = realtimeSinceStartup = 0;
        frameCount = 0;
        timeScale = 1;
        timeD = realtimeD = 0;
    }
    static void Advance(double realDt) {
        float u =
            static_cast<float>(realDt) < maximumDeltaTime ? static_cast<float>(realDt) : maximumDeltaTime;
        if (u < 0) u = 0;
        unscaledDeltaTime = u;
        deltaTime = u * (timeScale > 0 ? timeScale : 0);
        timeD += deltaTime;
        realtimeD += realDt;
        time = static_cast<float>(timeD);
        unscaledTime += u;
        realtimeSinceStartup = static_cast<float>(realtimeD);
        ++frameCount;
    }
};

}  // namespace engine
