#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "account/oauth2/TokenRecords.h"
#include "base/runtime/Clock.h"
#include "base/runtime/Scheduler.h"

namespace ostrel::account {

// A token answer that has expired and could not be refreshed.
class ExpiredResponseException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name of the refresh thread (the literal text; the system shows its first 15 characters).
inline constexpr const char* REFRESH_THREAD_NAME = "ostrel-auth-refresh-%s";

// The one-thread scheduler of a refreshing token provider, timed by `clock`.
std::shared_ptr<base::runtime::Scheduler> getScheduledExecutorServiceSize1(
    std::shared_ptr<base::runtime::Clock> clock = base::runtime::Clock::system());

// Holds the current answer and replaces it on its scheduler shortly before it expires.
class RefreshableResponseProvider : public std::enable_shared_from_this<RefreshableResponseProvider> {
public:
    using ResponseRefresher =
        std::function<std::shared_ptr<const ExpiringResponse>(const std::shared_ptr<const ExpiringResponse>&)>;

    // Validates the arguments, stores them and schedules the first refresh. Expiry is judged by the clock's calendar
    // time, the time base of the answers' start times.
    static std::shared_ptr<RefreshableResponseProvider> create(std::shared_ptr<base::runtime::Clock> clock,
                                                               std::shared_ptr<const ExpiringResponse> initialResponse,
                                                               ResponseRefresher refresher,
                                                               std::shared_ptr<base::runtime::Scheduler> scheduler);
    ~RefreshableResponseProvider();

    // The current answer. An answer past its expiry is never handed out: it is refreshed on the caller's thread first,
    // and a failure of that refresh is raised (ExpiredResponseException with the cause nested).
    std::shared_ptr<const ExpiringResponse> getUnexpiredResponse();
    void shutdown();
    bool isStarted() const { return started_.load(); }

    std::int64_t nextRefreshInterval() const;
    static std::int64_t nextRefreshInterval(const ExpiringResponse& response);

    RefreshableResponseProvider(std::shared_ptr<base::runtime::Clock> clock,
                                std::shared_ptr<const ExpiringResponse> initialResponse, ResponseRefresher refresher,
                                std::shared_ptr<base::runtime::Scheduler> scheduler);

private:
    void scheduleTokenRefresh(std::int64_t delayMillis);
    void refreshToken();
    bool expired(const ExpiringResponse& response) const;
    std::int64_t nowMillis() const;

    std::shared_ptr<base::runtime::Clock> clock_;
    std::atomic<std::shared_ptr<const ExpiringResponse>> refreshResponse_;
    ResponseRefresher refreshResponseFunction_;
    std::shared_ptr<base::runtime::Scheduler> scheduledExecutorService_;
    std::atomic<bool> started_{false};
    std::mutex refreshMutex_;
};

}  // namespace ostrel::account
