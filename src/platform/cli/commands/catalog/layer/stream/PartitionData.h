#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ostrel::platform::cli::commands::catalog::layer::stream {

// One stream message read by stream get, or one record sent by stream ingest: its name and its bytes.
struct PartitionData {
    std::string name;
    std::vector<std::byte> data;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
