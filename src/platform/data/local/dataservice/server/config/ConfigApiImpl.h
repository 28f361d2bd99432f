#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/log/Log.h"
#include "platform/data/local/common/server/utils/Dispatch.h"
#include "platform/data/local/common/server/utils/Jobs.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/ApiAccess.h"
#include "platform/data/local/dataservice/server/config/ConfigApi.h"

namespace ostrel::platform::data::local::dataservice::server::config {

// The configuration API over the service's catalogs. Every write checks its input on the request thread and runs
// as a job whose outcome the status route reads. Jobs of one catalog run one after the other, so that the read and
// the write of a patch are never interleaved with another change of that catalog. Reads of cloud catalogs are
// forwarded through `dispatch` (refused when forwarding is off); changes of cloud catalogs are always refused.
class ConfigApiImpl final : public ConfigApi {
public:
    using Jobs = common::server::utils::Jobs<CatalogStatus>;
    // The job body: given the request's base address and flags, performs the change and gives its status.
    using JobBody = std::function<CatalogStatus(const std::string& baseUrl, const std::optional<std::string>& flags)>;

    static constexpr const char* StatusType = "urn:qev-types:status";
    static constexpr const char* StatusSucess = "success";
    static constexpr const char* StatusPending = "pending";
    static constexpr const char* StatusFailed = "failed";

    ConfigApiImpl(std::shared_ptr<db::CatalogMount> catalogs, std::shared_ptr<ApiAccess> apiAccess,
                  std::shared_ptr<common::server::utils::Dispatch> dispatch, bool listRemoteCatalogs,
                  std::unique_ptr<Jobs> jobs = nullptr);

    void catalogExists(Exchange& exchange, const std::string& catalogZri, const BillingTag& billingTag) override;
    StatusLink createCatalog(Exchange& exchange, const CreateCatalog& catalog, const BillingTag& billingTag) override;
    StatusLink deleteCatalog(Exchange& exchange, const std::string& catalogZri, const BillingTag& billingTag) override;
    StatusLink deleteLayer(Exchange& exchange, const std::string& catalogZri, const std::string& layerId,
                           const BillingTag& billingTag) override;
    Catalog getCatalog(Exchange& exchange, const std::string& catalogZri, const BillingTag& billingTag) override;
    CatalogStatus getCatalogStatus(const std::string& token, const BillingTag& billingTag) override;
    CatalogsListing getCatalogs(Exchange& exchange, const CatalogsQuery& query) override;
    Subset getSubset(const std::string& catalogZri, const std::string& subsetId, const BillingTag& billingTag) override;
    SubsetsResponse getSubsets(const std::string& catalogZri, std::optional<std::int64_t> limit,
                               const std::optional<std::string>& pageToken, const std::vector<std::string>& areas,
                               const BillingTag& billingTag) override;
    SubsetsFingerprint getSubsetsFingerprint(const std::string& catalogZri, const BillingTag& billingTag) override;
    StatusLink updateCatalog(Exchange& exchange, const std::string& catalogZri, const CreateCatalog& catalog,
                             const BillingTag& billingTag) override;
    StatusLink patchLayer(Exchange& exchange, const std::string& catalogZri, const std::string& layerId,
                          const PatchLayer& patchLayer, const BillingTag& billingTag) override;

    // The flags of the request: the first value of its "flags" query parameter.
    static std::optional<std::string> getFlags(const Exchange& exchange);
    // Starts the job of a change of catalog `catalogId`; gives the job id.
    std::string submitWithUrlAndFlags(const Exchange& exchange, const std::string& catalogId, JobBody body);
    static StatusLink statusLinkWithFlags(const Exchange& exchange, const std::string& jobId, const std::string& title);
    static CatalogStatus successStatus(const std::string& title, const std::string& zri, const std::string& baseUrl,
                                       const std::optional<std::string>& flags, bool isDeletion = false);
    // The reason of a failed job: "<type>: <message>" of its innermost cause.
    static std::string failureReason(const std::exception_ptr& failure);

private:
    Catalog readLocalCatalog(const std::string& catalogId, const zri::ZRI& name);
    std::mutex& strand(const std::string& catalogId);
    std::string configBase();

    std::shared_ptr<db::CatalogMount> catalogs_;
    std::shared_ptr<ApiAccess> apiAccess_;
    std::shared_ptr<common::server::utils::Dispatch> dispatch_;
    bool listRemoteCatalogs_;
    std::unique_ptr<Jobs> jobs_;
    std::shared_ptr<std::array<std::mutex, 64>> strands_;
    base::log::Logger log_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::config
