#include "platform/data/client/service/lookup/DefaultEndpointLocator.h"

#include <functional>
#include <stdexcept>

namespace ostrel::platform::data::client {

using base::runtime::Future;
using base::runtime::Promise;
using Response = LookupService::LookupResponse;

namespace {
std::string optText(const std::optional<std::string>& v) {
    return v ? "Some(" + *v + ")" : "None";
}
std::string optText(const std::optional<zri::ZRI>& v) {
    return v ? "Some(" + v->toString() + ")" : "None";
}
}  // namespace

std::string DefaultEndpointLocator::CacheKey::toString() const {
    return "CacheKey(" + optText(partition) + "," + optText(resource) + "," +
           (requestSigner ? requestSigner->toString() : std::string("null")) + ")";
}

std::size_t DefaultEndpointLocator::KeyHash::operator()(const CacheKey& k) const {
    std::size_t h = k.partition ? std::hash<std::string>()(*k.partition) : 0;
    h = h * 31 + (k.resource ? std::hash<zri::ZRI>()(*k.resource) : 0);
    return h * 31 + std::hash<const void*>()(k.requestSigner);
}

DefaultEndpointLocator::DefaultEndpointLocator(std::shared_ptr<LookupService> lookupService,
                                               ClientExecutionContext clientExecutionContext, FiniteDuration cacheTime)
    : lookupService_(std::move(lookupService)),
      clientExecutionContext_(clientExecutionContext),
      cacheTime_(cacheTime),
      log_(base::log::getLogger("DefaultEndpointLocator")) {}

std::size_t DefaultEndpointLocator::cachedEntries() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

Future<Response> DefaultEndpointLocator::fetchResponse(const CacheKey& key,
                                                       const std::shared_ptr<const HttpRequestSigner>& signer) {
    log_->debug("requesting lookup api service for key {}", key.toString());
    return lookupService_->discover(LookupService::LookupRequest{key.partition, key.resource}, signer);
}

void DefaultEndpointLocator::evictIfFull() {
    // Called with the lock held: drop the entry written longest ago among the loaded ones.
    while (cache_.size() > MaximumSize) {
        auto oldest = cache_.end();
        for (auto it = cache_.begin(); it != cache_.end(); ++it) {
            if (!it->second.loaded) continue;
            if (oldest == cache_.end() || it->second.writtenAt < oldest->second.writtenAt) oldest = it;
        }
        if (oldest == cache_.end()) return;
        cache_.erase(oldest);
    }
}

Future<Response> DefaultEndpointLocator::get(const CacheKey& key,
                                             const std::shared_ptr<const HttpRequestSigner>& signer) {
    auto& clock = clientExecutionContext_.clock();
    std::unique_lock lock(mutex_);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        auto& e = it->second;
        auto current = e.current;
        if (e.loaded && !e.refreshing && clock.now() - e.writtenAt > cacheTime_.toChrono()) {
            e.refreshing = true;
            auto generation = e.generation;
            lock.unlock();
            auto self = this;
            auto refresh = [self, key, signer, generation] {
                Future<Response> f;
                try {
                    f = self->fetchResponse(key, signer);
                } catch (...) {
                    f = Future<Response>::failed(std::current_exception());
                }
                f.onComplete([self, key, generation](const Future<Response>& done) {
                    std::lock_guard l(self->mutex_);
                    auto found = self->cache_.find(key);
                    if (found == self->cache_.end() || found->second.generation != generation) return;
                    found->second.refreshing = false;
                    if (!done.error()) {
                        found->second.current = done;
                        found->second.writtenAt = self->clientExecutionContext_.clock().now();
                    }
                });
            };
            try {
                clientExecutionContext_.executionContext().execute(refresh);
            } catch (...) {
                refresh();
            }
        }
        return current;
    }
    auto promise = std::make_shared<Promise<Response>>();
    Entry entry;
    entry.current = promise->future();
    entry.signer = signer;
    entry.generation = ++nextGeneration_;
    auto generation = entry.generation;
    cache_.emplace(key, entry);
    lock.unlock();

    Future<Response> load;
    try {
        load = fetchResponse(key, signer);  // configuration errors of the lookup are raised here
    } catch (...) {
        std::lock_guard l(mutex_);
        auto found = cache_.find(key);
        if (found != cache_.end() && found->second.generation == generation) cache_.erase(found);
        promise->setException(std::current_exception());
        throw;
    }
    load.onComplete([this, key, generation, promise](const Future<Response>& done) {
        {
            std::lock_guard l(mutex_);
            auto found = cache_.find(key);
            if (found != cache_.end() && found->second.generation == generation) {
                if (done.error()) {
                    cache_.erase(found);  // a failed load is not kept
                } else {
                    found->second.loaded = true;
                    found->second.writtenAt = clientExecutionContext_.clock().now();
                    found->second.current = done;
                    evictIfFull();
                }
            }
        }
        done.forwardTo(promise);
    });
    return promise->future();
}

Future<LocatorResponse> DefaultEndpointLocator::locateEndpoint(const LocatorContext& context) {
    CacheKey key;
    if (context.zri) key.partition = context.zri->partition();
    if (!context.apiType->isPlatformService()) key.resource = context.zri;
    key.requestSigner = context.requestSigner.get();
    auto answer = get(key, context.requestSigner);
    auto log = log_;
    auto resolve = [context, log](const Response& r) {
        for (const auto& e : r.endpoints) {
            if (e.api == context.apiType->api() && e.version == context.apiType->version()) {
                log->debug("resolve {} to Endpoint(baseUrl = {})", context.toString(), e.baseURL);
                return LocatorResponse{e.baseURL, {}};
            }
        }
        throw std::invalid_argument("cannot resolve url for [" + context.toString() + "]");
    };
    // A cached answer resolves here; one still loading resolves on the default executor.
    if (answer.isReady()) return answer.map(resolve);
    return answer.map(resolve, clientExecutionContext_.executionContext());
}

}  // namespace ostrel::platform::data::client
