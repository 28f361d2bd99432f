#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base::runtime {

using Chunk = std::vector<std::byte>;

// A pull-based byte stream: each `next` gives the next chunk, or nothing at the end (and from then
// on). It may throw; a stream that threw is not pulled again. Nothing is produced before it is
// asked for, so a slow consumer slows its producer and memory stays bounded by the stages' chunks.
class Source {
public:
    virtual ~Source() = default;
    virtual std::optional<Chunk> next() = 0;
};

using SourcePtr = std::unique_ptr<Source>;

// A stage: a source that reads another one.
class StageSource : public Source {
public:
    explicit StageSource(SourcePtr upstream) : upstream_(std::move(upstream)) {}

protected:
    Source& upstream() { return *upstream_; }

private:
    SourcePtr upstream_;
};

// Chunks held in memory, given out in order.
class MemorySource final : public Source {
public:
    explicit MemorySource(std::vector<Chunk> chunks) : chunks_(std::move(chunks)) {}
    // One buffer given out in chunks of at most `chunkSize` bytes.
    MemorySource(const Chunk& data, std::size_t chunkSize);
    std::optional<Chunk> next() override;

private:
    std::vector<Chunk> chunks_;
    std::size_t index_ = 0;
};

// A file read in chunks of `chunkSize` bytes.
class FileSource final : public Source {
public:
    FileSource(const std::filesystem::path& path, std::size_t chunkSize = 64 * 1024);
    std::optional<Chunk> next() override;

private:
    std::ifstream in_;
    std::size_t chunkSize_;
    std::filesystem::path path_;
};

// Pulls the whole stream into one buffer (for payloads known to be small).
Chunk readAll(Source& source);
// Pulls the stream to its end, dropping the bytes; returns how many there were.
std::size_t drain(Source& source);

Chunk toChunk(std::string_view text);
std::string toString(const Chunk& chunk);

}  // namespace base::runtime
