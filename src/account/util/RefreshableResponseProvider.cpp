/*
 * Keeps a token answer fresh by two routes that share one refresh function and one mutex. In the
 * background, each refresh run schedules its successor, after a long interval on success and a
 * short one on failure. On demand, a caller who finds the answer expired refreshes it directly.
 * The answer is swapped atomically, so readers of an unexpired one take no lock.
 */
#include "account/util/RefreshableResponseProvider.h"

#include <algorithm>
#include <chrono>

#include "account/util/SettableSystemClock.h"
#include "base/log/Log.h"

namespace ostrel::account {

namespace {
const base::log::Logger& logger() {
    static const base::log::Logger instance = base::log::getLogger("RefreshableResponseProvider");
    return instance;
}
}  // namespace

std::shared_ptr<base::runtime::Scheduler> getScheduledExecutorServiceSize1(
    std::shared_ptr<base::runtime::Clock> clock) {
    return std::make_shared<base::runtime::Scheduler>(clock ? std::move(clock) : base::runtime::Clock::system(),
                                                      REFRESH_THREAD_NAME);
}

// Checks come before any move, because the later ones read the arguments. Nothing is scheduled
// here: started_ stays false until create sets it.
RefreshableResponseProvider::RefreshableResponseProvider(std::shared_ptr<base::runtime::Clock> clock,
                                                         std::shared_ptr<const ExpiringResponse> initialResponse,
                                                         ResponseRefresher refresher,
                                                         std::shared_ptr<base::runtime::Scheduler> scheduler) {
    if (!clock) throw NullValueException("clock cannot be null");
    if (!initialResponse) throw NullValueException("initialResponse cannot be null");
    if (!refresher) throw NullValueException("refreshResponseFunction cannot be null");
    if (!scheduler) throw NullValueException("scheduledExecutorService cannot be null");
    if (!initialResponse->getExpiresIn()) throw NullValueException("initialResponse.getExpiresIn() cannot be null");
    if (!initialResponse->getStartTimeMilliseconds()) {
        throw NullValueException("initialResponse.getStartTimeMilliseconds() cannot be null");
    }
    clock_ = std::move(clock);
    refreshResponse_.store(std::move(initialResponse));
    refreshResponseFunction_ = std::move(refresher);
    scheduledExecutorService_ = std::move(scheduler);
}

std::shared_ptr<RefreshableResponseProvider> RefreshableResponseProvider::create(
    std::shared_ptr<base::runtime::Clock> clock, std::shared_ptr<const ExpiringResponse> initialResponse,
    ResponseRefresher refresher, std::shared_ptr<base::runtime::Scheduler> scheduler) {
    auto provider = std::make_shared<RefreshableResponseProvider>(std::move(clock), std::move(initialResponse),
                                                                  std::move(refresher), std::move(scheduler));
    // Must be set before scheduling, which otherwise returns at once. Both steps wait until the
    // shared_ptr exists, since weak_from_this is empty during construction and the task could
    // never lock it.
    provider->started_ = true;
    provider->scheduleTokenRefresh(provider->nextRefreshInterval());
    return provider;
}

RefreshableResponseProvider::~RefreshableResponseProvider() {
    if (started_) {
        started_ = false;
        if (scheduledExecutorService_) scheduledExecutorService_->shutdown();
    }
}

std::int64_t RefreshableResponseProvider::nowMillis() const {
    return toMillis(clock_->wallNow());
}

std::int64_t RefreshableResponseProvider::nextRefreshInterval(const ExpiringResponse& response) {
    std::int64_t e = response.getExpiresIn().value_or(0);
    // Refreshes 60 seconds before expiry, but not sooner than 30 seconds from now. A lifetime of
    // 3600 gives 3540 seconds, or 3540000 ms; a lifetime of 70 would give 10 and is raised to
    // 30000 ms, as is a missing one, read as 0.
    return std::max<std::int64_t>(e - 60, 30) * 1000;
}

std::int64_t RefreshableResponseProvider::nextRefreshInterval() const {
    return nextRefreshInterval(*refreshResponse_.load());
}

void RefreshableResponseProvider::scheduleTokenRefresh(std::int64_t delayMillis) {
    if (!started_) {
        logger()->info("Refresh token thread shutdown, not scheduling");
        return;
    }
    logger()->info("Scheduling next token refresh in {} milliseconds", delayMillis);
    // A weak reference keeps a waiting task from holding the provider alive; once the provider is
    // gone, the task does nothing.
    std::weak_ptr<RefreshableResponseProvider> self = weak_from_this();
    try {
        scheduledExecutorService_->scheduleOnce(std::chrono::milliseconds(std::max<std::int64_t>(delayMillis, 0)),
                                                [self] {
                                                    if (auto provider = self.lock()) provider->refreshToken();
                                                });
    } catch (const std::exception& e) {
        // A scheduler that refuses the task ends the background chain here, with a log line
        // instead of an exception; on-demand refreshes still work.
        logger()->info("Refresh token thread shutdown, not scheduling: {}", e.what());
    }
}

void RefreshableResponseProvider::refreshToken() {
    auto current = refreshResponse_.load();
    std::int64_t seconds = (nowMillis() - current->getStartTimeMilliseconds().value_or(0)) / 1000;
    logger()->info("Refreshing OSTREL auth token (last successful response {} seconds)", seconds);
    try {
        std::lock_guard lock(refreshMutex_);
        auto next = refreshResponseFunction_(current);
        if (!next) throw NullValueException("refreshed response cannot be null");
        // Stored only after the null check, so a failed refresh leaves the previous answer in
        // place.
        refreshResponse_.store(next);
        scheduleTokenRefresh(nextRefreshInterval(*next));
    } catch (const std::exception& e) {
        logger()->warn("Failed to refresh OSTREL token {}", textOf(e));
        // The regular interval is at least 30000 ms, so the retry comes after 5000 ms. It is
        // repeated at that pace until a refresh succeeds or the provider is shut down.
        scheduleTokenRefresh(std::min<std::int64_t>(nextRefreshInterval(), 5000));
    }
}

bool RefreshableResponseProvider::expired(const ExpiringResponse& response) const {
    auto start = response.getStartTimeMilliseconds();
    auto lifetime = response.getExpiresIn();
    // Without a start time or lifetime expiry cannot be computed, and the answer counts as still
    // valid.
    if (!start || !lifetime) return false;
    // The start is in milliseconds and the lifetime in seconds: a start of 1000000 with a lifetime
    // of 60 is expired from 1060000 on, that instant included.
    return nowMillis() >= *start + *lifetime * 1000;
}

std::shared_ptr<const ExpiringResponse> RefreshableResponseProvider::getUnexpiredResponse() {
    auto current = refreshResponse_.load();
    if (!expired(*current)) return current;
    // Callers that find the answer expired queue here, and the second check lets those behind a
    // successful refresh use its result instead of refreshing again.
    std::lock_guard lock(refreshMutex_);
    current = refreshResponse_.load();
    if (!expired(*current)) return current;  // refreshed meanwhile
    try {
        auto next = refreshResponseFunction_(current);
        if (!next) throw NullValueException("refreshed response cannot be null");
        // The background schedule is left as it was; its next run still happens at the time
        // already set.
        refreshResponse_.store(next);
        return next;
    } catch (const std::exception& e) {
        // Has to be called inside the handler, because it nests the exception currently being
        // handled.
        std::throw_with_nested(
            ExpiredResponseException("The token has expired and could not be refreshed: " + textOf(e)));
    }
}

// Stops only the background refreshes: getUnexpiredResponse does not look at started_ and can
// still refresh. Repeated calls return at once, and the flag is cleared even if the scheduler
// throws.
void RefreshableResponseProvider::shutdown() {
    if (!started_) return;
    logger()->info("Shutting down refresh token thread");
    try {
        scheduledExecutorService_->shutdown();
    } catch (...) {
    }
    started_ = false;
}

}  // namespace ostrel::account
