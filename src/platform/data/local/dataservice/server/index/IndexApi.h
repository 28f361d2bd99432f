#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/index/IndexRecords.h"

namespace ostrel::platform::data::local::dataservice::server::index {

// The operations of the index API, one per route. Catalog and layer ids are the path's texts, handed on unchecked.
// Failures: common::NoSuchElementException (not found), std::invalid_argument (bad input), and the store's own.
class IndexApi : public ServiceApi {
public:
    virtual void insertIndexes(const std::string& catalogId, const std::string& layerId,
                               const std::vector<Index>& indexes) = 0;
    virtual PartsResponse getParts(const std::string& catalogId, const std::string& layerId,
                                   std::int32_t numRequestedParts) = 0;
    virtual DataResponse performQuery(const std::string& catalogId, const std::string& layerId,
                                      const std::optional<std::string>& query,
                                      const std::optional<std::string>& part) = 0;
    virtual void performUpdate(const std::string& catalogId, const std::string& layerId,
                               const UpdateIndexRequest& request) = 0;
    virtual DeleteResponse performDelete(const std::string& catalogId, const std::string& layerId,
                                         const std::string& deleteQuery) = 0;
    virtual DeleteRequestStatus getDeleteRequestStatus(const std::string& catalogId, const std::string& layerId,
                                                       const std::string& deleteId) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::index
