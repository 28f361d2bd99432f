/*
 * Packs and unpacks gzip data in memory through zlib, with a cap on the unpacked size.
 * `decompress` is strict and throws, while `decompressIfNecessary`, unless forced, first looks for
 * the gzip magic bytes and gives back its input when the data does not unpack. The switch and the
 * cap are read from configuration once, at first use, and fall back to defaults when unset or
 * unreadable.
 */
#include "platform/data/client/utils/GZip.h"

#include <zlib.h>

#include <cstring>

#include "base/config/ConfigLoader.h"
#include "base/log/Log.h"

namespace ostrel::platform::data::client {

namespace {

base::log::Logger& log() {
    static base::log::Logger logger = base::log::getLogger("GZip");
    return logger;
}

base::config::Config defaultConfig() {
    try {
        return base::config::ConfigLoader::load();
    } catch (...) {
        return base::config::Config::parseString("");
    }
}

}  // namespace

GZip::Bytes GZip::compress(const Bytes& bytes) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("Cannot start the gzip compressor");
    }
    gz_header header{};
    // 255 stands for an unknown operating system, so this field does not vary with the platform.
    // zlib keeps the pointer to `header`, which must therefore live until the header is written.
    header.os = 255;
    deflateSetHeader(&z, &header);
    // Room for the worst case lets a single `deflate` call finish; anything but `Z_STREAM_END` is
    // then a failure.
    Bytes out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    auto produced = out.size() - z.avail_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip compression failed");
    out.resize(produced);
    return out;
}

GZip::Bytes GZip::decompress(const Bytes& bytes, std::size_t maxOutputBytes) {
    Bytes out;
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) throw GZipIOException("Cannot start the gzip reader");
    std::size_t offset = 0;
    bool first = true;
    unsigned char step[1024];
    try {
        // The first pass runs unconditionally, so empty or foreign input fails instead of giving
        // an empty result. Later passes need another gzip magic; other trailing bytes are ignored.
        while (first || (bytes.size() - offset >= 2 && bytes[offset] == std::byte{0x1f} &&
                         bytes[offset + 1] == std::byte{0x8b})) {
            first = false;
            if (offset > 0) inflateReset(&z);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(bytes.data() + offset));
            z.avail_in = static_cast<uInt>(bytes.size() - offset);
            int rc = Z_OK;
            while (rc != Z_STREAM_END) {
                z.next_out = step;
                z.avail_out = sizeof step;
                rc = inflate(&z, Z_NO_FLUSH);
                if (rc != Z_OK && rc != Z_STREAM_END) {
                    if (rc == Z_BUF_ERROR && z.avail_in == 0)
                        throw GZipIOException("Unexpected end of ZLIB input stream");
                    if (rc != Z_BUF_ERROR) {
                        throw GZipIOException(std::string("Invalid gzip data") +
                                              (z.msg ? ": " + std::string(z.msg) : ""));
                    }
                }
                std::size_t got = sizeof step - z.avail_out;
                // Written as a subtraction because `out` never exceeds the limit, while a sum
                // could overflow with a very large one. With a limit of 1500, a first step of 1024
                // bytes passes and a second of more than 476 throws. The limit counts all members
                // together.
                if (got > maxOutputBytes - out.size()) {
                    throw GZipIOException("Decompressed data exceeds the limit of " + std::to_string(maxOutputBytes) +
                                          " bytes");
                }
                out.insert(out.end(), reinterpret_cast<std::byte*>(step), reinterpret_cast<std::byte*>(step) + got);
                if (rc == Z_OK && got == 0 && z.avail_in == 0)
                    throw GZipIOException("Unexpected end of ZLIB input stream");
            }
            // What zlib left unread starts after this member's trailer: of 70 bytes with 40 left,
            // the next member is sought at 30.
            offset = bytes.size() - z.avail_in;
        }
    } catch (...) {
        inflateEnd(&z);
        throw;
    }
    inflateEnd(&z);
    return out;
}

bool GZip::looksCompressed(const Bytes& bytes) {
    // A gzip member has at least 10 bytes of header and 8 of trailer.
    return bytes.size() >= 18 && bytes[0] == std::byte{0x1f} && bytes[1] == std::byte{0x8b};
}

GZip::Bytes GZip::decompressIfNecessary(const Bytes& bytes, bool force, std::size_t maxOutputBytes) {
    if (force) return decompress(bytes, maxOutputBytes);
    if (!looksCompressed(bytes)) return bytes;
    try {
        return decompress(bytes, maxOutputBytes);
    } catch (const GZipIOException&) {
        // Data over the size limit also ends up here and is returned still packed; other
        // exceptions pass on to the caller.
        log()->warn(
            "Decompression failed. Either your data was corrupted or starts with gzip magic header. Returning original "
            "data.");
        return bytes;
    }
}

bool GZip::forceGzipDecodeOf(const base::config::Config& config) {
    try {
        return config.hasPath(ForceUnzipKey) && config.getBool(ForceUnzipKey);
    } catch (...) {
        return false;
    }
}

std::size_t GZip::maxDecompressedSizeOf(const base::config::Config& config) {
    try {
        if (config.hasPath(MaxUnzipSizeKey)) {
            auto v = config.getBytes(MaxUnzipSizeKey);
            // Zero or a negative size counts as unset, and so does a value that cannot be read.
            if (v > 0) return static_cast<std::size_t>(v);
        }
    } catch (...) {
    }
    return DefaultMaxDecompressedSize;
}

bool GZip::forceGzipDecode() {
    static const bool value = [] {
        bool v = forceGzipDecodeOf(defaultConfig());
        log()->debug("force gzip decode: {}", v ? "true" : "false");
        return v;
    }();
    return value;
}

std::size_t GZip::maxDecompressedSize() {
    static const std::size_t value = maxDecompressedSizeOf(defaultConfig());
    return value;
}

}  // namespace ostrel::platform::data::client
