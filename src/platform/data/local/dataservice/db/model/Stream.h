/*
 * Holds one stream message whose payload is either carried inline as bytes or referred to by a
 * handle. The constructor is the only way to set single values, and the accessors only read, so
 * the rule it enforces holds for the record afterwards. Most accessors return references into the
 * record, which must therefore outlive their use.
 */
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::platform::data::local::dataservice::db::model {

struct Stream {
    // One stream message. Exactly one of `data` and `handle` is present, and a handle follows the data-handle rule;
    // a record that breaks either fails with std::invalid_argument ("requirement failed: ..."), also when read back.
    class Partition {
    public:
        Partition(std::string layer, std::string partition, std::optional<std::string> checksum,
                  std::optional<std::int64_t> size, std::optional<std::int64_t> compressedSize,
                  std::optional<std::vector<std::byte>> data, std::optional<std::string> handle,
                  std::chrono::system_clock::time_point timestamp, std::int64_t offset);

        const std::string& layer() const { return layer_; }
        const std::string& partition() const { return partition_; }
        const std::optional<std::string>& checksum() const { return checksum_; }
        const std::optional<std::int64_t>& size() const { return size_; }
        const std::optional<std::int64_t>& compressedSize() const { return compressedSize_; }
        // Test for a value before reading it: when this is empty, the payload is reached through
        // handle() instead.
        const std::optional<std::vector<std::byte>>& data() const { return data_; }
        const std::optional<std::string>& handle() const { return handle_; }
        std::chrono::system_clock::time_point timestamp() const { return timestamp_; }
        std::int64_t offset() const { return offset_; }

        // Compares the members in declaration order, including timestamp and offset, so the same
        // payload at two offsets makes two different records.
        bool operator==(const Partition&) const = default;

    private:
        // Keep this order in step with the constructor's initialiser list, because members are
        // initialised in declaration order.
        std::string layer_;
        std::string partition_;
        std::optional<std::string> checksum_;
        std::optional<std::int64_t> size_;
        std::optional<std::int64_t> compressedSize_;
        std::optional<std::vector<std::byte>> data_;
        std::optional<std::string> handle_;
        std::chrono::system_clock::time_point timestamp_;
        std::int64_t offset_;
    };
};

}  // namespace ostrel::platform::data::local::dataservice::db::model
