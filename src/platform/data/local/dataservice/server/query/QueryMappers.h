#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/data/local/dataservice/db/model/Metadata.h"
#include "platform/data/local/dataservice/server/query/QueryRecords.h"

namespace ostrel::platform::data::local::dataservice::server::query {

// The store's partition rows as answer records of the query API. "checksum", "crc", "dataSize" and
// "compressedDataSize" in `additionalFields` (exact names) add the stored value of that field; `additionalMetadata`
// is never written.
struct QueryMappers {
    using StoredPartition = db::model::Metadata::Partition;
    // Partition id (a tile's long key in decimal) to its sub-quad key.
    using SubQuadKeys = std::map<std::string, std::string>;

    // A row without a data handle is not found.
    static std::function<ParentQuad(const StoredPartition&)> partitionToParentQuadMapper(
        const std::set<std::string>& additionalFields);
    // A row without a data handle is not found; `subQuadKey` is the table's entry for the row's id.
    static std::function<SubQuad(const StoredPartition&)> partitionToSubQuadMapper(
        const SubQuadKeys& subQuadKeys, const std::set<std::string>& additionalFields);
};

}  // namespace ostrel::platform::data::local::dataservice::server::query
