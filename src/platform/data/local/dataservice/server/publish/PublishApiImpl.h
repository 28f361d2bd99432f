#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "base/runtime/Clock.h"
#include "base/runtime/Executor.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"
#include "platform/data/local/dataservice/server/publish/PublishApi.h"
#include "platform/data/local/dataservice/server/publish/PublishImplementationWithState.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

// The publish service over the catalogs of `mount`. A new publication gets one publisher per layer type of its
// layers under a composite, wrapped in its state machine; opening one that does not allow concurrency cancels the
// catalog's other open publications that do not either. Publications live in memory: one still initialized at its
// expiry (one day after it was opened) is cancelled, and a finished one (succeeded, failed or cancelled) is
// forgotten `retention` after it finished. Their outcomes are also kept in the catalog file, so that an id opened
// before a restart answers its true outcome. Submit jobs run on `executor` (by default the shared background pool).
// A read of a publication whose submit job runs waits for the job's end up to `statusWait` (none by default), so that
// a client polling right after its submit learns the outcome at once instead of one poll interval later.
class PublishApiImpl final : public PublishApi {
public:
    explicit PublishApiImpl(std::shared_ptr<db::CatalogMount> mount,
                            std::chrono::milliseconds retention = LocalDataServiceConfig::DefaultJobRetention,
                            std::shared_ptr<base::runtime::Clock> clock = base::runtime::Clock::system(),
                            base::runtime::Executor* executor = nullptr,
                            std::chrono::milliseconds statusWait = std::chrono::milliseconds::zero());

    Publication initPublication(const std::string& catalogId, const Publication& publication,
                                const BillingTag& billingTag) override;
    Publication getPublication(const std::string& catalogId, const std::string& publicationId,
                               const BillingTag& billingTag) override;
    void submitPublication(const std::string& catalogId, const std::string& publicationId,
                           const BillingTag& billingTag) override;
    void cancelPublication(const std::string& catalogId, const std::string& publicationId,
                           const BillingTag& billingTag) override;
    void uploadPartitions(const std::string& catalogId, const std::string& layerId, const std::string& publicationId,
                          const Partitions& partitions, const BillingTag& billingTag) override;

    // The number of publications kept, once the expired ones are gone.
    std::size_t publicationEntries();

private:
    using Pub = std::shared_ptr<PublishImplementationWithState>;

    // The publication of `catalogId` with that id held in memory; null when there is none.
    Pub findPub(const std::string& catalogId, const std::string& publicationId);
    // The stored row of a publication opened before the service restarted, settled; not found when there is none.
    db::publication::PublicationRow storedRow(const std::string& catalogId, const std::string& publicationId);
    std::int64_t wallMillis() const;
    // The publication of `catalogId` with that id; "Publication id <id> does not exist" (not found) otherwise.
    Pub getPub(const std::string& catalogId, const std::string& publicationId);
    // Registers the publication, cancelling the catalog's open publications that it must cancel.
    void putPub(const std::string& catalogId, const Pub& publication);
    // Takes a publication whose opening failed out of the registry again.
    void unregister(const std::string& catalogId, const std::string& publicationId);
    bool expired(const Pub& publication);
    void evictExpired();

    std::shared_ptr<db::CatalogMount> mount_;
    std::chrono::milliseconds retention_;
    std::chrono::milliseconds statusWait_;
    std::shared_ptr<base::runtime::Clock> clock_;
    std::shared_ptr<PublishJobs> jobs_;

    // Serialises openings with their init: a later opening's init cannot discard the store publication of one
    // registered after it.
    std::mutex openMutex_;
    // The object lock: registration and `activePublications_`.
    std::mutex mutex_;
    std::unordered_map<std::string, std::set<std::string>> activePublications_;

    std::mutex publicationsMutex_;
    std::unordered_map<std::string, Pub> publications_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::publish
