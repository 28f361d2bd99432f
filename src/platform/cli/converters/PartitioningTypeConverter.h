#pragma once

#include <string>

#include "platform/cli/converters/IStringConverter.h"
#include "platform/data/client/model/Partitioning.h"

namespace ostrel::platform::cli {

// "generic" gives the generic partitioning; "ostreltile", optionally followed by ":" and comma-separated tile levels,
// the quad-tile partitioning on those levels (none without the list); the scheme name ignores letter case.
class PartitioningTypeConverter : public IStringConverter<data::client::model::PartitioningType> {
public:
    data::client::model::PartitioningType convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
