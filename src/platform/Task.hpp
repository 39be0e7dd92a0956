#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

// What a suspended task is waiting for.
struct TaskWait {
    enum class Kind { None, Seconds, EndOfFrame };
    Kind kind = Kind::None;
    float seconds = 0;
};

// A resumable task (a C++20 coroutine) run by the engine on a component's object. It is built
// suspended; Component::StartTask runs its first step at once, inside the starting call, and the
// engine resumes it after each wait until it returns or its object is deactivated or destroyed.
class Task {
public:
    struct promise_type {
        TaskWait wait;
        std::exception_ptr error;

        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }

private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// co_await WaitForSeconds{2}: resumes on the first frame at least that much game time later,
// after the frame's per-frame hooks.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().wait = {TaskWait::Kind::Seconds, seconds};
    }
    void await_resume() const noexcept {}
};

// co_await WaitForEndOfFrame{}: resumes at the end of the current frame, after every hook.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().wait = {TaskWait::Kind::EndOfFrame, 0};
    }
    void await_resume() const noexcept {}
};

} // namespace platform
