#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime/Executor.h"
#include "platform/data/client/utils/StageRun.h"

namespace ostrel::platform::data::client {

// The state of one running checksum.
class Algorithm {
public:
    virtual ~Algorithm() = default;
    // Finishes the checksum over all bytes given so far; lower-case hexadecimal.
    virtual std::string digest() = 0;
    virtual void update(std::span<const std::byte> bytes) = 0;
};

// A named message digest: "MD5", "SHA-1", "SHA-256" (or another name the digest provider knows); an unknown name
// fails construction with std::invalid_argument.
class MessageDigestAlgorithm final : public Algorithm {
public:
    explicit MessageDigestAlgorithm(const std::string& algorithmName);
    ~MessageDigestAlgorithm() override;
    std::string digest() override;
    void update(std::span<const std::byte> bytes) override;

private:
    struct Impl;
    std::unique_ptr<Impl> instance_;
};

// CRC-32C register (Castagnoli, reflected), without the final inversion; `update` runs on the processor's CRC
// instruction where there is one.
class Crc32C {
public:
    void update(std::span<const std::byte> bytes, std::size_t offset, std::size_t length);
    std::uint32_t crc = 0xFFFFFFFFu;
};

// CRC-32C only ("CRC-32C", exact): eight lower-case hexadecimal digits.
class CrcDigestAlgorithm final : public Algorithm {
public:
    explicit CrcDigestAlgorithm(const std::string& algorithmName);
    std::string digest() override;
    void update(std::span<const std::byte> bytes) override;
    const std::string& algorithmName() const { return algorithmName_; }

private:
    std::string algorithmName_;
    Crc32C instance_;
};

namespace Hex {
inline constexpr const char* DigitsLower = "0123456789abcdef";
std::string encodeHex(std::span<const unsigned char> bytes);
}  // namespace Hex

// A flow from byte chunks to the same chunks whose runs each yield the checksum of the bytes that went through
// (or nothing, for a flow without an algorithm). The algorithm is made afresh for every run; a bad name fails
// `run` with std::invalid_argument before a byte is read.
class DigestFlow {
public:
    explicit DigestFlow(std::function<std::unique_ptr<Algorithm>()> algorithmProvider)
        : algorithmProvider_(std::move(algorithmProvider)) {}
    StageRun<std::optional<std::string>> run(base::runtime::SourcePtr upstream) const;
    // A fresh algorithm; null for a flow without one.
    std::unique_ptr<Algorithm> algorithm() const { return algorithmProvider_ ? algorithmProvider_() : nullptr; }

private:
    std::function<std::unique_ptr<Algorithm>()> algorithmProvider_;  // empty: identity flow
};

// The checksum of bytes that come as parts, folded in on `executor` while the caller goes on: one part at a time, in
// the order added. A part is held until it has been folded in; `add` waits while more than `backlog` parts wait.
class PartDigest {
public:
    PartDigest(const DigestFlow& flow, base::runtime::Executor& executor, std::size_t backlog);
    void add(std::shared_ptr<const std::string> part);
    // A part that lies in several buffers: `pieces` in order, kept alive by `owner` until they are folded in.
    void add(std::shared_ptr<const void> owner, std::vector<std::string_view> pieces);
    // Folds `part` in on this thread, after the parts before it.
    void addHere(std::string_view part);
    // The checksum of every part added (nothing for a flow without an algorithm), once the last is folded in; throws
    // the failure of the algorithm.
    std::optional<std::string> result();

private:
    std::shared_ptr<Algorithm> algorithm_;
    base::runtime::Executor& executor_;
    std::size_t backlog_;
    std::deque<base::runtime::Future<base::runtime::Unit>> folding_;
    base::runtime::Future<base::runtime::Unit> last_ = base::runtime::Future<base::runtime::Unit>::ready({});
};

namespace DigestCalculationStage {
DigestFlow digest(const std::optional<std::string>& algorithmName);
DigestFlow crc(const std::optional<std::string>& algorithmName);
}  // namespace DigestCalculationStage

}  // namespace ostrel::platform::data::client
