/*
 * Maps both kinds of publish partition onto one record type and writes the list as JSON. The
 * record's unused payload or handle field stays empty, which keeps it out of the text.
 */
#include "platform/data/client/json/PublishPartitionJson.h"

#include <span>

#include "account/auth/OAuth1Signer.h"
#include "platform/data/client/json/DataClientJsonFormats.h"

namespace ostrel::platform::data::client::PublishPartitionJson {

namespace {

struct Convert {
    // The values are matched to the record's fields by position, so their order must follow its
    // declaration.
    model::PublicationPartition operator()(const model::CommitPartitionImpl& p) const {
        return {p.partition, p.checksum,   p.crc,        p.compressedDataSize,
                p.dataSize,  std::nullopt, p.dataHandle, p.timestamp};
    }
    model::PublicationPartition operator()(const model::StreamPublishPartition& p) const {
        const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(p.data.data()),
                                                   p.data.size());
        // The sizes are taken from the partition and not from the longer Base64 text: the two
        // bytes "ab" become the four characters "YWI=".
        return {p.partition,  p.checksum, p.crc, p.compressedDataSize, p.dataSize, account::base64Encode(bytes),
                std::nullopt, p.timestamp};
    }
};

}  // namespace

model::PublicationPartition toPublicationPartition(const model::PublishPartition& partition) {
    // Convert has no catch-all, so a new kind of partition needs its own overload here.
    return std::visit(Convert{}, partition);
}

std::string marshal(const std::vector<model::PublishPartition>& partitions) {
    model::PublicationPartitions list;
    list.partitions.reserve(partitions.size());
    for (const auto& p : partitions) list.partitions.push_back(toPublicationPartition(p));
    return DataClientJsonFormats::JsonFormats.write(list);
}

}  // namespace ostrel::platform::data::client::PublishPartitionJson
