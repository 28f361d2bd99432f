/*
 * Assembles a new partition record from values given one at a time. Each setter stores its value
 * and returns the builder, so calls can be chained in whatever order suits the caller. The three
 * payload overloads write to one shared slot, so the last successful call decides which payload is
 * used. The build step checks the required values and copies what is stored into a record.
 */
#include "platform/data/client/facade/stddsl/NewPartitionBuilder.h"

#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::data::client::facade::stddsl {

namespace {

void require(bool condition, const char* text) {
    if (!condition) throw std::invalid_argument(std::string("requirement failed: ") + text);
}

}  // namespace

NewPartitionBuilder& NewPartitionBuilder::withPartition(std::optional<std::string> partition) {
    // Only a missing value is refused; an empty string passes this check.
    require(partition.has_value(), "partition cannot be null");
    partition_ = std::move(partition);
    return *this;
}

NewPartitionBuilder& NewPartitionBuilder::withLayer(std::optional<std::string> layer) {
    require(layer.has_value(), "layer cannot be null");
    layer_ = std::move(layer);
    return *this;
}

NewPartitionBuilder& NewPartitionBuilder::withData(std::optional<std::filesystem::path> file) {
    require(file.has_value(), "data cannot be null");
    std::error_code ec;
    // With an error code the lookup returns false instead of throwing, so a path that cannot be
    // examined is reported like a missing file.
    require(std::filesystem::exists(*file, ec), "data file should exist");
    data_ = NewPartition::Blob(NewPartition::FileBlob{std::move(*file)});
    return *this;
}

NewPartitionBuilder& NewPartitionBuilder::withData(std::shared_ptr<std::istream> stream) {
    require(stream != nullptr, "data InputStream cannot be null");
    data_ = NewPartition::Blob(NewPartition::InputStreamData{std::move(stream)});
    return *this;
}

NewPartitionBuilder& NewPartitionBuilder::withData(std::shared_ptr<const std::vector<std::byte>> bytes) {
    require(bytes != nullptr, "data cannot be null");
    data_ = NewPartition::Blob(NewPartition::ByteArrayData{std::move(bytes)});
    return *this;
}

NewPartitionBuilder& NewPartitionBuilder::addField(const std::string& name, model::IndexValue value) {
    // The container is created by the first entry, so a builder without fields hands on an unset
    // optional rather than an empty container.
    if (!fields_) fields_.emplace();
    fields_->insert_or_assign(name, std::move(value));
    return *this;
}

NewPartitionBuilder& NewPartitionBuilder::addMetadata(const std::string& name, const std::string& value) {
    if (!metadata_) metadata_.emplace();
    metadata_->insert_or_assign(name, value);
    return *this;
}

NewPartition NewPartitionBuilder::build() const {
    // The dereferences below rely on these checks leaving the method when a value is unset.
    if (!partition_) ExceptionUtils::requiredFieldError("partition");
    if (!layer_) ExceptionUtils::requiredFieldError("layer");
    if (!data_) ExceptionUtils::requiredFieldError("data");
    // Values are matched by position, so their order must follow the record's.
    return NewPartition{*partition_,         *layer_,      *data_,    fields_, metadata_, checksum_, crc_, dataSize_,
                        compressedDataSize_, std::nullopt, timestamp_};
}

}  // namespace ostrel::platform::data::client::facade::stddsl
