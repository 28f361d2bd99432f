/*
 * Computes checksums of byte streams and of separately delivered parts, written as lower-case
 * hexadecimal. `digest` and `crc` wrap an algorithm name in a provider; the name is checked only
 * when a run or a `PartDigest` asks for the algorithm. A stream run wraps the upstream in a
 * `DigestSource`, which updates the algorithm as chunks are pulled and completes its promise at
 * the end. `PartDigest` instead chains the updates on an executor, each after the one before,
 * since a checksum depends on the order of its bytes.
 */
#include "platform/data/client/utils/DigestCalculationStage.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "base/checksum/Crc32c.h"

namespace ostrel::platform::data::client {

using base::runtime::Chunk;

struct MessageDigestAlgorithm::Impl {
    EVP_MD_CTX* ctx = nullptr;
    const EVP_MD* md = nullptr;
    ~Impl() { EVP_MD_CTX_free(ctx); }
};

namespace {
// The hyphenated names are matched here; other names go to OpenSSL's own table, which gives null
// for one it does not know.
const EVP_MD* digestByName(const std::string& name) {
    if (name == "MD5") return EVP_md5();
    if (name == "SHA-1") return EVP_sha1();
    if (name == "SHA-256") return EVP_sha256();
    return EVP_get_digestbyname(name.c_str());
}
}  // namespace

MessageDigestAlgorithm::MessageDigestAlgorithm(const std::string& algorithmName) : instance_(std::make_unique<Impl>()) {
    instance_->md = digestByName(algorithmName);
    if (instance_->md == nullptr) throw std::invalid_argument(algorithmName + " MessageDigest not available");
    instance_->ctx = EVP_MD_CTX_new();
    // If this throws, `instance_` is already built, so its destructor still frees the context.
    if (instance_->ctx == nullptr || EVP_DigestInit_ex(instance_->ctx, instance_->md, nullptr) != 1) {
        throw std::runtime_error("Cannot start the message digest " + algorithmName);
    }
}

MessageDigestAlgorithm::~MessageDigestAlgorithm() = default;

void MessageDigestAlgorithm::update(std::span<const std::byte> bytes) {
    if (EVP_DigestUpdate(instance_->ctx, bytes.data(), bytes.size()) != 1) {
        throw std::runtime_error("message digest update failed");
    }
}

std::string MessageDigestAlgorithm::digest() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // A finished context takes no more updates, so it is started again at once; bytes given after
    // this begin a new checksum.
    if (EVP_DigestFinal_ex(instance_->ctx, out, &len) != 1 ||
        EVP_DigestInit_ex(instance_->ctx, instance_->md, nullptr) != 1) {
        throw std::runtime_error("message digest failed");
    }
    return Hex::encodeHex(std::span<const unsigned char>(out, len));
}

void Crc32C::update(std::span<const std::byte> bytes, std::size_t offset, std::size_t length) {
    // The shared routine takes and gives the inverted register.
    crc = ~base::checksum::crc32c(~crc, bytes.subspan(offset, length));
}

CrcDigestAlgorithm::CrcDigestAlgorithm(const std::string& algorithmName) : algorithmName_(algorithmName) {
    if (algorithmName != "CRC-32C") {
        throw std::invalid_argument("requirement failed: Unsupported algorithm " + algorithmName +
                                    ", currently only CRC-32C is supported");
    }
}

void CrcDigestAlgorithm::update(std::span<const std::byte> bytes) {
    instance_.update(bytes, 0, bytes.size());
}

// Applies the final inversion without changing the register, so more bytes may follow. With no
// bytes, 0xFFFFFFFF inverts to "00000000"; the nine bytes "123456789" give "e3069283".
std::string CrcDigestAlgorithm::digest() {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(~instance_.crc));
    return text;
}

// Two digits per byte, high half first: 0xAF becomes "af" and 0x05 becomes "05".
std::string Hex::encodeHex(std::span<const unsigned char> bytes) {
    std::string s;
    s.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        s.push_back(DigitsLower[b >> 4]);
        s.push_back(DigitsLower[b & 0x0f]);
    }
    return s;
}

namespace {

class DigestSource final : public base::runtime::StageSource {
public:
    DigestSource(base::runtime::SourcePtr upstream, std::unique_ptr<Algorithm> algorithm,
                 base::runtime::Promise<std::optional<std::string>> promise)
        : StageSource(std::move(upstream)), algorithm_(std::move(algorithm)), promise_(std::move(promise)) {}
    ~DigestSource() override { promise_.setException(std::make_exception_ptr(base::runtime::CancelledException())); }

    std::optional<Chunk> next() override {
        try {
            auto c = upstream().next();
            if (c) {
                if (algorithm_) algorithm_->update(*c);
            } else if (!promise_.isCompleted()) {
                // A further call after the end skips this, as a message digest would by then be
                // that of no bytes.
                promise_.setValue(algorithm_ ? std::optional<std::string>(algorithm_->digest()) : std::nullopt);
            }
            return c;
        } catch (...) {
            promise_.setException(std::current_exception());
            throw;
        }
    }

private:
    std::unique_ptr<Algorithm> algorithm_;
    base::runtime::Promise<std::optional<std::string>> promise_;
};

}  // namespace

StageRun<std::optional<std::string>> DigestFlow::run(base::runtime::SourcePtr upstream) const {
    // Without an algorithm the upstream itself is handed back, so the identity flow adds no stage.
    if (!algorithmProvider_) {
        return {std::move(upstream), base::runtime::Future<std::optional<std::string>>::ready(std::nullopt)};
    }
    auto algorithm = algorithmProvider_();
    base::runtime::Promise<std::optional<std::string>> promise;
    auto value = promise.future();
    return {std::make_unique<DigestSource>(std::move(upstream), std::move(algorithm), std::move(promise)), value};
}

PartDigest::PartDigest(const DigestFlow& flow, base::runtime::Executor& executor, std::size_t backlog)
    : algorithm_(flow.algorithm()), executor_(executor), backlog_(std::max<std::size_t>(backlog, 1)) {}

void PartDigest::add(std::shared_ptr<const std::string> part) {
    // The view is taken before `part` is moved away; it stays valid because the shared pointer
    // keeps the string alive.
    const std::string_view bytes(*part);
    add(std::move(part), {bytes});
}

void PartDigest::add(std::shared_ptr<const void> owner, std::vector<std::string_view> pieces) {
    if (!algorithm_) return;
    // Mapping the previous future makes the folds run one after another even on an executor with
    // many threads. The task holds the algorithm and the owner itself, not this object.
    last_ = last_.map(
        [algorithm = algorithm_, owner = std::move(owner), pieces = std::move(pieces)](const base::runtime::Unit&) {
            for (const auto piece : pieces) {
                algorithm->update(std::as_bytes(std::span<const char>(piece.data(), piece.size())));
            }
            return base::runtime::Unit{};
        },
        executor_);
    folding_.push_back(last_);
    // Waiting for the oldest fold bounds the memory held: with a backlog of 2, the third `add`
    // waits for the first part. A failed fold can therefore throw from here.
    while (folding_.size() > backlog_) {
        folding_.front().get();
        folding_.pop_front();
    }
}

void PartDigest::addHere(std::string_view part) {
    if (!algorithm_) return;
    // The last future completes after the earlier ones, so waiting for it leaves the algorithm
    // free for this thread.
    last_.get();
    folding_.clear();
    algorithm_->update(std::as_bytes(std::span<const char>(part.data(), part.size())));
}

std::optional<std::string> PartDigest::result() {
    if (!algorithm_) return std::nullopt;
    last_.get();
    folding_.clear();
    return algorithm_->digest();
}

DigestFlow DigestCalculationStage::digest(const std::optional<std::string>& algorithmName) {
    if (!algorithmName) return DigestFlow({});
    std::string name = *algorithmName;
    return DigestFlow(
        [name]() -> std::unique_ptr<Algorithm> { return std::make_unique<MessageDigestAlgorithm>(name); });
}

DigestFlow DigestCalculationStage::crc(const std::optional<std::string>& algorithmName) {
    if (!algorithmName) return DigestFlow({});
    std::string name = *algorithmName;
    return DigestFlow([name]() -> std::unique_ptr<Algorithm> { return std::make_unique<CrcDigestAlgorithm>(name); });
}

}  // namespace ostrel::platform::data::client
