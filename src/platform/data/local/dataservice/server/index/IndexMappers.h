#pragma once

#include <boost/json.hpp>
#include <functional>
#include <map>
#include <string>

#include "platform/data/local/dataservice/db/model/Index.h"
#include "platform/data/local/dataservice/server/index/IndexRecords.h"

namespace ostrel::platform::data::local::dataservice::server::index {

// The conversions between the API's rows and the store's rows.
struct IndexMappers {
    using StoredRow = db::model::Index::Partition;
    using IndexType = db::model::Index::IndexType;
    using Definitions = std::map<std::string, IndexType>;

    // The store row of a wire row, stamped with `timestamp`: a row without id is not found ("None.get"), a field the
    // layer does not define is not found ("key not found: <name>"), a value of the wrong kind is refused by its type;
    // the store row checks the id and the checksum. The metadata becomes one compact JSON object text.
    static std::function<StoredRow(const Index&)> indexToPartitionMapper(const Definitions& definitions,
                                                                         db::model::Index::Instant timestamp);
    // The row map of a stored row: "id", then "size", "checksum", "crc" and "metadata" when the row has them
    // ("metadata" as the stored JSON text), "timestamp" in milliseconds, then each index field's raw value.
    static boost::json::object partitionToMapMapper(const StoredRow& row);
};

}  // namespace ostrel::platform::data::local::dataservice::server::index
