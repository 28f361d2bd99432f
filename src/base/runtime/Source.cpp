/*
 * Implements the in-memory and file streams and the helpers that read a stream to its end or
 * convert between text and bytes.
 */
#include "base/runtime/Source.h"

#include <cstring>
#include <stdexcept>

#include "base/fs/Utf8Path.h"

namespace base::runtime {

MemorySource::MemorySource(const Chunk& data, std::size_t chunkSize) {
    if (chunkSize == 0) throw std::invalid_argument("requirement failed: chunk size must be positive");
    // Ten bytes with a chunk size of 4 give chunks of 4, 4 and 2; empty data gives none.
    for (std::size_t at = 0; at < data.size(); at += chunkSize) {
        auto end = std::min(data.size(), at + chunkSize);
        chunks_.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at),
                             data.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

std::optional<Chunk> MemorySource::next() {
    if (index_ >= chunks_.size()) return std::nullopt;
    // The chunk is moved out, so the stream can be read only once.
    return std::move(chunks_[index_++]);
}

// A chunk size of 0 selects 64 KiB here, while MemorySource rejects it.
FileSource::FileSource(const std::filesystem::path& path, std::size_t chunkSize)
    : in_(path, std::ios::binary), chunkSize_(chunkSize == 0 ? 64 * 1024 : chunkSize), path_(path) {
    if (!in_) throw std::runtime_error("Cannot read file " + base::fs::utf8FromPath(path));
}

std::optional<Chunk> FileSource::next() {
    Chunk chunk(chunkSize_);
    in_.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    auto got = static_cast<std::size_t>(in_.gcount());
    // Reaching the end during a read sets eof and fail but not bad, so a short last chunk is still
    // returned below.
    if (in_.bad()) throw std::runtime_error("Cannot read file " + base::fs::utf8FromPath(path_));
    if (got == 0) return std::nullopt;
    chunk.resize(got);
    return chunk;
}

Chunk readAll(Source& source) {
    Chunk all;
    while (auto c = source.next()) all.insert(all.end(), c->begin(), c->end());
    return all;
}

std::size_t drain(Source& source) {
    std::size_t n = 0;
    while (auto c = source.next()) n += c->size();
    return n;
}

Chunk toChunk(std::string_view text) {
    Chunk c(text.size());
    // An empty view or vector may have a null data pointer, which memcpy does not allow even for
    // zero bytes.
    if (!text.empty()) std::memcpy(c.data(), text.data(), text.size());
    return c;
}

std::string toString(const Chunk& chunk) {
    return std::string(reinterpret_cast<const char*>(chunk.data()), chunk.size());
}

}  // namespace base::runtime
