/*
 * Turns the first interrupt of the process into one call of an action on a separate thread. The
 * constructor publishes its state in a global pointer, which the system's callback reads to find
 * the action. On Windows the callback's own thread runs the action; on POSIX the signal handler
 * only posts a semaphore, and a watcher thread started beforehand does the rest. The destructor
 * withdraws the pointer and waits for an action under way before the state goes.
 */
#include "base/sys/Interrupt.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <semaphore.h>
#include <signal.h>
#endif

namespace base::sys {

struct InterruptHandler::State {
    std::function<void()> action;
    std::atomic<bool> interrupted{false};
    std::atomic<bool> ending{false};
    std::thread watcher;
#ifdef _WIN32
    std::mutex running;  // held while the action runs
#else
    sem_t wake{};
    struct sigaction previousInt {};
    struct sigaction previousTerm {};
#endif
};

namespace {

// Guards the current pointer among constructors, destructors and console events. The POSIX signal
// handler reads the pointer without it, as locking a mutex is not async-signal-safe.
std::mutex installed;
InterruptHandler::State* current = nullptr;  // the one installed handler, read by the signal handler

#ifdef _WIN32
// Called on a thread of its own for each console event. FALSE passes the event on to the usual handling, which
// ends the process.
BOOL WINAPI onConsoleEvent(DWORD) {
    std::unique_lock lock(installed);
    auto* state = current;
    if (state == nullptr || state->interrupted.exchange(true)) return FALSE;
    // Taken before the other lock is released, so a destructor cannot slip in between and free the
    // state while the action is about to run.
    const std::lock_guard running(state->running);
    lock.unlock();
    state->action();
    return TRUE;
}
#else
void onSignal(int signal) {
    auto* state = current;
    // The exchange lets one signal through. A second one arriving before the defaults are set
    // below gets the default action: the raised signal is blocked while its handler runs and takes
    // effect on return.
    if (state == nullptr || state->interrupted.exchange(true)) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    sem_post(&state->wake);  // async-signal-safe
}
#endif

}  // namespace

InterruptHandler::InterruptHandler(std::function<void()> action) : state_(std::make_shared<State>()) {
    state_->action = std::move(action);
    std::lock_guard lock(installed);
    if (current != nullptr) throw std::logic_error("An interrupt handler is installed already");
#ifdef _WIN32
    current = state_.get();
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    sem_init(&state_->wake, 0, 0);
    auto* state = state_.get();
    state_->watcher = std::thread([state] {
        // sem_wait also returns with an error when a signal interrupts it, so it is repeated until
        // a post is really taken.
        while (sem_wait(&state->wake) != 0) {
        }
        // The destructor posts the same semaphore, so a wake-up alone does not mean an interrupt.
        if (!state->ending.load() && state->interrupted.load()) state->action();
    });
    // Set before the handlers are installed, so that the first signal already finds the state.
    current = state;
    struct sigaction handler {};
    handler.sa_handler = onSignal;
    sigemptyset(&handler.sa_mask);
    sigaction(SIGINT, &handler, &state_->previousInt);
    sigaction(SIGTERM, &handler, &state_->previousTerm);
#endif
}

InterruptHandler::~InterruptHandler() {
#ifdef _WIN32
    {
        const std::lock_guard lock(installed);
        SetConsoleCtrlHandler(onConsoleEvent, FALSE);
        current = nullptr;
    }
    // The event thread holds this mutex throughout the action, so locking it waits for the end.
    // The lock above is released first.
    const std::lock_guard waitForAction(state_->running);
#else
    std::lock_guard lock(installed);
    // After an interrupt both signals keep the default action that onSignal gave them.
    if (!state_->interrupted.load()) {
        sigaction(SIGINT, &state_->previousInt, nullptr);
        sigaction(SIGTERM, &state_->previousTerm, nullptr);
    }
    current = nullptr;
    // With an interrupt taken, ending stays false and the watcher still runs the action, which the
    // join waits for. Otherwise the post merely lets the watcher finish.
    state_->ending.store(!state_->interrupted.load());
    sem_post(&state_->wake);
    if (state_->watcher.joinable()) state_->watcher.join();
    sem_destroy(&state_->wake);
#endif
}

// The flag is set before the action starts, so this can be true while the action has yet to begin
// or is still running.
bool InterruptHandler::interrupted() const {
    return state_->interrupted.load();
}

#ifdef _WIN32
// The lock is not held during an action, so this returns without waiting for one.
void onInterruptedConsoleRead() {
    {
        const std::lock_guard lock(installed);
        if (current != nullptr) return;
    }
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}
#endif

}  // namespace base::sys
