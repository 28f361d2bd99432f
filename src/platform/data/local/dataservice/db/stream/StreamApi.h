#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"
#include "platform/data/local/dataservice/db/model/Stream.h"

namespace ostrel::platform::data::local::dataservice::db::stream {

// The messages of stream layers in STREAM_PARTITION, with offsets that the database assigns: one increasing
// sequence per catalog file, never handed out twice.
class StreamApi : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    // The highest offset of the layer; nothing when it has no message.
    std::optional<std::int64_t> getLatestOffset(const std::string& layer);
    // The layer's messages with offset >= `from`, ascending, at most `limit` of them.
    std::vector<model::Stream::Partition> getPartitions(const std::string& layer, std::int64_t from,
                                                        std::int64_t limit);
    // Stores the records in list order in one transaction, each under its own layer; their offsets are ignored.
    void putPartitions(const std::string& layer, const std::vector<model::Stream::Partition>& partitions);
};

}  // namespace ostrel::platform::data::local::dataservice::db::stream
