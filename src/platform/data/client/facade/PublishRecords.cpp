// Text forms, hashes and payload access of the writing records: CommitPartition, StreamPublishPartition and
// NewPartition with its payload kinds.
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>

#include "base/fs/Utf8Path.h"
#include "platform/data/client/facade/CommitPartition.h"
#include "platform/data/client/facade/NewPartition.h"
#include "platform/data/client/facade/StreamPublishPartition.h"

namespace ostrel::platform::data::client::facade {

namespace {

std::string recordText(const std::string& s) {
    return s;
}
std::string recordText(std::int64_t v) {
    return std::to_string(v);
}
// Entries come out in the map's key order, so equal maps give equal text: {a: 1, b: 2} becomes
// "Map(a -> 1,b -> 2)" and an empty map "Map()".
template <class K, class V>
std::string recordText(const std::map<K, V>& m) {
    std::string out = "Map(";
    bool first = true;
    for (const auto& [k, v] : m) {
        out += (first ? "" : ",") + recordText(k) + " -> ";
        // Only the branch that fits V is compiled, so string values need no toString() and other
        // value types must have one.
        if constexpr (std::is_same_v<V, std::string>) {
            out += v;
        } else {
            out += v.toString();
        }
        first = false;
    }
    return out + ")";
}
// Stays below the other overloads: the inner call finds only those declared above it when T is a
// number, string or standard container of them.
template <class T>
std::string recordText(const std::optional<T>& v) {
    return v ? "Some(" + recordText(*v) + ")" : std::string("None");
}

std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
}

// std::hash promises equal results only within one run of the program, so these values are not for
// storing or sending.
std::size_t hashOfText(const std::string& s) {
    return std::hash<std::string>{}(s);
}

}  // namespace

// The text also feeds the std::hash specialisation below, so a field added or dropped here changes
// the hash too.
std::string toString(const CommitPartition& p) {
    return "CommitPartition(" +
           joined({p.partition, p.layer, p.dataHandle, recordText(p.checksum), recordText(p.crc), recordText(p.dataSize),
                   recordText(p.compressedDataSize), recordText(p.timestamp), recordText(p.fields), recordText(p.metadata)}) +
           ")";
}

const std::string& layerOf(const PublishPartition& partition) {
    // The explicit reference return type matters: without it the lambda would return a copy and
    // the caller's reference would dangle. The result is valid only while the partition lives and
    // keeps its current alternative.
    return std::visit([](const auto& p) -> const std::string& { return p.layer; }, partition);
}

const std::string& partitionOf(const PublishPartition& partition) {
    return std::visit([](const auto& p) -> const std::string& { return p.partition; }, partition);
}

// The payload appears only as its byte count, which is why the hash mixes in the bytes separately.
std::string toString(const StreamPublishPartition& p) {
    return "StreamPublishPartition(" +
           joined({p.partition, p.layer, std::to_string(p.data.size()) + " bytes", recordText(p.checksum), recordText(p.crc),
                   recordText(p.dataSize), recordText(p.compressedDataSize), recordText(p.timestamp)}) +
           ")";
}

namespace newpartition {

std::int64_t ByteArrayData::size() const {
    return bytes ? static_cast<std::int64_t>(bytes->size()) : 0;
}

const Bytes& ByteArrayData::toByteArray() const {
    // A static object, since the returned reference must outlive the call when there are no bytes.
    static const Bytes empty;
    return bytes ? *bytes : empty;
}

std::int64_t FileBlob::size() const {
    // The error_code overload reports failure without throwing, so 0 means either an empty file or
    // one whose size could not be read.
    std::error_code ec;
    const auto n = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<std::int64_t>(n);
}

Bytes FileBlob::toByteArray() const {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::ios_base::failure(base::fs::utf8FromPath(file) + " (No such file or directory)");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::ios_base::failure(base::fs::utf8FromPath(file) + " (cannot be read)");
    Bytes out(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) out[i] = static_cast<std::byte>(chars[i]);
    return out;
}

// Stream and source payloads give nullopt, so callers need a separate path for them.
std::optional<BufferedBlob> asBuffered(const Blob& blob) {
    if (const auto* b = std::get_if<ByteArrayData>(&blob)) return BufferedBlob(*b);
    if (const auto* f = std::get_if<FileBlob>(&blob)) return BufferedBlob(*f);
    return std::nullopt;
}

std::int64_t size(const BufferedBlob& blob) {
    return std::visit([](const auto& b) { return b.size(); }, blob);
}

Bytes toByteArray(const BufferedBlob& blob) {
    // One alternative returns a reference and the other a value; Bytes(...) gives the caller its
    // own copy either way.
    return std::visit([](const auto& b) { return Bytes(b.toByteArray()); }, blob);
}

// Describes the payload without reading its content, so a stream is not consumed by printing it.
std::string toString(const Blob& blob) {
    if (const auto* b = std::get_if<ByteArrayData>(&blob))
        return "ByteArrayData(" + std::to_string(b->size()) + " bytes)";
    if (const auto* f = std::get_if<FileBlob>(&blob)) return "FileBlob(" + base::fs::utf8FromPath(f->file) + ")";
    if (std::holds_alternative<InputStreamData>(blob)) return "InputStreamData(stream)";
    return "SourceBlob(source)";
}

}  // namespace newpartition

std::string toString(const NewPartition& p) {
    return "NewPartition(" +
           joined({p.partition, p.layer, newpartition::toString(p.data), recordText(p.fields), recordText(p.metadata),
                   recordText(p.checksum), recordText(p.crc), recordText(p.dataSize), recordText(p.compressedDataSize),
                   recordText(p.additionalMetadata), recordText(p.timestamp)}) +
           ")";
}

}  // namespace ostrel::platform::data::client::facade

namespace facade_ns = ostrel::platform::data::client::facade;

std::size_t std::hash<facade_ns::CommitPartition>::operator()(const facade_ns::CommitPartition& p) const noexcept {
    return facade_ns::hashOfText(facade_ns::toString(p));
}

std::size_t std::hash<facade_ns::StreamPublishPartition>::operator()(
    const facade_ns::StreamPublishPartition& p) const noexcept {
    std::size_t h = facade_ns::hashOfText(facade_ns::toString(p));
    // Makes the hash depend on byte order: from h = 1, bytes 2, 3 give 33 then 1026, while 3, 2
    // give 34 then 1056. Overflow wraps, as size_t is unsigned.
    for (std::byte b : p.data) h = h * 31 + static_cast<std::size_t>(b);
    return h;
}

// In-memory payloads count only by length and files only by path, so records differing just in
// content share a hash and equality must separate them.
std::size_t std::hash<facade_ns::NewPartition>::operator()(const facade_ns::NewPartition& p) const noexcept {
    return facade_ns::hashOfText(facade_ns::toString(p));
}
