#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "base/runtime/Scheduler.h"
#include "platform/data/client/auth/OstrelToken.h"
#include "platform/data/client/auth/RequestSignerSettings.h"
#include "platform/data/client/auth/TokenAnswers.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/FiniteDuration.h"

namespace ostrel::platform::data::client {

class OstrelTokenChangeListener {
public:
    virtual ~OstrelTokenChangeListener() = default;
    virtual void onTokenChange(const OstrelToken& token) = 0;
};

// The source of bearer tokens of the request signer.
class OstrelTokenProvider {
public:
    virtual ~OstrelTokenProvider() = default;

    // Two thirds of the lifetime in whole seconds, at least 1 second.
    virtual FiniteDuration nextRefreshInterval(std::int64_t tokenLifeTimeSeconds) const;
    static FiniteDuration defaultRefreshInterval(std::int64_t tokenLifeTimeSeconds);
    // The current token; never blocks, never throws: failures travel in the future.
    virtual Future<OstrelToken> retrieveToken() const = 0;
    virtual void registerTokenChangeListener(std::shared_ptr<OstrelTokenChangeListener> listener);
    virtual void unsubscribeTokenChangeListener(const std::shared_ptr<OstrelTokenChangeListener>& listener);
    // Stops refreshing; the provider keeps answering with what it holds.
    virtual void close() {}

protected:
    std::vector<std::shared_ptr<OstrelTokenChangeListener>> listeners() const;

private:
    mutable std::mutex listenersMutex_;
    std::vector<std::shared_ptr<OstrelTokenChangeListener>> listeners_;
};

// One fixed token, forever.
class FixedOstrelTokenProvider final : public OstrelTokenProvider {
public:
    explicit FixedOstrelTokenProvider(OstrelTokenRequestSignerSettings tokenCredentials)
        : token_(Future<OstrelToken>::ready(OstrelToken{tokenCredentials.ostrelToken, std::nullopt})) {}
    Future<OstrelToken> retrieveToken() const override { return token_; }

private:
    Future<OstrelToken> token_;
};

// The shared design of the refreshing providers: the current token is a future in an atomic slot; a refresh
// runs on the scheduler and replaces it when it succeeds. A failed refresh keeps the current token while it is
// valid and is retried with a growing pause; only once the token has expired is the failure handed out.
class RefreshingTokenProvider : public OstrelTokenProvider {
public:
    ~RefreshingTokenProvider() override;
    Future<OstrelToken> retrieveToken() const override { return *holder_.load(); }
    void close() override;

    // The pauses between retries of a failed refresh: 5 s doubling up to 60 s, and never past the expiry.
    static constexpr std::chrono::seconds FirstRetryPause{5};
    static constexpr std::chrono::seconds LongestRetryPause{60};

protected:
    struct Fetched {
        OstrelToken token;
        std::int64_t lifetimeSeconds;
    };
    RefreshingTokenProvider(ClientExecutionContext context, base::log::Logger log);

    // One read of a token; a failure travels in the future.
    virtual Future<Fetched> fetch() = 0;
    // Starts the first fetch; the held future is pending until it ends.
    void start();
    // Log texts of the concrete provider.
    virtual std::string refreshFailedLine() const = 0;
    virtual std::string shuttingDownLine() const = 0;

    ClientExecutionContext context_;
    base::log::Logger log_;

private:
    struct Shared;
    void onFetched(const Future<Fetched>& f);
    // The completion of a fetch, handed to the provider while it still exists.
    static std::function<void(const Future<Fetched>&)> deliverTo(std::weak_ptr<Shared> weak);
    void scheduleRefresh(std::chrono::nanoseconds delay);
    std::int64_t wallSeconds() const;

    std::atomic<std::shared_ptr<Future<OstrelToken>>> holder_;
    std::shared_ptr<Shared> shared_;
};

// Requests tokens from the account service and refreshes them at two thirds of their lifetime.
class TokenRequester {
public:
    virtual ~TokenRequester() = default;
    virtual Future<AccessTokenResponse> requestAuthToken() = 0;
};

class OAuthBasedTokenProvider final : public RefreshingTokenProvider {
public:
    OAuthBasedTokenProvider(std::shared_ptr<TokenRequester> tokenRequester, ClientExecutionContext context);
    ~OAuthBasedTokenProvider() override;

protected:
    Future<Fetched> fetch() override;
    std::string refreshFailedLine() const override { return "OAuth token failed"; }
    std::string shuttingDownLine() const override {
        return "OAuthBased token refresh failed due to actor system shutting down";
    }

private:
    std::shared_ptr<TokenRequester> tokenRequester_;
};

// Reads the token from a run-as token file that another process keeps up to date, and reads it again at two
// thirds of its lifetime. The file's content is never logged.
class RunAsIdFileTokenProvider final : public RefreshingTokenProvider {
public:
    // Reads the file once; a missing or unreadable file fails here.
    RunAsIdFileTokenProvider(RefreshingOstrelTokenRequestSignerSettings tokenCredentials,
                             ClientExecutionContext context);
    ~RunAsIdFileTokenProvider() override;

protected:
    Future<Fetched> fetch() override;
    std::string refreshFailedLine() const override { return "RunAsId token refresh failed"; }
    std::string shuttingDownLine() const override {
        return "RunAsId token refresh failed due to actor system shutting down";
    }

private:
    RefreshingOstrelTokenRequestSignerSettings tokenCredentials_;
};

}  // namespace ostrel::platform::data::client
