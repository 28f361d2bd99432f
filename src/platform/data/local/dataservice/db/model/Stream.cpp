/*
 * Builds a stream message from its parts and refuses it unless the payload, the partition id and
 * the handle pass their checks. The checks read the members, since the parameters have been moved
 * from by then.
 */
#include "platform/data/local/dataservice/db/model/Stream.h"

#include <stdexcept>
#include <utility>

#include "platform/data/local/dataservice/db/model/Validators.h"

namespace ostrel::platform::data::local::dataservice::db::model {

Stream::Partition::Partition(std::string layer, std::string partition, std::optional<std::string> checksum,
                             std::optional<std::int64_t> size, std::optional<std::int64_t> compressedSize,
                             std::optional<std::vector<std::byte>> data, std::optional<std::string> handle,
                             std::chrono::system_clock::time_point timestamp, std::int64_t offset)
    : layer_(std::move(layer)),
      partition_(std::move(partition)),
      checksum_(std::move(checksum)),
      size_(size),
      compressedSize_(compressedSize),
      data_(std::move(data)),
      handle_(std::move(handle)),
      timestamp_(timestamp),
      offset_(offset) {
    // Equal flags mean that both are present or both absent. An empty byte vector still counts as
    // present data.
    if (data_.has_value() == handle_.has_value()) {
        throw std::invalid_argument("requirement failed: Either data or handle, but not both, must be defined.");
    }
    // Tests only for UTF-8 and NUL, so an empty or long partition id is accepted here.
    Validators::validateText(partition_, "Partition ID");
    if (handle_) Validators::validateDataHandle(*handle_);
}

}  // namespace ostrel::platform::data::local::dataservice::db::model
