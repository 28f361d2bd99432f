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

#ifdef _WIN32
// For a console read that CTRL-C or CTRL-BREAK ended (ReadConsoleW with nothing read, or ERROR_OPERATION_ABORTED):
// the console hands the event to the control handlers on a thread of their own, if at all (wine's console on a raw
// terminal hands it to none). While an InterruptHandler lives its action takes the event and this returns, for the
// read to go on; otherwise the process ends here as the event ends it (STATUS_CONTROL_C_EXIT), so that nothing takes
// the input cut off for the whole of it.
void onInterruptedConsoleRead();
#endif

}  // namespace base::sys
