#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <variant>

#include "base/json/EnumFormat.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/model/ModelSupport.h"

// The storage volume of a layer's data.
namespace ostrel::platform::data::client::model {

enum class VolumeType { Durable, Volatile };
BOOST_DESCRIBE_ENUM(VolumeType, Durable, Volatile)
constexpr base::json::EnumSerializer<VolumeType> jsonFormat(base::json::FormatTag<VolumeType>) {
    return base::json::EnumSerializer<VolumeType>("com.ostrel.platform.data.client.model.VolumeType");
}

// What the volatile store does when its memory is full.
enum class MaxMemoryPolicy { failOnWrite, replaceLessRecentlyUsedKey };
BOOST_DESCRIBE_ENUM(MaxMemoryPolicy, failOnWrite, replaceLessRecentlyUsedKey)

// The policy's own name ("failOnWrite"), read in any letter case as base::json::EnumSerializer reads.
struct MaxMemoryPolicySerializer {
    boost::json::value write(MaxMemoryPolicy value) const;
    MaxMemoryPolicy read(const boost::json::value& json) const;
};
inline MaxMemoryPolicySerializer jsonFormat(base::json::FormatTag<MaxMemoryPolicy>) {
    return {};
}

struct DurableVolume {
    static constexpr VolumeType volumeType = VolumeType::Durable;
    std::string toString() const { return "DurableVolume"; }
    std::size_t hash() const { return 1; }
    bool operator==(const DurableVolume&) const = default;
};

// A volatile volume; the policy is absent when the layer was configured without one.
struct VolatileVolume {
    static constexpr VolumeType volumeType = VolumeType::Volatile;
    std::optional<MaxMemoryPolicy> maxMemoryPolicy;
    bool operator==(const VolatileVolume&) const = default;
};
BOOST_DESCRIBE_STRUCT(VolatileVolume, (), (maxMemoryPolicy))

// One of the two volume kinds.
class Volume : public OneKindOf<DurableVolume, VolatileVolume> {
public:
    using OneKindOf::OneKindOf;
    Volume() : OneKindOf(DurableVolume{}) {}

    VolumeType volumeType() const;
    // The volatile volume itself; for the durable volume TypeCastException
    // "com.ostrel.platform.data.client.model.DurableVolume$ can not be cast to VolatileVolume".
    const VolatileVolume& asVolatileVolume() const;
};

// Where callers obtain a volume: the shared durable volume, or a volatile one without policy.
struct Volumes {
    static const DurableVolume Durable;
    static VolatileVolume Volatile() { return {}; }
};
inline const DurableVolume Volumes::Durable{};

}  // namespace ostrel::platform::data::client::model
