#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"

namespace ostrel::platform::data::local::common::db {

// Runs database actions blocking, repeating the whole action while the engine profile calls its failure
// retriable, up to the profile's lock deadline; maps the final failure through the profile.
class ProfileRunner {
public:
    ProfileRunner(std::shared_ptr<const engine::ProfileConfig> profileConfig, DatabaseHandle& db)
        : profileConfig_(std::move(profileConfig)), db_(db), profile_(profileConfig_->profile()) {}

    const engine::SqlDialect& profile() const { return profile_; }

    // An action on a file that has waited this long for a lock another process (or connection) holds is told to
    // the notice set here, once for each notice set (nothing is told without one).
    static constexpr std::chrono::milliseconds LOCK_WAIT_NOTICE_AFTER{3000};
    // The notice, given the database file; an empty one removes it.
    static void setLockWaitNotice(std::function<void(const std::string& file)> notice);

    using Predicate = std::function<bool(const std::exception_ptr&, int)>;

    // What the work of an action records for the action's end (afterAction), whichever thread runs the work: the
    // caller's own, or the leader of the group commit it joins. A runner that keeps such notes gives each outermost
    // action its own (`actionNotes`); the actions that its work runs record into them too.
    class ActionNotes {
    public:
        virtual ~ActionNotes() = default;
        // Before each attempt of the work: an attempt that failed left nothing.
        virtual void clear() = 0;
    };
    // The notes of the action whose work this thread runs now, if any.
    static ActionNotes* workNotes();

    template <class T>
    T run(const Action<T>& action) const {
        return finished(action, false);
    }

    // Runs a write action as `run` does, in one transaction that concurrent writes of the database share, with one
    // commit (DatabaseHandle::withWriteConnection); returns once that commit has returned.
    template <class T>
    T write(const Action<T>& action) const {
        return finished(action, true);
    }

    template <class T>
    T retry(int attempt, const Predicate& predicate, const std::function<T()>& body) const {
        for (;; ++attempt) {
            std::exception_ptr failure;
            try {
                return body();
            } catch (...) {
                failure = std::current_exception();
            }
            if (predicate(failure, attempt)) continue;
            if (auto mapped = profileConfig_->exceptions(failure)) std::rethrow_exception(*mapped);
            std::rethrow_exception(failure);
        }
    }

    // An action that fails with a plain failure carrying exactly `message`.
    template <class T = void>
    static Action<T> failed(std::string message) {
        return [message = std::move(message)](Connection&) -> T { throw std::runtime_error(message); };
    }

protected:
    virtual ~ProfileRunner() = default;
    const engine::ProfileConfig& profileConfig() const { return *profileConfig_; }
    // Runs after each action that succeeded (`wrote`: a write), on its thread, once it ended, with the notes of its
    // work (none for an action that another's work ran).
    virtual void afterAction(bool /*wrote*/, ActionNotes* /*notes*/) const {}
    // The notes for an outermost action of the calling thread, cleared (none by default).
    virtual ActionNotes* actionNotes() const { return nullptr; }

private:
    // Makes `notes` this thread's work notes while the work runs (nothing without notes: an inner action's work
    // records into the outer one's).
    class NotedWork {
    public:
        explicit NotedWork(ActionNotes* notes);
        ~NotedWork();
        NotedWork(const NotedWork&) = delete;
        NotedWork& operator=(const NotedWork&) = delete;

    private:
        ActionNotes* notes_;
        ActionNotes* previous_;
    };

    template <class T>
    T finished(const Action<T>& action, bool grouped) const {
        ActionNotes* notes = workNotes() == nullptr ? actionNotes() : nullptr;
        if constexpr (std::is_void_v<T>) {
            perform(action, grouped, notes);
            afterAction(grouped, notes);
        } else {
            T result = perform(action, grouped, notes);
            afterAction(grouped, notes);
            return result;
        }
    }

    template <class T>
    T perform(const Action<T>& action, bool grouped, ActionNotes* notes) const {
        const auto& settings = profileConfig_->settings();
        // A wait for a file descriptor is no wait for a lock: the action's start (of its lock wait notice) moves on
        // by each, and its deadline by the first, so that work under way (a body read piece by piece) that waited
        // long for one still waits out the locks it meets. Later waits (each attempt after a lock may wait up to
        // filesWait again) count against the deadline, so that the whole action stays bounded.
        struct Bounds {
            std::chrono::steady_clock::time_point started;
            std::chrono::steady_clock::time_point deadline;
            std::chrono::steady_clock::time_point waitBegan;
            bool forgiven = false;  // the first wait moved the deadline
        } bounds;
        bounds.started = settings.currentTime();
        bounds.deadline = bounds.started + settings.lockDeadline;
        // Two references: the notice is held without an allocation.
        const DatabaseHandle::FilesWaitNotice filesWaited = [&settings, &bounds](bool begins) {
            const auto now = settings.currentTime();
            if (begins) {
                bounds.waitBegan = now;
                return;
            }
            bounds.started += now - bounds.waitBegan;
            if (!std::exchange(bounds.forgiven, true)) bounds.deadline += now - bounds.waitBegan;
        };
        auto body = [&]() -> T {
            const auto remaining =
                std::chrono::duration_cast<std::chrono::milliseconds>(bounds.deadline - settings.currentTime());
            const auto busyTimeout = std::max(std::chrono::milliseconds(0), std::min(settings.busyTimeout, remaining));
            const auto on = [&](const std::function<void(Connection&)>& work) {
                if (grouped) {
                    db_.withWriteConnection(work, busyTimeout, filesWaited);
                } else {
                    db_.withConnection(work, busyTimeout, filesWaited);
                }
            };
            if constexpr (std::is_void_v<T>) {
                on([&](Connection& connection) {
                    const NotedWork noted(notes);
                    action(connection);
                });
            } else {
                std::optional<T> result;
                on([&](Connection& connection) {
                    const NotedWork noted(notes);
                    result.emplace(action(connection));
                });
                return std::move(*result);
            }
        };
        return retry<T>(
            1,
            [&](const std::exception_ptr& failure, int attempt) {
                if (!profileConfig_->onError(attempt, failure)) return false;
                const auto now = settings.currentTime();
                if (now >= bounds.deadline) giveUp(failure, attempt);
                if (now - bounds.started >= LOCK_WAIT_NOTICE_AFTER) noticeLockWait();
                return true;
            },
            body);
    }

    [[noreturn]] void giveUp(const std::exception_ptr& failure, int attempts) const;
    void noticeLockWait() const;

    std::shared_ptr<const engine::ProfileConfig> profileConfig_;
    DatabaseHandle& db_;
    const engine::SqlDialect& profile_;
};

}  // namespace ostrel::platform::data::local::common::db
