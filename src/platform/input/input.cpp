/*
 * Turns queued pointer and key events into the per-frame state that the Input getters read. One
 * shared State holds the queue, the held flags and the edge flags, while mousePosition and
 * touchCount sit beside it as public statics. A frame runs BeginFrame, TakeQueue, ApplyPointer or
 * ApplyKey for each event, then EndFrame; edges set before BeginFrame would be wiped by it.
 */
#include "platform/input/input.h"

#include <array>
#include <cctype>
#include <stdexcept>

namespace engine {

namespace {
// Slot 0 belongs to None, so a key's enum value is its index with no offset.
constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);

struct State {
    std::vector<Input::Queued> queue;
    std::array<bool, kKeys> held{}, down{}, up{};
    bool pointerHeld = false, pressed = false, released = false, moved = false;
    Vector2 delta;
};

State& S() {
    // Built on the first call, so code that runs during static initialisation can queue events
    // too.
    static State s;
    return s;
}

std::size_t Index(KeyCode k) {
    return static_cast<std::size_t>(k);
}
// Guards the arrays: Index does no range check, so the getters and QueueKey test the key here
// first.
bool ValidKey(KeyCode k) {
    return k > KeyCode::None && k < KeyCode::Count;
}

std::string Lower(std::string_view s) {
    std::string r(s);
    // The unsigned char cast matters: tolower is undefined for negative values, which plain char
    // can give for non-ASCII bytes.
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

struct NamedKey {
    const char* name;
    KeyCode key;
};
// Canonical names first: KeyCodeName uses the first entry of a key.
constexpr NamedKey kNamed[] = {
    {"escape", KeyCode::Escape},         {"esc", KeyCode::Escape},
    {"back", KeyCode::Escape},           {"space", KeyCode::Space},
    {"return", KeyCode::Return},         {"enter", KeyCode::Return},
    {"backspace", KeyCode::Backspace},   {"up", KeyCode::UpArrow},
    {"uparrow", KeyCode::UpArrow},       {"down", KeyCode::DownArrow},
    {"downarrow", KeyCode::DownArrow},   {"left", KeyCode::LeftArrow},
    {"leftarrow", KeyCode::LeftArrow},   {"right", KeyCode::RightArrow},
    {"rightarrow", KeyCode::RightArrow}, {"f11", KeyCode::F11},
};
}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    std::string n = Lower(name);
    // Relies on A..Z and Alpha0..Alpha9 being consecutive in KeyCode. "C" becomes 'c', and A + 2
    // is KeyCode::C; "alpha7" has '7' at index 5 and gives Alpha0 + 7.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
    if (n.size() == 6 && n.starts_with("alpha") && n[5] >= '0' && n[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[5] - '0'));
    for (const NamedKey& k : kNamed)
        if (n == k.name) return k.key;
    return KeyCode::None;
}

std::string KeyCodeName(KeyCode k) {
    if (k >= KeyCode::A && k <= KeyCode::Z)
        return std::string(1, static_cast<char>('a' + (static_cast<int>(k) - static_cast<int>(KeyCode::A))));
    if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9)
        return std::string(
            1, static_cast<char>('0' + (static_cast<int>(k) - static_cast<int>(KeyCode::Alpha0))));
    // Letters and digits have returned by now. Escape has three entries and the first match wins,
    // giving "escape"; None matches no entry and falls through to the empty string.
    for (const NamedKey& n : kNamed)
        if (n.key == k) return n.name;
    return {};
}

void Input::QueuePointer(PointerEvent e) {
    Queued q;
    q.pointer = e;
    S().queue.push_back(q);
}

void Input::QueueKey(KeyCode key, bool down) {
    // ApplyKey indexes the key arrays unchecked, so None and out-of-range values must be dropped
    // before they are queued.
    if (!ValidKey(key)) return;
    Queued q;
    q.isKey = true;
    q.key = key;
    q.down = down;
    S().queue.push_back(q);
}

bool Input::QueueKey(std::string_view name, bool down) {
    KeyCode k = KeyCodeFromName(name);
    if (k == KeyCode::None) return false;
    QueueKey(k, down);
    return true;
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && S().pressed;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && S().pointerHeld;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && S().released;
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount)
        throw std::out_of_range("Input.GetTouch(" + std::to_string(index) + "): there are " +
                                std::to_string(touchCount) + " touches");
    const State& s = S();
    Touch t;
    t.position = {mousePosition.x, mousePosition.y};
    t.deltaPosition = s.delta;
    // Released is tested first, so a tap pressed and released within one frame reads as Ended, not
    // Began.
    if (s.released)
        t.phase = TouchPhase::Ended;
    else if (s.pressed)
        t.phase = TouchPhase::Began;
    else if (s.moved)
        t.phase = TouchPhase::Moved;
    else
        t.phase = TouchPhase::Stationary;
    return t;
}

bool Input::GetKeyDown(KeyCode k) {
    return ValidKey(k) && S().down[Index(k)];
}
bool Input::GetKey(KeyCode k) {
    return ValidKey(k) && S().held[Index(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return ValidKey(k) && S().up[Index(k)];
}

void Input::Reset() {
    // Replacing the whole State drops the queue and the held flags without raising any up edge.
    // The two public statics live outside it and need their own reset.
    S() = State{};
    mousePosition = {};
    touchCount = 0;
}

void Input::BeginFrame() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.pressed = s.released = s.moved = false;
    s.delta = {};
    // A provisional count for code that runs while events are applied; EndFrame sets the final
    // one.
    touchCount = s.pointerHeld ? 1 : 0;
}

std::vector<Input::Queued> Input::TakeQueue() {
    std::vector<Queued> q;
    // Swapping leaves an empty queue behind, so an event queued while this batch is being applied
    // waits for the next call and cannot disturb the loop over the batch.
    q.swap(S().queue);
    return q;
}

// Position and delta are updated for every event, even one whose press or release has no effect.
// Deltas add up over the frame: moves from x = 10 to 14 and then to 13 leave delta.x at 3.
PointerEvent::Type Input::ApplyPointer(const PointerEvent& e) {
    State& s = S();
    Vector2 last{mousePosition.x, mousePosition.y};
    PointerEvent::Type effect = PointerEvent::Type::Move;
    if (e.type == PointerEvent::Type::Press && !s.pointerHeld) {
        s.pointerHeld = s.pressed = true;
        // With the pointer last at (10, 10), a press at (50, 50) adds no delta; a following move
        // to (53, 50) adds (3, 0) rather than (43, 40).
        last = e.position;  // a touch starts where it lands
        effect = PointerEvent::Type::Press;
    } else if (e.type == PointerEvent::Type::Release && s.pointerHeld) {
        s.pointerHeld = false;
        s.released = true;
        effect = PointerEvent::Type::Release;
    }
    if (effect == PointerEvent::Type::Move && s.pointerHeld && !(e.position == last)) s.moved = true;
    s.delta += e.position - last;
    mousePosition = {e.position.x, e.position.y, 0};
    return effect;
}

void Input::ApplyKey(KeyCode k, bool down) {
    State& s = S();
    std::size_t i = Index(k);
    // A repeated down for a held key raises no new edge. Down and up in the same frame leave both
    // edges set and held false, so a quick tap is still seen.
    if (down && !s.held[i]) s.held[i] = s.down[i] = true;
    if (!down && s.held[i]) {
        s.held[i] = false;
        s.up[i] = true;
    }
}

void Input::EndFrame() {
    const State& s = S();
    // Counting released keeps the touch readable for the frame in which its phase is Ended.
    touchCount = (s.pointerHeld || s.released) ? 1 : 0;
}

}  // namespace engine
