#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/runtime/Source.h"

namespace base::runtime {

// Counts the bytes and chunks that pass; `onChunk` (when given) sees the running byte count.
class CountingSource final : public StageSource {
public:
    explicit CountingSource(SourcePtr upstream, std::function<void(std::uint64_t)> onChunk = {})
        : StageSource(std::move(upstream)), onChunk_(std::move(onChunk)) {}
    std::optional<Chunk> next() override;
    std::uint64_t bytes() const { return bytes_.load(); }
    std::uint64_t chunks() const { return chunks_.load(); }

private:
    std::function<void(std::uint64_t)> onChunk_;
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<std::uint64_t> chunks_{0};
};

// Gives chunks of exactly `size` bytes (the last one may be shorter), holding at most one chunk
// plus one upstream chunk.
class ChunkingSource final : public StageSource {
public:
    ChunkingSource(SourcePtr upstream, std::size_t size);
    std::optional<Chunk> next() override;

private:
    std::size_t size_;
    Chunk pending_;
    std::size_t offset_ = 0;
    bool ended_ = false;
};

enum class ZlibFormat { Gzip, Deflate, RawDeflate };

// Compresses or decompresses with zlib. Decompression of Gzip also reads concatenated members.
class ZlibSource final : public StageSource {
public:
    enum class Mode { Compress, Decompress };
    ZlibSource(SourcePtr upstream, Mode mode, ZlibFormat format, int level = 6, std::size_t outputChunk = 64 * 1024);
    ~ZlibSource() override;
    std::optional<Chunk> next() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Computes the CRC-32C of the bytes that pass; `value` is final once the stream ended.
class Crc32cSource final : public StageSource {
public:
    explicit Crc32cSource(SourcePtr upstream) : StageSource(std::move(upstream)) {}
    std::optional<Chunk> next() override;
    std::uint32_t value() const { return crc_; }

private:
    std::uint32_t crc_ = 0;
};

// Computes a message digest (an OpenSSL name such as "SHA256" or "MD5") of the bytes that pass.
class DigestSource final : public StageSource {
public:
    DigestSource(SourcePtr upstream, const std::string& algorithm);
    ~DigestSource() override;
    std::optional<Chunk> next() override;
    // The digest in lower-case hexadecimal, once the stream ended.
    std::string hex() const;
    const std::vector<unsigned char>& digest() const { return digest_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<unsigned char> digest_;
};

}  // namespace base::runtime
