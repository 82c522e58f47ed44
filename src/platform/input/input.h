#pragma once
// Pointer and key state as the game reads it. One pointer serves mouse, touch and the script runner:
// the app queues events, and the input phase of the next frame applies them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

enum class KeyCode {
    None,
    Backspace,
    Return,
    Escape,  // also the platform's back key
    Space,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    F11,
    Count
};

// "escape" (or "esc", "back"), "a".."z", "0".."9" (or "alpha0".."alpha9"), "space", "return" (or "enter"),
// "backspace", "up"/"down"/"left"/"right" (or "uparrow", ...), "f11"; any case. Unknown: KeyCode::None.
KeyCode KeyCodeFromName(std::string_view name);
// The canonical name ("escape", "a", "0", "up", ...); "" for None.
std::string KeyCodeName(KeyCode k);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // moved this frame
    TouchPhase phase = TouchPhase::Stationary;
    int tapCount = 1;
};

// Screen pixels, origin bottom-left, y up.
struct PointerEvent {
    enum class Type { Press, Move, Release };
    Type type = Type::Move;
    Vector2 position;
};

class Input {
  public:
    // The pointer's last position in screen pixels (z = 0).
    static inline Vector3 mousePosition;
    // 1 while the pointer is down and in the frame it is released, else 0.
    static inline int touchCount = 0;

    // Fed by the app; applied at the start of the next frame, in order.
    static void QueuePointer(PointerEvent e);
    static void QueueKey(KeyCode key, bool down);
    // False (and nothing queued) for a name KeyCodeFromName does not know.
    static bool QueueKey(std::string_view name, bool down);

    // Only button 0 exists; the others always read false.
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButton(int button);      // held now
    static bool GetMouseButtonUp(int button);    // released this frame
    // The one touch that mirrors the pointer; throws std::out_of_range unless index < touchCount.
    static Touch GetTouch(int index);

    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool GetKeyDown(std::string_view name) { return GetKeyDown(KeyCodeFromName(name)); }
    static bool GetKey(std::string_view name) { return GetKey(KeyCodeFromName(name)); }
    static bool GetKeyUp(std::string_view name) { return GetKeyUp(KeyCodeFromName(name)); }

    // Forgets every queued event and all pointer and key state.
    static void Reset();

    // An event waiting for the next input phase.
    struct Queued {
        bool isKey = false;
        PointerEvent pointer;
        KeyCode key = KeyCode::None;
        bool down = false;
    };

  private:
    friend class InputSystem;
    // The input phase: clear this frame's edges, then take the events to apply one by one.
    static void BeginFrame();
    static std::vector<Queued> TakeQueue();
    // Applies one event and says what it did: a press while down or a release while up only moves.
    static PointerEvent::Type ApplyPointer(const PointerEvent& e);
    static void ApplyKey(KeyCode k, bool down);
    static void EndFrame();
};

}  // namespace engine
