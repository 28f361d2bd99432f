#pragma once

#include <string>

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

// "catalog layer partition": the partitions of non-stream layers. The layer group hands it its local flag, and it
// hands the flag on to every child.
class PartitionCommandGroup final : public TableGroup {
public:
    static constexpr const char* MODIFIED_SINCE_MESSAGE = "No partitions found modified after %s timestamp";
    static constexpr const char* PARTITION_WAS_DOWNLOADED_MESSAGE_TEMPLATE =
        "%s Partition %s was successfully downloaded to %s";
    static constexpr const char* PARTITIONS_WERE_DOWNLOADED_MESSAGE_TEMPLATE =
        "%s Partitions: %s were successfully downloaded to %s";
    static constexpr const char* NONE_PARTITION_WAS_DOWNLOADED = "%s None partition was downloaded";
    static constexpr const char* PARTITIONS_WERE_NOT_FOUND_MESSAGE_TEMPLATE = "Partitions: %s were not found";
    static constexpr const char* PARTITION_WAS_NOT_FOUND_MESSAGE_TEMPLATE = "Partition %s was not found";
    static constexpr const char* FAILED_TO_DOWNLOAD_SOME_PARTITIONS_MESSAGE_TEMPLATE =
        "Failed to download some partitions. Possibly, partitions were deleted due to layer TTL configuration";

    explicit PartitionCommandGroup(bool local = false);
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
