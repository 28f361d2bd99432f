#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/data/local/dataservice/db/model/Metadata.h"
#include "platform/data/local/dataservice/db/model/Stream.h"
#include "platform/data/local/dataservice/server/publish/PublishRecords.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

// The conversions of publish and ingest entries into the records the catalog stores keep. Each operation takes the
// context of one upload and returns a function mapping one entry; the stored records check their own values
// (std::invalid_argument, 400). They keep no state and read no store.
struct PublishMappers {
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // A versioned partition of `version`: the handle (an empty one is absent), checksum, crc and sizes; `data` and
    // `timestamp` are dropped.
    static std::function<db::model::Metadata::Partition(const Partition&)> partitionMapper(std::int64_t version,
                                                                                           const std::string& layerId);
    // A volatile partition (version -1) stamped with `timestamp`; the entry's own `timestamp` is ignored.
    static std::function<db::model::Metadata::Partition(const Partition&)> volatilePartitionMapper(
        std::chrono::system_clock::time_point timestamp, const std::string& layerId);
    // A stream message with offset 0: `data` decoded from standard base64 (the fill may be left out), the handle
    // (an empty one is absent), the entry's `timestamp` or else `now()` read once per entry; `crc` is dropped.
    static std::function<db::model::Stream::Partition(const Partition&)> streamPartitionMapper(
        const std::string& layerId, Clock now = std::chrono::system_clock::now);
    // A dependency of `baseVersion`; an absent `zri`, `version` or `direct` (checked in that order) is not found
    // (404), a malformed `zri` an invalid argument (400).
    static std::function<db::model::Metadata::Dependency(const VersionDependency&)> dependencyMapper(
        std::int64_t baseVersion);
};

}  // namespace ostrel::platform::data::local::dataservice::server::publish
