/*
 * Answers endpoint questions from a map of lookup futures. `locateEndpoint` builds a key, `get`
 * returns the stored future or starts a lookup, and `resolve` picks the base URL from the answer.
 * The mutex in `State` guards the map and is released before `fetchResponse` runs, because the
 * completion callbacks take it again. A callback finds its entry by key and then compares the
 * generation, so it never writes to an entry created later for the same key.
 */
#include "platform/data/client/service/lookup/DefaultEndpointLocator.h"

#include <functional>
#include <stdexcept>

#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/client/utils/ClientFutures.h"

namespace ostrel::platform::data::client {

using Response = LookupService::LookupResponse;

std::string DefaultEndpointLocator::CacheKey::toString() const {
    return "CacheKey(" + model::toText(partition) + "," + model::toText(resource) + "," +
           (requestSigner ? requestSigner->toString() : std::string("null")) + ")";
}

// Covers the same three fields as the defaulted `operator==`. The signer counts by address, so two
// signer objects with equal content get separate entries.
std::size_t DefaultEndpointLocator::KeyHash::operator()(const CacheKey& k) const {
    std::size_t h = k.partition ? std::hash<std::string>()(*k.partition) : 0;
    h = h * 31 + (k.resource ? std::hash<zri::ZRI>()(*k.resource) : 0);
    return h * 31 + std::hash<const void*>()(k.requestSigner);
}

DefaultEndpointLocator::DefaultEndpointLocator(std::shared_ptr<LookupService> lookupService,
                                               ClientExecutionContext clientExecutionContext, FiniteDuration cacheTime)
    : state_(std::make_shared<State>()) {
    state_->lookupService = std::move(lookupService);
    state_->clientExecutionContext = clientExecutionContext;
    state_->cacheTime = cacheTime;
    state_->log = base::log::getLogger("DefaultEndpointLocator");
}

// Counts entries that are still loading too, so the number can exceed `MaximumSize` while first
// loads are running.
std::size_t DefaultEndpointLocator::cachedEntries() const {
    std::lock_guard lock(state_->mutex);
    return state_->cache.size();
}

// Failures come in two ways, thrown from `discover` or carried by the future, and `get` handles
// both. Call it without the lock.
Future<Response> DefaultEndpointLocator::State::fetchResponse(const CacheKey& key,
                                                              const std::shared_ptr<const HttpRequestSigner>& signer) {
    log->debug("requesting lookup api service for key {}", key.toString());
    return lookupService->discover(LookupService::LookupRequest{key.partition, key.resource}, signer);
}

void DefaultEndpointLocator::State::evictIfFull() {
    // Called with the lock held: drop the entry written longest ago among the loaded ones.
    while (cache.size() > MaximumSize) {
        auto oldest = cache.end();
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            // A loading entry has no `writtenAt` yet, and its callback still needs to find it.
            if (!it->second.loaded) continue;
            if (oldest == cache.end() || it->second.writtenAt < oldest->second.writtenAt) oldest = it;
        }
        // Only loading entries are left, so the map stays over the limit until a later load
        // finishes and calls this again.
        if (oldest == cache.end()) return;
        cache.erase(oldest);
    }
}

Future<Response> DefaultEndpointLocator::get(const std::shared_ptr<State>& state, const CacheKey& key,
                                             const std::shared_ptr<const HttpRequestSigner>& signer) {
    auto& clock = state->clientExecutionContext.clock();
    std::unique_lock lock(state->mutex);
    auto it = state->cache.find(key);
    if (it != state->cache.end()) {
        auto& e = it->second;
        auto current = e.current;
        // The comparison is strict: with a cache time of 60 s, an entry exactly 60 s old is still
        // served without a refresh.
        if (e.loaded && !e.refreshing && clock.now() - e.writtenAt > state->cacheTime.toChrono()) {
            // Set before the lock is released, so that other readers of the stale entry don't
            // start a second refresh.
            e.refreshing = true;
            auto generation = e.generation;
            lock.unlock();
            auto refresh = [state, key, signer, generation] {
                Future<Response> f;
                try {
                    f = state->fetchResponse(key, signer);
                } catch (...) {
                    // A thrown error becomes a failed future so that the callback below still
                    // runs. Otherwise `refreshing` would stay true and this entry would not be
                    // refreshed again.
                    f = Future<Response>::failed(std::current_exception());
                }
                f.onComplete([state, key, generation](const Future<Response>& done) {
                    std::lock_guard l(state->mutex);
                    auto found = state->cache.find(key);
                    if (found == state->cache.end() || found->second.generation != generation) return;
                    found->second.refreshing = false;
                    // After a failure `writtenAt` keeps its old value, so the next read finds the
                    // entry stale and tries again.
                    if (!done.error()) {
                        found->second.current = done;
                        found->second.writtenAt = state->clientExecutionContext.clock().now();
                    }
                });
            };
            try {
                state->clientExecutionContext.executionContext().execute(refresh);
            } catch (...) {
                // If the executor refuses the task, the refresh runs on the calling thread, which
                // also clears `refreshing` in the end.
                refresh();
            }
        }
        // This is the future copied under the lock, so the reader that triggers a refresh gets the
        // old answer.
        return current;
    }
    auto promise = std::make_shared<Promise<Response>>();
    Entry entry;
    entry.current = promise->future();
    // While the entry holds the signer, its address can't be reused by another signer and match
    // this key by accident.
    entry.signer = signer;
    entry.generation = ++state->nextGeneration;
    auto generation = entry.generation;
    // The entry goes in before the lookup starts, so readers arriving meanwhile get the promise's
    // future instead of starting their own load.
    state->cache.emplace(key, entry);
    lock.unlock();

    Future<Response> load;
    try {
        load = state->fetchResponse(key, signer);  // configuration errors of the lookup are raised here
    } catch (...) {
        std::lock_guard l(state->mutex);
        auto found = state->cache.find(key);
        // Readers that already hold the promise's future get the error through it, while this
        // caller gets the exception itself.
        if (found != state->cache.end() && found->second.generation == generation) state->cache.erase(found);
        promise->setException(std::current_exception());
        throw;
    }
    load.onComplete([state, key, generation, promise](const Future<Response>& done) {
        {
            std::lock_guard l(state->mutex);
            auto found = state->cache.find(key);
            if (found != state->cache.end() && found->second.generation == generation) {
                if (done.error()) {
                    state->cache.erase(found);  // a failed load is not kept
                } else {
                    found->second.loaded = true;
                    found->second.writtenAt = state->clientExecutionContext.clock().now();
                    found->second.current = done;
                    // Runs after `loaded` and `writtenAt` are set, so the new entry counts as the
                    // youngest. If all others are still loading, it is dropped itself, and its
                    // callers still get the answer through the promise.
                    state->evictIfFull();
                }
            }
        }
        // The lock's scope has ended here, so code woken by the promise can use the cache again.
        done.forwardTo(promise);
    });
    return promise->future();
}

Future<LocatorResponse> DefaultEndpointLocator::locateEndpoint(const LocatorContext& context) {
    CacheKey key;
    if (context.zri) key.partition = context.zri->partition();
    // Platform services leave the resource out, so all their requests with the same partition and
    // signer share one entry.
    if (!context.apiType->isPlatformService()) key.resource = context.zri;
    key.requestSigner = context.requestSigner.get();
    auto answer = get(state_, key, context.requestSigner);
    // Copied so that `resolve` doesn't need the locator to be alive when a load finishes.
    auto log = state_->log;
    auto resolve = [context, log](const Response& r) {
        for (const auto& e : r.endpoints) {
            if (e.api == context.apiType->api() && e.version == context.apiType->version()) {
                if (log->should_log(spdlog::level::debug)) {
                    log->debug("resolve {} to Endpoint(baseUrl = {})", context.toString(), e.baseURL);
                }
                return LocatorResponse{e.baseURL, {}};
            }
        }
        // The answer stays cached even when it lacks the API, so asking again fails the same way
        // until a refresh brings a different list.
        throw std::invalid_argument("cannot resolve url for [" + context.toString() + "]");
    };
    // A cached answer resolves here; one still loading resolves on the default executor.
    if (answer.isReady()) return answer.map(resolve);
    return answer.map(resolve, state_->clientExecutionContext.executionContext());
}

}  // namespace ostrel::platform::data::client
