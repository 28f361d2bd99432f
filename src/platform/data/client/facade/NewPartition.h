#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/runtime/Source.h"
#include "platform/data/client/model/PublishPartition.h"

namespace ostrel::platform::data::client::facade {

// The payload kinds of a new partition. The payload stays the caller's: a held array, file, stream or source is
// read only when the partition is uploaded.
namespace newpartition {

using Bytes = std::vector<std::byte>;

// Bytes shared with the caller, never copied by the record; two payloads are equal when they hold the same array.
struct ByteArrayData {
    std::shared_ptr<const Bytes> bytes;

    // The number of bytes held.
    std::int64_t size() const;
    // The held array itself.
    const Bytes& toByteArray() const;
    bool operator==(const ByteArrayData& o) const { return bytes == o.bytes; }
};

// A file named by its path; equal payloads name the same path.
struct FileBlob {
    std::filesystem::path file;

    // The file's length now; 0 when it does not exist or cannot be read.
    std::int64_t size() const;
    // The whole file, read at each call; std::ios_base::failure when it is missing or unreadable.
    Bytes toByteArray() const;
    bool operator==(const FileBlob& o) const { return file == o.file; }
};

// An open stream, read once by the upload; equal payloads hold the same stream.
struct InputStreamData {
    std::shared_ptr<std::istream> stream;
    bool operator==(const InputStreamData& o) const { return stream == o.stream; }
};

// A pull stream of byte chunks, run once by the upload; equal payloads hold the same source.
struct SourceBlob {
    std::shared_ptr<base::runtime::Source> source;
    bool operator==(const SourceBlob& o) const { return source == o.source; }
};

// The two payload kinds that can be taken into memory whole.
using BufferedBlob = std::variant<ByteArrayData, FileBlob>;
using Blob = std::variant<ByteArrayData, FileBlob, InputStreamData, SourceBlob>;

// The payload as a buffered kind, when it is one.
std::optional<BufferedBlob> asBuffered(const Blob& blob);
std::int64_t size(const BufferedBlob& blob);
Bytes toByteArray(const BufferedBlob& blob);

// "ByteArrayData(<n> bytes)", "FileBlob(<path>)", "InputStreamData(...)", "SourceBlob(...)".
std::string toString(const Blob& blob);

}  // namespace newpartition

// A partition that a caller wants to write, with its payload. `fields` and `metadata` matter for index layers.
struct NewPartition {
    using Blob = newpartition::Blob;
    using ByteArrayData = newpartition::ByteArrayData;
    using FileBlob = newpartition::FileBlob;
    using InputStreamData = newpartition::InputStreamData;
    using SourceBlob = newpartition::SourceBlob;
    using BufferedBlob = newpartition::BufferedBlob;

    std::string partition;
    std::string layer;
    Blob data;
    std::optional<model::IndexFields> fields;
    std::optional<model::IndexMetadata> metadata;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::optional<std::int64_t> dataSize;
    std::optional<std::int64_t> compressedDataSize;
    std::optional<std::string> additionalMetadata;
    std::optional<std::int64_t> timestamp;

    bool operator==(const NewPartition&) const = default;
};

// "NewPartition(<partition>,<layer>,<payload>,<fields>,...)": the eleven fields in order, an absent optional as
// "None", a present one as "Some(<value>)".
std::string toString(const NewPartition& partition);

}  // namespace ostrel::platform::data::client::facade

template <>
struct std::hash<ostrel::platform::data::client::facade::NewPartition> {
    std::size_t operator()(const ostrel::platform::data::client::facade::NewPartition& p) const noexcept;
};
