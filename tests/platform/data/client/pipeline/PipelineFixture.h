#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SafeLogCapture.h"
#include "base/config/Config.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/http/RequestExecutor.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/service/lookup/DefaultEndpointLocator.h"
#include "platform/data/client/service/lookup/DiscoveryService.h"
#include "support/FakePlatform.h"
#include "support/Polling.h"

namespace ostrel::platform::data::client::testing {

// A configurable record: every field a test may need.
struct TestRest final : RestEndpoint {
    std::string p = "/things";
    QueryMap q;
    std::string m = "GET";
    std::vector<HttpHeader> h;
    std::set<int> acceptable;
    bool streaming = false;
    bool strict = false;
    FiniteDuration perRequest = FiniteDuration(1, TimeUnit::Hours);
    FiniteDuration deadline = FiniteDuration(2, TimeUnit::Hours);
    FiniteDuration maxWait = FiniteDuration::seconds(10);
    const ApiType* api = &ApiType::QueryApiType;
    std::optional<HttpEntity> entity;

    const ApiType& apiType() const override { return *api; }
    std::string path() const override { return p; }
    QueryMap query() const override { return q; }
    std::string method() const override { return m; }
    std::vector<HttpHeader> headers() const override { return h; }
    std::set<int> acceptableNonSuccessStatusCodes() const override { return acceptable; }
    bool isStreamingRequest() const override { return streaming; }
    bool forceStrict() const override { return strict; }
    std::optional<HttpEntity> httpEntity() const override { return entity; }
    FiniteDuration perRequestTimeout(const RetryPolicyType&) const override { return perRequest; }
    FiniteDuration retriesDeadline(const RetryPolicyType&) const override { return deadline; }
    FiniteDuration maxWaitingTimeBetweenRetries(const RetryPolicyType&) const override { return maxWait; }
    std::string toString() const override { return "TestRest(" + m + "," + p + ")"; }
};

struct TestLink final : HyperMediaEndpoint {
    std::string link;
    const ApiType* api = &ApiType::QueryApiType;
    const ApiType& apiType() const override { return *api; }
    std::string uri() const override { return link; }
    std::string toString() const override { return "TestLink(" + link + ")"; }
};

// Adds a fixed bearer token; counts its calls. From call number `hangFrom` on, the token never arrives.
class TestSigner final : public HttpRequestSigner {
public:
    explicit TestSigner(std::string token = "secret-token", int hangFrom = 1 << 30)
        : token_(std::move(token)), hangFrom_(hangFrom) {}
    base::runtime::Future<HttpRequest> sign(const HttpRequest& request) const override {
        if (++calls >= hangFrom_) {
            auto p = std::make_shared<base::runtime::Promise<HttpRequest>>();
            std::lock_guard lock(mutex);
            pending.push_back(p);
            return p->future();
        }
        HttpRequest r = request;
        r.headers.add("Authorization", "Bearer " + token_);
        return base::runtime::Future<HttpRequest>::ready(r);
    }
    std::string toString() const override { return "TestSigner"; }
    mutable std::atomic<int> calls{0};
    mutable std::vector<std::shared_ptr<base::runtime::Promise<HttpRequest>>> pending;
    mutable std::mutex mutex;
    // Lets every held token request fail (call before the handler goes away).
    void failPending() const {
        std::lock_guard lock(mutex);
        for (auto& p : pending) p->fail(std::runtime_error("no token"));
    }

private:
    std::string token_;
    int hangFrom_;
};

inline base::config::Config executorSection(int maxConnections = 16, int maxOpen = 16, int maxRedirects = 5) {
    return base::config::Config::parseString(
               "request-executor { implementation = \"com.ostrel.platform.data.client.http.StdRequestExecutor\"\n"
               "max-redirects = " +
               std::to_string(maxRedirects) +
               "\nhost-connection-pool { max-connections = " + std::to_string(maxConnections) +
               ", max-open-requests = " + std::to_string(maxOpen) + " } }\nidle-timeout = 1h\n")
        .resolve();
}

// The fixture's manual clock as its runtime sees it, with the deadlines that the runtime's threads wait for kept in
// view (the scheduler's next timer: a retry's pause, a poll's interval, a request's time-out).
class TimerClock final : public base::runtime::Clock {
public:
    explicit TimerClock(std::shared_ptr<base::runtime::ManualClock> clock) : clock_(std::move(clock)) {}
    base::runtime::SteadyTime now() const override { return clock_->now(); }
    base::runtime::WallTime wallNow() const override { return clock_->wallNow(); }
    bool waitUntil(std::unique_lock<std::mutex>& lock, const std::shared_ptr<base::runtime::Waitable>& w,
                   base::runtime::SteadyTime deadline, const std::function<bool()>& pred) override {
        std::multiset<base::runtime::SteadyTime>::iterator entry;
        {
            std::lock_guard guard(mutex_);
            entry = deadlines_.insert(deadline);
        }
        const bool result = clock_->waitUntil(lock, w, deadline, pred);
        std::lock_guard guard(mutex_);
        deadlines_.erase(entry);
        return result;
    }
    // The earliest deadline waited for, if a thread waits.
    std::optional<base::runtime::SteadyTime> nextDeadline() const {
        std::lock_guard guard(mutex_);
        if (deadlines_.empty()) return std::nullopt;
        return *deadlines_.begin();
    }

private:
    std::shared_ptr<base::runtime::ManualClock> clock_;
    mutable std::mutex mutex_;
    std::multiset<base::runtime::SteadyTime> deadlines_;
};

// A runtime on a manual clock, a fake platform that answers the lookup, and a handler over the real executor.
struct PipelineFixture : ::testing::Test {
    std::shared_ptr<base::runtime::ManualClock> clock = std::make_shared<base::runtime::ManualClock>();
    std::shared_ptr<TimerClock> timers = std::make_shared<TimerClock>(clock);
    base::runtime::Runtime runtime{base::runtime::RuntimeOptions{"qev-test", timers, 4}};
    ClientExecutionContext ctx = ClientExecutionContext::apply(runtime);
    support::FakePlatform fake;
    SafeLogCapture logs;
    SafeLogCapture lookupLogs;
    std::shared_ptr<TestSigner> signer = std::make_shared<TestSigner>();
    std::shared_ptr<RequestExecutor> executor;
    std::shared_ptr<DiscoveryService> discovery;
    std::shared_ptr<DefaultEndpointLocator> locator;
    std::unique_ptr<RequestResponseHandler> handler;
    zri::ZRI catalog = zri::ZRI::fromString("zri:ostrel:data:::demo");

    void SetUp() override {
        executor = RequestExecutor::fromConfig(executorSection(), ctx);
        auto section = base::config::Config::parseString("discovery-service-url = \"" + fake.url() + "\"").resolve();
        discovery =
            std::make_shared<DiscoveryService>(section, std::string("custom"), executor, std::nullopt,
                                               RetryPolicyType::NormalRetryType, ctx, nullptr, lookupLogs.logger);
        locator = std::make_shared<DefaultEndpointLocator>(discovery, ctx, FiniteDuration(1, TimeUnit::Hours));
        fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis",
                support::Reply::json("[{\"api\":\"query\",\"version\":\"v1\",\"baseURL\":\"" + fake.url() +
                                     "/query/v1\",\"parameters\":{}}]"));
        handler = std::make_unique<RequestResponseHandler>(executorSection(), RetryPolicyType::NormalRetryType,
                                                           std::nullopt, executor, ctx, nullptr, logs.logger);
    }

    // The fake stops last: a request still under way (an unsubscribe at shutdown) may reach a handler of a derived
    // fixture, whose members go before this fixture's.
    void TearDown() override {
        handler.reset();
        runtime.terminate(std::chrono::seconds(10));
        fake.stop();
    }

    HandlerSettings settings() { return HandlerSettings{locator, signer, std::nullopt}; }

    // Requests that a test's fake holds back on purpose (a late answer): the clock moves on while they wait, so that
    // their time-outs pass.
    std::atomic<std::int64_t> heldRequests{0};

    // Whether no request of the fixture's executor waits for its answer but the held ones. Virtual time stands still
    // while one does: its time-out then measures nothing of how long the machine takes to answer it.
    bool quiet() const {
        const auto* standard = dynamic_cast<const StdRequestExecutor*>(executor.get());
        return standard == nullptr || standard->openRequests() <= heldRequests.load();
    }

    // Calls `turn` until `done` holds; false once a limit of real time passes with no new request at the fake. A run
    // that a loaded machine or a sanitizer slows down goes on for as long as its requests do.
    bool turnUntil(const std::function<bool()>& done, const std::function<void()>& turn) {
        auto seen = fake.received();
        auto deadline = std::chrono::steady_clock::now() + ::support::BackgroundWorkLimit;
        while (!done()) {
            turn();
            const auto now = std::chrono::steady_clock::now();
            if (const auto received = fake.received(); received != seen) {
                seen = received;
                deadline = now + ::support::BackgroundWorkLimit;
            } else if (now >= deadline) {
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    }

    // Moves the manual clock on in steps until `done` holds (see turnUntil for the limit); whether it held. The clock
    // moves only while the network is quiet: the pauses between attempts pass, an attempt's time-out passes only for
    // a held request, and a run slowed by a loaded machine or a sanitizer takes more rounds, not a failure.
    bool driveUntil(const std::function<bool()>& done, std::chrono::nanoseconds step = std::chrono::milliseconds(1)) {
        return turnUntil(done, [&] {
            if (quiet()) clock->advance(step);
            runtime.scheduler().settle();
        });
    }

    // As driveUntil, until the future is complete.
    template <class T>
    base::runtime::Future<T> drive(base::runtime::Future<T> f,
                                   std::chrono::nanoseconds step = std::chrono::milliseconds(1)) {
        if (!driveUntil([&] { return f.isReady(); }, step)) ADD_FAILURE() << "future did not complete";
        return f;
    }

    // Runs a blocking call on a thread of its own while the clock moves on as in driveUntil; its result.
    template <class F>
    auto blocking(F call) {
        auto done = std::async(std::launch::async, std::move(call));
        if (!driveUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; })) {
            ADD_FAILURE() << "call did not return";
        }
        return done.get();
    }

    // Moves the manual clock straight to the next timer due within `horizon` whenever one is waited for, and holds it
    // still while only later ones are (a request on the wire waits for its time-out alone), until `done` holds:
    // virtual time passes only between the requests, so what a test counts or measures on it does not depend on how
    // long a request takes. Whether it held (see turnUntil for the limit).
    bool driveTimersUntil(const std::function<bool()>& done, std::chrono::nanoseconds horizon) {
        return turnUntil(done, [&] {
            const auto now = clock->now();
            const auto next = timers->nextDeadline();
            // Up to the deadline, not by its distance from `now`: a fake's answer may move the clock meanwhile.
            if (next && *next > now && *next - now <= horizon) clock->advanceTo(*next);
            runtime.scheduler().settle();
        });
    }

    // As driveTimersUntil, until the future is complete.
    template <class T>
    base::runtime::Future<T> driveTimers(base::runtime::Future<T> f, std::chrono::nanoseconds horizon) {
        if (!driveTimersUntil([&] { return f.isReady(); }, horizon)) ADD_FAILURE() << "future did not complete";
        return f;
    }

    template <class T>
    static std::exception_ptr failureOf(const base::runtime::Future<T>& f) {
        return f.error();
    }
};

inline std::string bodyText(const HttpResponse& r) {
    return base::runtime::toString(r.entity.body->readAll());
}

// The value of a query parameter of a recorded request.
inline std::string queryParam(const std::string& query, const std::string& name) {
    std::size_t start = 0;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        auto pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

}  // namespace ostrel::platform::data::client::testing
