#pragma once

#include <functional>
#include <memory>

namespace base::sys {

// While it lives, the first interrupt of the process (SIGINT or SIGTERM; CTRL-C, CTRL-BREAK or close on Windows)
// calls `action` once, from a thread of its own, instead of ending the process; a further interrupt ends the process
// as usual. One handler at a time; the destructor restores the usual handling and waits for a running action.
class InterruptHandler {
public:
    explicit InterruptHandler(std::function<void()> action);
    ~InterruptHandler();

    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

    // Whether the action has been called.
    bool interrupted() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace base::sys
