#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "base/runtime/Clock.h"
#include "platform/data/local/common/server/utils/Jobs.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/index/IndexApi.h"

namespace ostrel::platform::data::local::dataservice::server::index {

// The index API over the catalogs of the service. Inserts and updates convert every row before the store is
// called, so a refused row stores nothing; the store writes additions and removals in one transaction. Deletions
// run as jobs on the background pool; a finished deletion's status stays readable for the jobs' retention time,
// then its id is unknown (404).
class IndexApiImpl final : public IndexApi {
public:
    using Jobs = common::server::utils::Jobs<DeleteRequestStatus>;

    // `jobs` defaults to a registry with an hour's retention on the background pool; `clock` gives the rows' time.
    IndexApiImpl(std::shared_ptr<db::CatalogMount> catalogs, std::unique_ptr<Jobs> jobs = nullptr,
                 std::shared_ptr<base::runtime::Clock> clock = base::runtime::Clock::system());

    void insertIndexes(const std::string& catalogId, const std::string& layerId,
                       const std::vector<Index>& indexes) override;
    PartsResponse getParts(const std::string& catalogId, const std::string& layerId,
                           std::int32_t numRequestedParts) override;
    DataResponse performQuery(const std::string& catalogId, const std::string& layerId,
                              const std::optional<std::string>& query, const std::optional<std::string>& part) override;
    void performUpdate(const std::string& catalogId, const std::string& layerId,
                       const UpdateIndexRequest& request) override;
    DeleteResponse performDelete(const std::string& catalogId, const std::string& layerId,
                                 const std::string& deleteQuery) override;
    DeleteRequestStatus getDeleteRequestStatus(const std::string& catalogId, const std::string& layerId,
                                               const std::string& deleteId) override;

    // catalog id + "." + layer id + "." + uuid.
    static std::string jobId(const std::string& catalogId, const std::string& layerId, const std::string& uuid);
    // Whether the deletion id starts with catalog id + "." + layer id + "." (exact).
    static bool isValidJobId(const std::string& deleteId, const std::string& catalogId, const std::string& layerId);

private:
    std::shared_ptr<db::CatalogMount> catalogs_;
    std::unique_ptr<Jobs> jobs_;
    std::shared_ptr<base::runtime::Clock> clock_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::index
