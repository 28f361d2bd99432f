#pragma once

#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/EndpointLocator.h"
#include "platform/data/client/http/HttpRequestSigner.h"
#include "platform/data/client/service/lookup/LookupService.h"
#include "platform/data/client/utils/FiniteDuration.h"

namespace ostrel::platform::data::client {

// Finds base URLs through the lookup service and keeps the answers: one per (partition, resource, signer), at most
// 500, refreshed when read more than `cacheTime` after they were written (the old answer serves meanwhile and
// stays when the refresh fails). A failed load leaves nothing cached; concurrent reads of a key share one load.
class DefaultEndpointLocator final : public EndpointLocator {
public:
    static constexpr std::size_t MaximumSize = 500;

    DefaultEndpointLocator(std::shared_ptr<LookupService> lookupService, ClientExecutionContext clientExecutionContext,
                           FiniteDuration cacheTime);

    base::runtime::Future<LocatorResponse> locateEndpoint(const LocatorContext& context) override;

    struct CacheKey {
        std::optional<std::string> partition;
        std::optional<zri::ZRI> resource;
        const HttpRequestSigner* requestSigner = nullptr;
        bool operator==(const CacheKey&) const = default;
        std::string toString() const;
    };
    std::size_t cachedEntries() const;

private:
    struct KeyHash {
        std::size_t operator()(const CacheKey& k) const;
    };
    struct Entry {
        base::runtime::Future<LookupService::LookupResponse> current;
        bool loaded = false;
        base::runtime::SteadyTime writtenAt;
        bool refreshing = false;
        std::shared_ptr<const HttpRequestSigner> signer;  // kept alive with its key
        std::uint64_t generation = 0;
    };
    // Everything the loads and refreshes touch: they hold it, so an answer arriving after the locator is gone
    // lands in a cache that is still there.
    struct State {
        std::shared_ptr<LookupService> lookupService;
        ClientExecutionContext clientExecutionContext;
        FiniteDuration cacheTime;
        base::log::Logger log;
        mutable std::mutex mutex;
        std::unordered_map<CacheKey, Entry, KeyHash> cache;
        std::uint64_t nextGeneration = 0;

        base::runtime::Future<LookupService::LookupResponse> fetchResponse(
            const CacheKey& key, const std::shared_ptr<const HttpRequestSigner>& signer);
        void evictIfFull();
    };
    static base::runtime::Future<LookupService::LookupResponse> get(
        const std::shared_ptr<State>& state, const CacheKey& key,
        const std::shared_ptr<const HttpRequestSigner>& signer);

    std::shared_ptr<State> state_;
};

}  // namespace ostrel::platform::data::client
