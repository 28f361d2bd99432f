#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zri/ZRI.h"

namespace ostrel::platform::data::local::dataservice::db::model {

// The partition metadata records of a local catalog. Only Partition checks its values.
struct Metadata {
    // Milliseconds since 1970-01-01 UTC, the stored form: every stored 64-bit value is an instant.
    using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

    // The metadata of one partition of a layer. Every construction checks the partition id, the handle (when
    // present) and the checksum (when present), failing with std::invalid_argument ("requirement failed: ...").
    class Partition {
    public:
        struct Fields {
            std::string layer;
            std::string partition;
            std::int64_t version = 0;  // -1 for volatile partitions
            std::optional<std::string> handle;
            std::optional<std::string> checksum;
            std::optional<std::string> crc;
            std::optional<std::int64_t> size;
            std::optional<std::int64_t> compressedSize;
            std::optional<Instant> timestamp;  // volatile partitions only
            bool operator==(const Fields&) const = default;
        };

        explicit Partition(Fields fields);
        Partition(std::string layer, std::string partition, std::int64_t version,
                  std::optional<std::string> handle = std::nullopt, std::optional<std::string> checksum = std::nullopt,
                  std::optional<std::string> crc = std::nullopt, std::optional<std::int64_t> size = std::nullopt,
                  std::optional<std::int64_t> compressedSize = std::nullopt,
                  std::optional<Instant> timestamp = std::nullopt);

        const Fields& fields() const { return fields_; }
        const std::string& layer() const { return fields_.layer; }
        const std::string& partition() const { return fields_.partition; }
        std::int64_t version() const { return fields_.version; }
        const std::optional<std::string>& handle() const { return fields_.handle; }
        const std::optional<std::string>& checksum() const { return fields_.checksum; }
        const std::optional<std::string>& crc() const { return fields_.crc; }
        const std::optional<std::int64_t>& size() const { return fields_.size; }
        const std::optional<std::int64_t>& compressedSize() const { return fields_.compressedSize; }
        const std::optional<Instant>& timestamp() const { return fields_.timestamp; }

        // A copy with the fields that `change` replaces; checked again.
        Partition with(const std::function<void(Fields&)>& change) const;

        bool operator==(const Partition&) const = default;
        std::string toString() const;

    private:
        Fields fields_;
    };

    // The open publication: the version it will commit and the layers it covers.
    struct NewVersion {
        std::int64_t version = 0;
        Instant commitStartedAt;
        std::optional<std::string> commitStartedBy;
        std::string token;
        std::vector<std::string> layers;
        bool operator==(const NewVersion&) const = default;
        std::string toString() const;
    };

    // A committed version.
    struct Version {
        std::int64_t version = 0;
        Instant timestamp;
        Instant commitStartedAt;
        std::optional<std::string> commitStartedBy;
        bool operator==(const Version&) const = default;
        std::string toString() const;
    };

    // A dependency of a version of this catalog on a version of another catalog.
    struct Dependency {
        std::int64_t baseVersion = 0;
        zri::ZRI zri;
        std::int64_t version = 0;
        bool direct = false;
        bool operator==(const Dependency&) const = default;
        std::string toString() const;
    };

    // A committed version with its partition counts per layer and its dependencies.
    struct VersionInfo {
        Version version;
        std::map<std::string, std::int64_t> partitionCounts;
        std::vector<Dependency> dependencies;
        bool operator==(const VersionInfo&) const = default;
        std::string toString() const;
    };

    // The version at which a layer last changed, at or below a catalog version, with its commit time.
    struct LayerVersion {
        std::string layer;
        std::int64_t version = 0;
        Instant timestamp;
        bool operator==(const LayerVersion&) const = default;
        std::string toString() const;
    };

    // Milliseconds since 1970-01-01 UTC and back: the stored form of instants.
    static std::int64_t toMillis(Instant instant);
    static Instant fromMillis(std::int64_t millis);
};

}  // namespace ostrel::platform::data::local::dataservice::db::model

template <>
struct std::hash<ostrel::platform::data::local::dataservice::db::model::Metadata::Dependency> {
    std::size_t operator()(const ostrel::platform::data::local::dataservice::db::model::Metadata::Dependency& d) const;
};
