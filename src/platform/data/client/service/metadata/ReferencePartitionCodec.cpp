/*
 * Turns one partition object into a ReferencePartition by pulling its members in whatever order
 * they come. A key is mapped to its index in Keys, and that index selects both a bit in a pending
 * mask and the field to fill. A cleared bit marks a key as seen, which exposes duplicates during
 * the loop and missing required keys after it. The nested checkpoint object is read by the same
 * scheme with a mask of its own, and errors go through the reader so that they carry its position.
 */
#include "platform/data/client/service/metadata/ReferencePartitionCodec.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::platform::data::client::service::metadata {

namespace {

// The order matters: the position is the case number in decodeValue, and the first four entries
// are the required keys.
constexpr std::string_view Keys[] = {"version",    "partition",          "layer",
                                     "dataHandle", "checksum",           "crc",
                                     "dataSize",   "compressedDataSize", "additionalMetadata",
                                     "timestamp",  "checkpoint"};
constexpr int KeyCount = 11;

// Gives the position in Keys, for example 9 for "timestamp", or -1 for an unknown key. "partition"
// has the same length, so the text comparison is what separates the two.
int keyIndex(std::string_view key) {
    // The length picks the few candidates; the exact text decides.
    for (int i = 0; i < KeyCount; ++i) {
        if (Keys[i].size() == key.size() && Keys[i] == key) return i;
    }
    return -1;
}

[[noreturn]] void duplicated(PullJsonReader& reader, std::string_view key) {
    reader.decodeError("duplicated field \"" + std::string(key) + "\"");
}

[[noreturn]] void missing(PullJsonReader& reader, std::string_view key) {
    reader.decodeError("missing required field \"" + std::string(key) + "\"");
}

// True when the next value is null (taken); false with the reader back before the value.
bool takeNull(PullJsonReader& reader) {
    if (!reader.isNextToken('n')) return false;
    // The 'n' was only a probe; readNullOrError matches all four letters, so the reader must stand
    // on the first one again.
    reader.rollbackToken();
    reader.readNullOrError("expected value or null");
    return true;
}

// Runs after each member value. A comma sets more, and the caller's next readKey then insists on a
// key, so a trailing comma is refused.
void endOfMember(PullJsonReader& reader, bool& more) {
    if (reader.isNextToken(',')) {
        more = true;
        return;
    }
    if (!reader.isNextToken('}')) reader.decodeError("expected '}' or ','");
    more = false;
}

CheckpointMark decodeCheckpoint(PullJsonReader& reader) {
    if (!reader.isNextToken('{')) reader.decodeError("expected '{'");
    // Bit 0 stands for kafkaPartitionId and bit 1 for offset, both required. An empty object
    // leaves the mask at 3 and fails on the first of them.
    unsigned pending = 3;
    std::string id;
    std::int64_t offset = 0;
    bool more = !reader.isNextToken('}');
    while (more) {
        auto key = reader.readKey();
        if (key == "kafkaPartitionId") {
            if ((pending & 1U) == 0) duplicated(reader, key);
            pending &= ~1U;
            id = reader.readString();
        } else if (key == "offset") {
            if ((pending & 2U) == 0) duplicated(reader, key);
            pending &= ~2U;
            offset = reader.readInt64();
        } else {
            reader.skip();
        }
        endOfMember(reader, more);
    }
    if (pending & 1U) missing(reader, "kafkaPartitionId");
    if (pending & 2U) missing(reader, "offset");
    return CheckpointMark{std::move(id), offset};
}

}  // namespace

ReferencePartition ReferencePartitionCodec::decodeValue(PullJsonReader& reader,
                                                        const std::optional<ReferencePartition>& defaultValue) const {
    // The default is tested first, so without one the 'n' isn't probed and null fails the check
    // for '{' below.
    if (defaultValue && reader.isNextToken('n')) {
        reader.rollbackToken();
        reader.readNullOrError("expected '{'");
        return *defaultValue;
    }
    if (!reader.isNextToken('{')) reader.decodeError("expected '{'");
    // Sets one bit for each key: (1 << 11) - 1 = 2047.
    unsigned pending = (1U << KeyCount) - 1;
    ReferencePartition p;
    bool more = !reader.isNextToken('}');
    while (more) {
        auto key = reader.readKey();
        int index = keyIndex(key);
        if (index < 0) {
            reader.skip();
        } else {
            unsigned bit = 1U << index;
            // The key may be a view into the reader's buffer, so it is used here before the value
            // is read.
            if ((pending & bit) == 0) duplicated(reader, key);
            pending &= ~bit;
            switch (index) {
                case 0:
                    p.version = reader.readInt64();
                    break;
                case 1:
                    p.partition = reader.readString();
                    break;
                case 2:
                    p.layer = reader.readString();
                    break;
                case 3:
                    p.dataHandle = reader.readString();
                    break;
                case 4:
                    // A null leaves the field as it was constructed, but the key's bit is already
                    // cleared, so a second "checksum" still counts as a duplicate.
                    if (!takeNull(reader)) p.checksum = reader.readString();
                    break;
                case 5:
                    if (!takeNull(reader)) p.crc = reader.readString();
                    break;
                case 6:
                    if (!takeNull(reader)) p.dataSize = reader.readInt64();
                    break;
                case 7:
                    if (!takeNull(reader)) p.compressedDataSize = reader.readInt64();
                    break;
                case 8:
                    if (!takeNull(reader)) p.additionalMetadata = reader.readString();
                    break;
                case 9:
                    if (!takeNull(reader)) p.timestamp = reader.readInt64();
                    break;
                default:
                    if (!takeNull(reader)) p.checkpoint = decodeCheckpoint(reader);
                    break;
            }
        }
        endOfMember(reader, more);
    }
    // Bits 0 to 3 are the required keys. When several are missing, the error names the first in
    // Keys order; optional keys may stay pending.
    for (int i = 0; i < 4; ++i) {
        if (pending & (1U << i)) missing(reader, Keys[i]);
    }
    return p;
}

}  // namespace ostrel::platform::data::client::service::metadata
