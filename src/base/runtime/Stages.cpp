/*
 * Pull-based stages over an upstream source: a call to next() draws chunks from the stage before
 * it as needed, and an empty optional marks the end. The counting, CRC and digest stages look at
 * the bytes and hand on the chunk they got. The chunking and zlib stages keep state between calls,
 * because their output chunks do not line up with the input ones. The digest exists only after the
 * caller has pulled through to the end, since that last call finishes it.
 */
#include "base/runtime/Stages.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "base/checksum/Crc32c.h"

namespace base::runtime {

std::optional<Chunk> CountingSource::next() {
    auto c = upstream().next();
    if (c) {
        // fetch_add gives the value from before the addition, so the size is added again: 100
        // bytes counted and a chunk of 20 report 120.
        auto total = bytes_.fetch_add(c->size()) + c->size();
        chunks_.fetch_add(1);
        if (onChunk_) onChunk_(total);
    }
    return c;
}

ChunkingSource::ChunkingSource(SourcePtr upstream, std::size_t size) : StageSource(std::move(upstream)), size_(size) {
    if (size == 0) throw std::invalid_argument("requirement failed: chunk size must be positive");
}

// Fills `out` from `pending_`, with `offset_` marking how much of it was handed out. With size 4
// and upstream chunks of 3 and 6 bytes, the calls give 3+1, then 4, then the last 1. Empty
// upstream chunks are skipped, and `ended_` keeps the upstream from being asked again after its
// end.
std::optional<Chunk> ChunkingSource::next() {
    Chunk out;
    while (out.size() < size_) {
        if (offset_ == pending_.size()) {
            if (ended_) break;
            auto c = upstream().next();
            if (!c) {
                ended_ = true;
                break;
            }
            pending_ = std::move(*c);
            offset_ = 0;
            // Only with `out` empty: bytes already collected must go out before this chunk.
            if (out.empty() && pending_.size() == size_) {  // pass through without a copy
                Chunk whole = std::move(pending_);
                pending_.clear();
                offset_ = 0;
                return whole;
            }
            continue;
        }
        auto take = std::min(size_ - out.size(), pending_.size() - offset_);
        if (out.empty()) out.reserve(size_);
        out.insert(out.end(), pending_.begin() + static_cast<std::ptrdiff_t>(offset_),
                   pending_.begin() + static_cast<std::ptrdiff_t>(offset_ + take));
        offset_ += take;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// State kept across next() calls. `z` points into `input`, so that chunk must stay in place until
// zlib has used it up.
struct ZlibSource::Impl {
    Mode mode;
    ZlibFormat format;
    std::size_t outputChunk;
    z_stream z{};
    Chunk input;
    bool inputEnded = false;
    bool finished = false;
    bool sawMember = false;

    ~Impl() {
        // zlib frees the two kinds of stream with different calls, so `mode` must match the init
        // call that was made.
        if (mode == Mode::Compress) {
            deflateEnd(&z);
        } else {
            inflateEnd(&z);
        }
    }
};

namespace {
// zlib reads the wrapper from this number: 16 added selects gzip, a negative value means raw data
// without header or checksum.
int windowBits(ZlibFormat f) {
    switch (f) {
        case ZlibFormat::Gzip:
            return 15 + 16;
        case ZlibFormat::Deflate:
            return 15;
        case ZlibFormat::RawDeflate:
            return -15;
    }
    return 15;
}
}  // namespace

ZlibSource::ZlibSource(SourcePtr upstream, Mode mode, ZlibFormat format, int level, std::size_t outputChunk)
    : StageSource(std::move(upstream)), impl_(std::make_unique<Impl>()) {
    impl_->mode = mode;
    impl_->format = format;
    // Zero would give next() no room to write, so it becomes 65536.
    impl_->outputChunk = outputChunk == 0 ? 64 * 1024 : outputChunk;
    int rc = mode == Mode::Compress
                 ? deflateInit2(&impl_->z, level, Z_DEFLATED, windowBits(format), 8, Z_DEFAULT_STRATEGY)
                 : inflateInit2(&impl_->z, windowBits(format));
    if (rc != Z_OK) {
        // Nothing to end: mark the stream so that the destructor's end call is harmless.
        throw std::runtime_error("Cannot start the compression stream");
    }
}

ZlibSource::~ZlibSource() = default;

// Runs zlib until the output chunk is full or the stream finishes, fetching input only once the
// previous chunk is used up. Input left over when the output fills stays in `input` for the next
// call.
std::optional<Chunk> ZlibSource::next() {
    auto& s = *impl_;
    if (s.finished) return std::nullopt;
    Chunk out(s.outputChunk);
    s.z.next_out = reinterpret_cast<Bytef*>(out.data());
    s.z.avail_out = static_cast<uInt>(out.size());
    while (s.z.avail_out > 0) {
        if (s.z.avail_in == 0 && !s.inputEnded) {
            auto c = upstream().next();
            if (!c) {
                s.inputEnded = true;
                s.input.clear();
            } else {
                s.input = std::move(*c);
            }
            s.z.next_in = reinterpret_cast<Bytef*>(s.input.data());
            s.z.avail_in = static_cast<uInt>(s.input.size());
            // An empty chunk is not the end: ask for another before calling zlib.
            if (s.z.avail_in == 0 && !s.inputEnded) continue;
        }
        if (s.mode == Mode::Compress) {
            // Z_FINISH is repeated, over several output chunks if need be, until zlib reports
            // Z_STREAM_END.
            int rc = deflate(&s.z, s.inputEnded ? Z_FINISH : Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                s.finished = true;
                break;
            }
            if (rc != Z_OK && rc != Z_BUF_ERROR) throw std::runtime_error("Compression failed");
        } else {
            if (s.z.avail_in == 0 && s.inputEnded) {
                // inflateReset sets total_in back to 0, so 0 here means that no byte of a further
                // member was read.
                if (s.sawMember && s.format == ZlibFormat::Gzip && s.z.total_in == 0) {
                    s.finished = true;  // ended cleanly after a complete member
                    break;
                }
                throw std::runtime_error("Unexpected end of compressed data");
            }
            int rc = inflate(&s.z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                s.sawMember = true;
                // While the upstream has not reported its end, more members may come even with no
                // input left. For the other formats the first end finishes the stream, and bytes
                // after it stay unread.
                if (s.format == ZlibFormat::Gzip && (s.z.avail_in > 0 || !s.inputEnded)) {
                    inflateReset(&s.z);  // another member may follow
                    continue;
                }
                s.finished = true;
                break;
            }
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR) {
                throw std::runtime_error(std::string("Invalid compressed data") +
                                         (s.z.msg ? ": " + std::string(s.z.msg) : ""));
            }
        }
    }
    // Drops the unused tail: 65536 bytes with 60000 still available leave 5536.
    out.resize(out.size() - s.z.avail_out);
    if (out.empty()) return s.finished ? std::nullopt : next();
    return out;
}

std::optional<Chunk> Crc32cSource::next() {
    auto c = upstream().next();
    // `crc_` carries the result of the earlier chunks into this one, so chunks must be taken in
    // stream order.
    if (c) crc_ = checksum::crc32c(crc_, *c);
    return c;
}

struct DigestSource::Impl {
    EVP_MD_CTX* ctx = nullptr;
    // The context is still null when the constructor throws for an unknown algorithm; OpenSSL's
    // free accepts that.
    ~Impl() { EVP_MD_CTX_free(ctx); }
};

DigestSource::DigestSource(SourcePtr upstream, const std::string& algorithm)
    : StageSource(std::move(upstream)), impl_(std::make_unique<Impl>()) {
    const EVP_MD* md = EVP_get_digestbyname(algorithm.c_str());
    if (md == nullptr) throw std::invalid_argument("Unknown digest algorithm " + algorithm);
    impl_->ctx = EVP_MD_CTX_new();
    if (impl_->ctx == nullptr || EVP_DigestInit_ex(impl_->ctx, md, nullptr) != 1) {
        throw std::runtime_error("Cannot start digest " + algorithm);
    }
}

DigestSource::~DigestSource() = default;

std::optional<Chunk> DigestSource::next() {
    auto c = upstream().next();
    if (c) {
        EVP_DigestUpdate(impl_->ctx, c->data(), c->size());
    } else if (digest_.empty()) {
        digest_.resize(EVP_MAX_MD_SIZE);
        unsigned int len = 0;
        EVP_DigestFinal_ex(impl_->ctx, digest_.data(), &len);
        // Cut to the real length: SHA256 leaves 32 bytes, which hex() turns into 64 digits.
        digest_.resize(len);
    }
    return c;
}

std::string DigestSource::hex() const {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (auto b : digest_) {
        // High half first, so 0xAF becomes "af"; before the end of the stream the result is an
        // empty string.
        s += digits[b >> 4];
        s += digits[b & 0xF];
    }
    return s;
}

}  // namespace base::runtime
