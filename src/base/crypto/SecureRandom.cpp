#include "base/crypto/SecureRandom.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h, whose types it uses
#include <bcrypt.h>
#else
#include <pthread.h>
#include <sys/random.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace base::crypto {

namespace {

constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
constexpr std::string_view ALPHANUMERIC = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The kernel's generator: it waits only until it is seeded, once after boot, and needs nothing set up first
// (OpenSSL's reads its configuration file and starts its providers on first use, a millisecond of every local
// command, whose service draws a key as it starts).
#ifdef _WIN32
// Windows: the system's preferred generator, which needs no algorithm handle opened first; no process forks.
void generate(std::span<unsigned char> bytes) {
    while (!bytes.empty()) {
        const auto chunk = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes.data(), chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            throw SecureRandomException("The secure random generator failed");
        }
        bytes = bytes.subspan(chunk);
    }
}

void explicit_bzero(void* bytes, std::size_t size) {
    SecureZeroMemory(bytes, size);
}

int pthread_atfork(void (*)(), void (*)(), void (*)()) {
    return 0;
}
#else
void generate(std::span<unsigned char> bytes) {
    while (!bytes.empty()) {
        const ssize_t got = getrandom(bytes.data(), bytes.size(), 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw SecureRandomException(std::string("The secure random generator failed (") + std::strerror(errno) +
                                        ")");
        }
        bytes = bytes.subspan(static_cast<std::size_t>(got));
    }
}
#endif

// Small draws (ids, nonces) are served from a block of generator output kept per thread, one generator call per
// block: the generator's cost is mostly per call. Served bytes are wiped at once; a forked child starts with an
// empty block, so it never repeats what its parent draws.
struct Reserve {
    static constexpr std::size_t Size = 512;
    static constexpr std::size_t LargestDraw = 64;
    std::array<unsigned char, Size> bytes{};
    std::size_t used = Size;
    ~Reserve() { explicit_bzero(bytes.data(), bytes.size()); }
};
thread_local Reserve reserve;

void emptyReserve() {
    explicit_bzero(reserve.bytes.data(), reserve.bytes.size());
    reserve.used = Reserve::Size;
}

}  // namespace

void randomBytes(std::span<unsigned char> bytes) {
    static const bool forkSafe = pthread_atfork(nullptr, nullptr, emptyReserve) == 0;
    if (bytes.size() > Reserve::LargestDraw || !forkSafe) return generate(bytes);
    auto& r = reserve;
    if (Reserve::Size - r.used < bytes.size()) {
        r.used = Reserve::Size;  // stays empty when the generator fails
        generate(r.bytes);
        r.used = 0;
    }
    std::copy_n(r.bytes.begin() + static_cast<std::ptrdiff_t>(r.used), bytes.size(), bytes.begin());
    explicit_bzero(r.bytes.data() + r.used, bytes.size());
    r.used += bytes.size();
}

std::uint64_t randomUint64() {
    std::array<unsigned char, 8> bytes{};
    randomBytes(bytes);
    std::uint64_t value = 0;
    for (const unsigned char b : bytes) value = (value << 8) | b;
    return value;
}

std::string randomText(std::size_t length, std::string_view alphabet) {
    if (alphabet.empty() || alphabet.size() > 256) {
        throw std::invalid_argument("an alphabet of random text has 1 to 256 characters, not " +
                                    std::to_string(alphabet.size()));
    }
    // Bytes from `limit` up are drawn again, so that every character is equally likely.
    const std::size_t limit = 256 - 256 % alphabet.size();
    std::string text;
    text.reserve(length);
    std::array<unsigned char, 64> pool{};
    while (text.size() < length) {
        // About as many bytes as characters are missing, with a few for the ones drawn again: a short id takes a
        // few bytes of the generator's output, not a whole pool.
        const std::size_t missing = length - text.size();
        const auto drawn = std::span(pool).first(std::min(pool.size(), missing + missing / 8 + 1));
        randomBytes(drawn);
        for (const unsigned char b : drawn) {
            if (text.size() == length) break;
            if (b < limit) text += alphabet[b % alphabet.size()];
        }
    }
    return text;
}

std::string randomHex(std::size_t length) {
    return randomText(length, HEX_DIGITS);
}

std::string randomAlphanumeric(std::size_t length) {
    return randomText(length, ALPHANUMERIC);
}

void appendRandomUuid(std::string& text) {
    std::array<unsigned char, 16> bytes{};
    randomBytes(bytes);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 1
    const std::size_t at = text.size();
    text.resize(at + 36, '-');
    char* out = text.data() + at;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) ++out;  // the dash already there
        *out++ = HEX_DIGITS[bytes[i] >> 4];
        *out++ = HEX_DIGITS[bytes[i] & 0x0F];
    }
}

std::string randomUuid() {
    std::string text;
    text.reserve(36);
    appendRandomUuid(text);
    return text;
}

}  // namespace base::crypto
