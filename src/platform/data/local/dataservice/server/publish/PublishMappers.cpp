/*
 * Builds functions that turn one upload entry at a time into a metadata, stream or dependency
 * record. The versioned and the volatile mapper share one field copy and differ in the version and
 * the timestamp they set, while the stream mapper also decodes the payload. What is fixed for a
 * whole upload is captured by value, so a returned function can outlive the call that made it. A
 * bad entry throws when the function is applied to it, not when the function is made.
 */
#include "platform/data/local/dataservice/server/publish/PublishMappers.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/text/Base64.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

namespace {

using MetadataPartition = db::model::Metadata::Partition;

// Folds an absent and an empty handle into one case, so that later code can test for presence
// alone, as the blob check of a versioned upload does.
std::optional<std::string> handleOf(const Partition& entry) {
    if (!entry.dataHandle || entry.dataHandle->empty()) return std::nullopt;
    return entry.dataHandle;
}

// Leaves the timestamp unset; the volatile mapper adds it to the returned fields before it builds
// the record.
MetadataPartition::Fields metadataFields(const Partition& entry, const std::string& layerId, std::int64_t version) {
    MetadataPartition::Fields fields;
    fields.layer = layerId;
    fields.partition = entry.partition;
    fields.version = version;
    fields.handle = handleOf(entry);
    fields.checksum = entry.checksum;
    fields.crc = entry.crc;
    fields.size = entry.dataSize;
    fields.compressedSize = entry.compressedDataSize;
    return fields;
}

std::vector<std::byte> decodeData(const std::string& text) {
    constexpr base::text::Base64Rules rules{base::text::Base64Alphabet::STANDARD, base::text::Base64Fill::OPTIONAL,
                                            false, false};
    // The decoder's own exception type is translated here, so bad base64 reaches callers as the
    // same invalid argument that a bad timestamp raises.
    try {
        return base::text::base64Decode<std::vector<std::byte>>(text, rules);
    } catch (const base::text::Base64Exception& failure) {
        throw std::invalid_argument(std::string("Invalid base64 data: ") + failure.what());
    }
}

// Milliseconds since the epoch on the system clock; a value beyond the clock's range is refused, never wrapped.
std::chrono::system_clock::time_point instantOf(std::int64_t millis) {
    // The clock's maximum rounded down to whole milliseconds. With nanosecond ticks,
    // 9223372036854775807 ns gives a limit of 9223372036854 ms.
    constexpr auto limit =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::duration::max()).count();
    // This must come before the conversion below, which multiplies the count up to the clock's
    // finer tick and would overflow for a value outside the limit.
    if (millis > limit || millis < -limit) throw std::invalid_argument("Invalid timestamp: " + std::to_string(millis));
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(millis));
}

}  // namespace

std::function<MetadataPartition(const Partition&)> PublishMappers::partitionMapper(std::int64_t version,
                                                                                   const std::string& layerId) {
    return [version, layerId](const Partition& entry) {
        return MetadataPartition(metadataFields(entry, layerId, version));
    };
}

std::function<MetadataPartition(const Partition&)> PublishMappers::volatilePartitionMapper(
    std::chrono::system_clock::time_point timestamp, const std::string& layerId) {
    // Cut to milliseconds once, outside the returned function, so every entry mapped by it carries
    // the same stamp: 1.9996 s becomes 1.999 s.
    const auto stamp = std::chrono::time_point_cast<std::chrono::milliseconds>(timestamp);
    return [stamp, layerId](const Partition& entry) {
        auto fields = metadataFields(entry, layerId, -1);
        fields.timestamp = stamp;
        return MetadataPartition(std::move(fields));
    };
}

std::function<db::model::Stream::Partition(const Partition&)> PublishMappers::streamPartitionMapper(
    const std::string& layerId, Clock now) {
    return [layerId, now = std::move(now)](const Partition& entry) {
        std::optional<std::vector<std::byte>> data;
        if (entry.data) data = decodeData(*entry.data);
        // An entry's own time already has millisecond precision; the clock's reading is cut to
        // match, so both sources give stamps of the same grain.
        const auto timestamp = entry.timestamp ? instantOf(*entry.timestamp)
                                               : std::chrono::time_point_cast<std::chrono::milliseconds>(now());
        return db::model::Stream::Partition(layerId, entry.partition, entry.checksum, entry.dataSize,
                                            entry.compressedDataSize, std::move(data), handleOf(entry), timestamp, 0);
    };
}

std::function<db::model::Metadata::Dependency(const VersionDependency&)> PublishMappers::dependencyMapper(
    std::int64_t baseVersion) {
    return [baseVersion](const VersionDependency& entry) {
        if (!entry.zri) throw common::NoSuchElementException("Version dependency without zri");
        // The name is parsed before the other two fields are checked, so an entry with a malformed
        // zri and no version is reported for its zri.
        auto name = zri::ZRI::fromString(*entry.zri);
        if (!entry.version) throw common::NoSuchElementException("Version dependency without version");
        if (!entry.direct) throw common::NoSuchElementException("Version dependency without direct");
        return db::model::Metadata::Dependency{baseVersion, std::move(name), *entry.version, *entry.direct};
    };
}

}  // namespace ostrel::platform::data::local::dataservice::server::publish
