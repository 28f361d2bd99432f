#pragma once

#include <string>

namespace ostrel::platform::cli::config {

// One index field definition of partition put's index configuration file: the files it applies to and the field's
// type (as written), key and value. Partition put takes it as its IndexDefinition.
struct LayerPartitionPutIndexDefinition {
    std::string fileMask;
    std::string indexType;
    std::string indexKey;
    std::string indexValue;

    // All four set (a value is never empty).
    bool complete() const {
        return !fileMask.empty() && !indexType.empty() && !indexKey.empty() && !indexValue.empty();
    }
    bool operator==(const LayerPartitionPutIndexDefinition&) const = default;
};

}  // namespace ostrel::platform::cli::config
