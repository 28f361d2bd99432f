#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/config/Config.h"

namespace ostrel::platform::data::client {

// The input/output failure of the gzip reader: not gzip, damaged, truncated, or larger than the output cap.
class GZipIOException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Gzip of whole payloads held in memory (stream messages, not blobs). Decompression stops with GZipIOException once
// the output would pass `maxOutputBytes`, so a small bomb cannot exhaust memory.
class GZip {
public:
    using Bytes = std::vector<std::byte>;
    static constexpr std::size_t DefaultMaxDecompressedSize = 64u * 1024 * 1024;
    static constexpr const char* ForceUnzipKey = "ostrel.platform.data-client.stream.force-unzip";
    static constexpr const char* MaxUnzipSizeKey = "ostrel.platform.data-client.stream.max-unzip-size";

    // One member: header 1f 8b 08 00 00 00 00 00 00 ff, deflate level 6, CRC-32 and length.
    static Bytes compress(const Bytes& bytes);
    // Every member in a row; bytes after a member that do not start another are ignored.
    static Bytes decompress(const Bytes& bytes, std::size_t maxOutputBytes = maxDecompressedSize());
    // At least 18 bytes starting with 1f 8b.
    static bool looksCompressed(const Bytes& bytes);
    static Bytes decompressIfNecessary(const Bytes& bytes, bool force,
                                       std::size_t maxOutputBytes = maxDecompressedSize());

    // Read once per process from the default configuration (false when absent or not a boolean).
    static bool forceGzipDecode();
    // The output cap of `decompress`, read once per process ("max-unzip-size", a byte size; 64 MiB by default).
    static std::size_t maxDecompressedSize();

    // The two readings behind the once-per-process values.
    static bool forceGzipDecodeOf(const base::config::Config& config);
    static std::size_t maxDecompressedSizeOf(const base::config::Config& config);
};

}  // namespace ostrel::platform::data::client
