#pragma once

#include <boost/describe.hpp>
#include <string>

#include "base/text/EnumText.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

// The property words of a partition record, as the partition listings name them; the text of each is its word.
enum class PartitionProperties { DATA_HANDLE, PARTITION, SIZE, CHECKSUM, CRC };
BOOST_DESCRIBE_ENUM(PartitionProperties, DATA_HANDLE, PARTITION, SIZE, CHECKSUM, CRC)
constexpr auto enumWireTexts(PartitionProperties) {
    return base::text::wireTextsInOrder<PartitionProperties>({"dataHandle", "partition", "size", "checksum", "crc"});
}

inline std::string toString(PartitionProperties property) {
    return std::string(base::text::enumText(property));
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
