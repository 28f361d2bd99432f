#pragma once

#include <boost/json/value.hpp>

#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/model/Partition.h"

namespace ostrel::platform::data::client {

// Reads one partition object of a page: "version" (integer), "partition", "layer" and "dataHandle" (texts)
// required; "checksum", "crc" (texts), "dataSize" and "compressedDataSize" (integers) optional, null meaning absent;
// other keys ignored, so the record has no additional metadata, time stamp or checkpoint. Failures are
// JsonRecordException naming the field.
struct ReferencePartitionSerializer {
    model::ReferencePartition read(const boost::json::value& json) const;
};

// The format set with which the metadata and query clients read their answers: the data client's plus the
// partition reader.
class MetadataClientJsonFormats : public JsonFormatSet {
public:
    static const MetadataClientJsonFormats JsonFormats;
    model::ReferencePartition readPartition(const boost::json::value& json) const {
        return ReferencePartitionSerializer{}.read(json);
    }
};

inline const MetadataClientJsonFormats MetadataClientJsonFormats::JsonFormats{};

}  // namespace ostrel::platform::data::client
