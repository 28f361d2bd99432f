#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/model/VersionInfo.h"

// Batch publications and the partitions sent with them. Times are milliseconds since the epoch.
namespace ostrel::platform::data::client::model {

struct PublicationDetails {
    std::string state;
    std::string message;
    std::int64_t started = 0;
    std::int64_t modified = 0;
    std::int64_t expires = 0;
    bool operator==(const PublicationDetails&) const = default;
};
BOOST_DESCRIBE_STRUCT(PublicationDetails, (), (state, message, started, modified, expires))

// A publication as the publish API reports it. Only the exact lower-case texts "succeeded", "failed" and
// "cancelled" are final states; any other text ("initialized", "submitted", a later one) is in progress.
struct Publication {
    std::string id;
    PublicationDetails details;
    std::vector<std::string> layerIds;
    std::string catalogId;
    std::int64_t catalogVersion = 0;
    std::optional<std::vector<VersionDependency>> versionDependencies;

    bool isFailed() const { return details.state == "failed"; }
    bool isCancelled() const { return details.state == "cancelled"; }
    bool isSucceeded() const { return details.state == "succeeded"; }
    bool isAlreadyProcessed() const { return isCancelled() || isFailed() || isSucceeded(); }

    bool operator==(const Publication&) const = default;
};
BOOST_DESCRIBE_STRUCT(Publication, (), (id, details, layerIds, catalogId, catalogVersion, versionDependencies))

// The metadata of one partition sent to the platform: the payload inline (`data`, standard Base64) or by its
// `dataHandle`.
struct PublicationPartition {
    std::string partition;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::optional<std::int64_t> compressedDataSize;
    std::optional<std::int64_t> dataSize;
    std::optional<std::string> data;
    std::optional<std::string> dataHandle;
    std::optional<std::int64_t> timestamp;
    bool operator==(const PublicationPartition&) const = default;
};
BOOST_DESCRIBE_STRUCT(PublicationPartition, (),
                      (partition, checksum, crc, compressedDataSize, dataSize, data, dataHandle, timestamp))

struct PublicationPartitions {
    std::vector<PublicationPartition> partitions;
    bool operator==(const PublicationPartitions&) const = default;
};
BOOST_DESCRIBE_STRUCT(PublicationPartitions, (), (partitions))

// The id of the open publication behind a batch; never travels as JSON.
struct BatchToken {
    std::string token;
    bool operator==(const BatchToken&) const = default;
};
BOOST_DESCRIBE_STRUCT(BatchToken, (), (token))

// An element of the partition streams that the write engine writes or publishes.
class PendingPartition {
public:
    virtual ~PendingPartition() = default;
    virtual const std::string& partition() const = 0;
    virtual const std::string& layer() const = 0;
};

}  // namespace ostrel::platform::data::client::model
