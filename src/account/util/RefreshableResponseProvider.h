#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "account/oauth2/TokenRecords.h"
#include "account/util/Clock.h"

namespace ostrel::account {

// A token answer that has expired and could not be refreshed.
class ExpiredResponseException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Holds the current answer and replaces it on its scheduler shortly before it expires.
class RefreshableResponseProvider : public std::enable_shared_from_this<RefreshableResponseProvider> {
public:
    using ResponseRefresher =
        std::function<std::shared_ptr<const ExpiringResponse>(const std::shared_ptr<const ExpiringResponse>&)>;

    using WallTime = std::function<std::int64_t()>;

    // Validates the arguments, stores them and schedules the first refresh. Expiry is judged by the system
    // wall-clock time (the time base of the answers' start times) unless a wall time is given.
    static std::shared_ptr<RefreshableResponseProvider> create(std::shared_ptr<Clock> clock,
                                                               std::shared_ptr<const ExpiringResponse> initialResponse,
                                                               ResponseRefresher refresher,
                                                               std::shared_ptr<Scheduler> scheduler,
                                                               WallTime wallTime = nullptr);
    ~RefreshableResponseProvider();

    // The current answer. An answer past its expiry is never handed out: it is refreshed on the caller's thread first,
    // and a failure of that refresh is raised (ExpiredResponseException with the cause nested).
    std::shared_ptr<const ExpiringResponse> getUnexpiredResponse();
    void shutdown();
    bool isStarted() const { return started_.load(); }

    std::int64_t nextRefreshInterval() const;
    static std::int64_t nextRefreshInterval(const ExpiringResponse& response);

    RefreshableResponseProvider(std::shared_ptr<Clock> clock, std::shared_ptr<const ExpiringResponse> initialResponse,
                                ResponseRefresher refresher, std::shared_ptr<Scheduler> scheduler);

private:
    void scheduleTokenRefresh(std::int64_t delayMillis);
    void refreshToken();
    bool expired(const ExpiringResponse& response) const;

    std::shared_ptr<Clock> clock_;
    std::atomic<std::shared_ptr<const ExpiringResponse>> refreshResponse_;
    ResponseRefresher refreshResponseFunction_;
    std::shared_ptr<Scheduler> scheduledExecutorService_;
    std::atomic<bool> started_{false};
    std::mutex refreshMutex_;
    WallTime wallTime_;
};

}  // namespace ostrel::account
