#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/facade/NewPartition.h"
#include "platform/data/client/model/IndexValue.h"

namespace ostrel::platform::data::client::facade::stddsl {

// The new partitions of the commands are the core records.
using NewPartition = facade::NewPartition;

// Fills a new partition step by step. Each `with` step checks its argument and throws std::invalid_argument
// "requirement failed: <check>" when it fails, leaving the builder unchanged; `build` checks that partition, layer
// and payload are set ("<field> is a required property." for the first missing one). Reusable: a second `build`
// gives an equal record sharing the same payload. The payload stays the caller's and is not read here.
class NewPartitionBuilder {
public:
    NewPartitionBuilder& withPartition(std::optional<std::string> partition);
    NewPartitionBuilder& withLayer(std::optional<std::string> layer);
    // A file that must exist now (a directory counts); it is read only when the partition is uploaded.
    NewPartitionBuilder& withData(std::optional<std::filesystem::path> file);
    NewPartitionBuilder& withData(std::shared_ptr<std::istream> stream);
    // The array itself, not a copy.
    NewPartitionBuilder& withData(std::shared_ptr<const std::vector<std::byte>> bytes);
    // A later entry with the same name replaces the earlier one.
    NewPartitionBuilder& addField(const std::string& name, model::IndexValue value);
    NewPartitionBuilder& addMetadata(const std::string& name, const std::string& value);

    NewPartition build() const;

private:
    std::optional<std::string> partition_;
    std::optional<std::string> layer_;
    std::optional<NewPartition::Blob> data_;
    std::optional<model::IndexFields> fields_;
    std::optional<model::IndexMetadata> metadata_;
    std::optional<std::string> checksum_;
    std::optional<std::string> crc_;
    std::optional<std::int64_t> dataSize_;
    std::optional<std::int64_t> compressedDataSize_;
    std::optional<std::int64_t> timestamp_;
};

}  // namespace ostrel::platform::data::client::facade::stddsl
