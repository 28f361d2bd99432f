#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/data/client/model/ModelSupport.h"

// How a layer's data is divided into partitions.
namespace ostrel::platform::data::client::model {

enum class PartitioningScheme { Generic, OstrelTile, NoPartitioning };
BOOST_DESCRIBE_ENUM(PartitioningScheme, Generic, OstrelTile, NoPartitioning)

// Partitions identified by arbitrary names.
struct GenericPartitioning {
    static constexpr PartitioningScheme scheme = PartitioningScheme::Generic;
    std::string toString() const { return "GenericPartitioning"; }
    std::size_t hash() const { return 1; }
    bool operator==(const GenericPartitioning&) const = default;
};

// One partition per quad-tree tile on the given tile levels, kept as given (unchecked, order included).
struct OstrelTilePartitioning {
    static constexpr PartitioningScheme scheme = PartitioningScheme::OstrelTile;
    std::vector<std::int32_t> tileLevels;
    bool operator==(const OstrelTilePartitioning&) const = default;

    class Builder {
    public:
        Builder& withTileLevels(std::vector<std::int32_t> levels);
        // "tileLevels is a required property." when no levels were given.
        OstrelTilePartitioning build() const;

    private:
        std::optional<std::vector<std::int32_t>> tileLevels_;
    };
};
BOOST_DESCRIBE_STRUCT(OstrelTilePartitioning, (), (tileLevels))

// The layer's data is not partitioned.
struct NoPartitioning {
    static constexpr PartitioningScheme scheme = PartitioningScheme::NoPartitioning;
    std::string toString() const { return "NoPartitioning"; }
    std::size_t hash() const { return 2; }
    bool operator==(const NoPartitioning&) const = default;
};

// One of the three partitioning schemes.
class PartitioningType : public OneKindOf<GenericPartitioning, OstrelTilePartitioning, NoPartitioning> {
public:
    using OneKindOf::OneKindOf;
    PartitioningType() : OneKindOf(GenericPartitioning{}) {}

    PartitioningScheme scheme() const;
};

// {"scheme": "generic"}, {"scheme": "ostreltile", "tileLevels": [...]}. No partitioning is the absent value: a record
// leaves its key out and reads a missing or null key as it (alone it is written as null). Reads any value by its
// "scheme" text, exact case: no scheme text gives no partitioning, a missing "tileLevels" no levels; another scheme
// fails with JsonRecordException "Unsupported Partition scheme type " + the text.
struct PartitioningSchemeSerializer {
    boost::json::value write(const PartitioningType& value) const;
    PartitioningType read(const boost::json::value& json) const;
    PartitioningType absent() const { return NoPartitioning{}; }
};
inline PartitioningSchemeSerializer jsonFormat(base::json::FormatTag<PartitioningType>) {
    return {};
}

// Where callers obtain a partitioning: the shared instances and the tile partitioning's builder.
struct Partitioning {
    static const GenericPartitioning Generic;
    static const NoPartitioning NoPartition;
    static OstrelTilePartitioning::Builder OstrelTile() { return {}; }
};
inline const GenericPartitioning Partitioning::Generic{};
inline const NoPartitioning Partitioning::NoPartition{};

}  // namespace ostrel::platform::data::client::model
