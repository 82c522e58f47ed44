#pragma once
// Timed routines as C++20 coroutines owned by their Behaviour.
// StartCoroutine runs a routine synchronously up to its first suspension; its parameters must be
// taken by value. A wait never ends in the frame it began.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace engine {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;             // time at which a seconds wait ends
    std::function<bool()> pred;   // WaitUntil
    std::uint64_t routineId = 0;  // waiting for another routine to end
};

class Routine {
  public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }  // StartCoroutine runs it at once
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

  private:
    Handle h_;
};

// Returned by StartCoroutine; awaitable from another routine ("wait for it to end").
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitState{WaitKind::Routine, 0, nullptr, id};
    }
    void await_resume() const noexcept {}
};

namespace detail {
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitState{WaitKind::GameSeconds, detail::GameTimeNow() + seconds, nullptr, 0};
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitState{WaitKind::RealSeconds, detail::RealTimeNow() + seconds, nullptr, 0};
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitState{WaitKind::NextFrame, 0, nullptr, 0};
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::Handle h) const { h.promise().wait = WaitState{WaitKind::Until, 0, pred, 0}; }
    void await_resume() const noexcept {}
};

}  // namespace engine
