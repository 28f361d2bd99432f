#include "platform/data/client/auth/OstrelTokenProvider.h"

#include <algorithm>

#include "base/config/SettingsFile.h"
#include "base/fs/Utf8Path.h"

namespace ostrel::platform::data::client {

using namespace std::chrono;

FiniteDuration OstrelTokenProvider::defaultRefreshInterval(std::int64_t tokenLifeTimeSeconds) {
    return FiniteDuration::seconds(std::max<std::int64_t>(2 * tokenLifeTimeSeconds / 3, 1));
}

FiniteDuration OstrelTokenProvider::nextRefreshInterval(std::int64_t tokenLifeTimeSeconds) const {
    return defaultRefreshInterval(tokenLifeTimeSeconds);
}

void OstrelTokenProvider::registerTokenChangeListener(std::shared_ptr<OstrelTokenChangeListener> listener) {
    std::lock_guard lock(listenersMutex_);
    listeners_.push_back(std::move(listener));
}

void OstrelTokenProvider::unsubscribeTokenChangeListener(const std::shared_ptr<OstrelTokenChangeListener>& listener) {
    std::lock_guard lock(listenersMutex_);
    std::erase(listeners_, listener);
}

std::vector<std::shared_ptr<OstrelTokenChangeListener>> OstrelTokenProvider::listeners() const {
    std::lock_guard lock(listenersMutex_);
    return listeners_;
}

// What the scheduled tasks and continuations reach the provider through: cleared when the provider closes, so
// that a late task finds nothing instead of a destroyed provider.
struct RefreshingTokenProvider::Shared {
    std::mutex mutex;
    RefreshingTokenProvider* self = nullptr;
    base::runtime::Cancellable timer;
    std::optional<OstrelToken> current;  // the last token obtained
    std::chrono::nanoseconds nextRetryPause{FirstRetryPause};
};

RefreshingTokenProvider::RefreshingTokenProvider(ClientExecutionContext context, base::log::Logger log)
    : context_(context), log_(std::move(log)), shared_(std::make_shared<Shared>()) {
    shared_->self = this;
    holder_.store(std::make_shared<Future<OstrelToken>>(
        Future<OstrelToken>::failedWith(std::runtime_error("token provider not started"))));
}

RefreshingTokenProvider::~RefreshingTokenProvider() {
    close();
}

void RefreshingTokenProvider::close() {
    std::lock_guard lock(shared_->mutex);
    shared_->self = nullptr;
    shared_->timer.cancel();
}

std::int64_t RefreshingTokenProvider::wallSeconds() const {
    return duration_cast<seconds>(context_.clock().wallNow().time_since_epoch()).count();
}

std::function<void(const Future<RefreshingTokenProvider::Fetched>&)> RefreshingTokenProvider::deliverTo(
    std::weak_ptr<Shared> weak) {
    return [weak](const Future<Fetched>& f) {
        auto shared = weak.lock();
        if (!shared) return;
        std::lock_guard lock(shared->mutex);
        if (shared->self != nullptr) shared->self->onFetched(f);
    };
}

void RefreshingTokenProvider::start() {
    auto first = fetch();
    holder_.store(std::make_shared<Future<OstrelToken>>(first.map([](const Fetched& f) { return f.token; })));
    std::weak_ptr<Shared> weak = shared_;
    first.onComplete(deliverTo(weak), context_.executionContext());
}

// Runs with the shared mutex held.
void RefreshingTokenProvider::onFetched(const Future<Fetched>& f) {
    if (auto error = f.error()) {
        bool shuttingDown = context_.scheduler().isShutdown();
        auto stillValid =
            shared_->current && shared_->current->expiration && *shared_->current->expiration > wallSeconds();
        if (shuttingDown) {
            if (log_) log_->warn("{}", shuttingDownLine());
        } else if (log_) {
            std::string what = "unknown failure";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            log_->error("{}: {}", refreshFailedLine(), what);
        }
        if (shuttingDown) {
            if (!stillValid) holder_.store(std::make_shared<Future<OstrelToken>>(Future<OstrelToken>::failed(error)));
            return;
        }
        // Retry later, but never later than the expiry of the token still in use.
        auto pause = shared_->nextRetryPause;
        if (stillValid) {
            auto left = seconds(*shared_->current->expiration - wallSeconds());
            pause = std::min<nanoseconds>(pause, std::max<nanoseconds>(left, seconds(1)));
        }
        shared_->nextRetryPause = std::min<nanoseconds>(shared_->nextRetryPause * 2, LongestRetryPause);
        scheduleRefresh(pause);
        if (!stillValid) holder_.store(std::make_shared<Future<OstrelToken>>(Future<OstrelToken>::failed(error)));
        return;
    }
    const auto& fetched = f.get();
    shared_->current = fetched.token;
    shared_->nextRetryPause = FirstRetryPause;
    scheduleRefresh(nextRefreshInterval(fetched.lifetimeSeconds).toChrono());
    holder_.store(std::make_shared<Future<OstrelToken>>(Future<OstrelToken>::ready(fetched.token)));
    for (auto& l : listeners()) l->onTokenChange(fetched.token);
}

// Runs with the shared mutex held.
void RefreshingTokenProvider::scheduleRefresh(nanoseconds delay) {
    std::weak_ptr<Shared> weak = shared_;
    auto& executor = context_.executionContext();
    try {
        shared_->timer = context_.scheduler().scheduleOnce(
            delay,
            [weak, &executor] {
                auto shared = weak.lock();
                if (!shared) return;
                Future<Fetched> next;
                {
                    std::lock_guard lock(shared->mutex);
                    if (shared->self == nullptr) return;
                    next = shared->self->fetch();
                }
                next.onComplete(deliverTo(weak), executor);
            },
            &executor);
    } catch (const std::exception&) {
        if (log_) log_->warn("{}", shuttingDownLine());
    }
}

OAuthBasedTokenProvider::OAuthBasedTokenProvider(std::shared_ptr<TokenRequester> tokenRequester,
                                                 ClientExecutionContext context)
    : RefreshingTokenProvider(context, base::log::getLogger("OAuthBasedTokenProvider")),
      tokenRequester_(std::move(tokenRequester)) {
    start();
}

OAuthBasedTokenProvider::~OAuthBasedTokenProvider() {
    close();
}

Future<RefreshingTokenProvider::Fetched> OAuthBasedTokenProvider::fetch() {
    auto log = log_;
    auto& clock = context_.clock();
    return tokenRequester_->requestAuthToken().map(
        [log, &clock](const AccessTokenResponse& answer) {
            const std::int64_t lifetime = answer.expiresIn.value_or(0);
            auto delay = defaultRefreshInterval(lifetime);
            if (log) {
                log->info("OAuth token fetched successfully with expiration of {}s, next refresh scheduled in {}s.",
                          lifetime, delay.toNanos() / 1'000'000'000);
            }
            auto now = duration_cast<milliseconds>(clock.wallNow().time_since_epoch()).count() / 1000;
            return Fetched{OstrelToken{answer.accessToken.value_or(""), now + lifetime}, lifetime};
        },
        context_.executionContext());
}

RunAsIdFileTokenProvider::RunAsIdFileTokenProvider(RefreshingOstrelTokenRequestSignerSettings tokenCredentials,
                                                   ClientExecutionContext context)
    : RefreshingTokenProvider(context, base::log::getLogger("RunAsIdFileTokenProvider")),
      tokenCredentials_(std::move(tokenCredentials)) {
    if (!base::config::readSettingsFile(base::fs::pathFromUtf8(tokenCredentials_.ostrelTokenPath)).problem.empty())
        throw std::runtime_error("Cannot read RunAsId token file " + tokenCredentials_.ostrelTokenPath);
    start();
}

RunAsIdFileTokenProvider::~RunAsIdFileTokenProvider() {
    close();
}

Future<RefreshingTokenProvider::Fetched> RunAsIdFileTokenProvider::fetch() {
    if (log_) log_->info("Reading credentials from RunAsId token file: {}", tokenCredentials_.ostrelTokenPath);
    // Bounded like every settings file, and refused unread when it is no regular file.
    const base::config::SettingsFileText text =
        base::config::readSettingsFile(base::fs::pathFromUtf8(tokenCredentials_.ostrelTokenPath));
    if (!text.problem.empty()) {
        if (log_)
            log_->error("could not read RunAsId token file {}: {}", tokenCredentials_.ostrelTokenPath, text.problem);
        return Future<Fetched>::failedWith(std::runtime_error("could not fetch RunAsId token"));
    }
    try {
        // The parser's messages name the missing or mistyped field only, never the content.
        auto token = TokenAnswers::readTokenFile(text.text);
        auto now = duration_cast<seconds>(context_.clock().wallNow().time_since_epoch()).count();
        return Future<Fetched>::ready(
            Fetched{OstrelToken{*token.accessToken, now + *token.expiresIn}, *token.expiresIn});
    } catch (const std::exception& e) {
        if (log_) log_->error("could not parse RunAsId token file: {}", e.what());
        return Future<Fetched>::failedWith(std::runtime_error("could not fetch RunAsId token"));
    }
}

}  // namespace ostrel::platform::data::client
