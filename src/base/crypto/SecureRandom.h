#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

// Unpredictable random values from the system's cryptographic generator (the kernel's), for nonces, ids, tokens and
// temporary names. Small draws come from a block of the generator's output kept per thread. Every function throws
// SecureRandomException when the generator fails (at the latest once the block is used up); it never falls back to
// a predictable source.
namespace base::crypto {

class SecureRandomException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills the bytes with random bytes.
void randomBytes(std::span<unsigned char> bytes);

// A random 64-bit value, every value equally likely.
std::uint64_t randomUint64();

// `length` characters, each drawn uniformly from `alphabet` (1 to 256 characters, else std::invalid_argument).
std::string randomText(std::size_t length, std::string_view alphabet);

// `length` lower-case hexadecimal digits.
std::string randomHex(std::size_t length);

// `length` characters of A-Z, a-z and 0-9.
std::string randomAlphanumeric(std::size_t length);

// A random (version 4, variant 1) UUID in lower-case text: "xxxxxxxx-xxxx-4xxx-Yxxx-xxxxxxxxxxxx", Y in 8, 9, a, b.
std::string randomUuid();
// Appends a random UUID, as randomUuid() writes it, to `text`.
void appendRandomUuid(std::string& text);

}  // namespace base::crypto
