/*
 * Signs and checks the tokens given to clients, and reads their JSON content back. sign() joins
 * purpose and fields into one text, runs HMAC over it with the process key and writes the digest
 * as hexadecimal; verify() signs the same input again and lets same() compare the results.
 * decode(), text() and optionalText() turn malformed input into the one exception that invalid()
 * throws. decode() checks no signature, so a caller has to verify the fields it reads.
 */
#include "platform/data/local/dataservice/db/objectstore/TokenSigner.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <stdexcept>

#include "base/crypto/SecureRandom.h"
#include "platform/data/local/dataservice/db/utils/Utils.h"

namespace ostrel::platform::data::local::dataservice::db::objectstore {

namespace {

// The static is filled on the first call, and C++ makes that initialization safe across threads.
// As the key lives in memory alone, a signature made before a restart no longer verifies after it.
const std::array<unsigned char, 32>& processKey() {
    static const std::array<unsigned char, 32> key = [] {
        std::array<unsigned char, 32> k{};
        base::crypto::randomBytes(k);
        return k;
    }();
    return key;
}

// Fields "ab", "c" under purpose "p" give "p\n2:ab\n1:c", while "a", "bc" give "p\n1:a\n2:bc".
std::string signedText(std::string_view purpose, std::initializer_list<std::string_view> fields) {
    std::string text(purpose);
    for (auto field : fields) {
        text += '\n';
        text += std::to_string(field.size());
        text += ':';
        text += field;
    }
    return text;
}

}  // namespace

std::string TokenSigner::sign(std::string_view purpose, std::initializer_list<std::string_view> fields) {
    const auto text = signedText(purpose, fields);
    const auto& key = processKey();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length) == nullptr) {
        throw std::runtime_error("Could not sign a token");
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xAF becomes "af", so the 32-byte digest gives 64 digits.
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0xF];
    }
    return hex;
}

bool TokenSigner::verify(std::string_view purpose, std::initializer_list<std::string_view> fields,
                         std::string_view signature) {
    return same(sign(purpose, fields), signature);
}

bool TokenSigner::same(std::string_view expected, std::string_view given) {
    // The sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both
    // sides.
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

void TokenSigner::invalid(std::string_view what) {
    throw std::invalid_argument("requirement failed: Invalid " + std::string(what));
}

boost::json::object TokenSigner::decode(std::string_view token, std::string_view what) {
    boost::json::value json;
    try {
        json = utils::Utils::Tokenizer::fromToken(token);
    } catch (const std::exception&) {
        invalid(what);
    }
    if (!json.is_object()) invalid(what);
    return std::move(json.as_object());
}

std::string TokenSigner::text(const boost::json::object& token, std::string_view name, std::string_view what) {
    const auto* value = token.if_contains(name);
    if (value == nullptr || !value->is_string()) invalid(what);
    return std::string(value->as_string());
}

std::optional<std::string> TokenSigner::optionalText(const boost::json::object& token, std::string_view name,
                                                     std::string_view what) {
    const auto* value = token.if_contains(name);
    // A missing member and a JSON null both count as absent; a value of another type is still
    // refused.
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (!value->is_string()) invalid(what);
    return std::string(value->as_string());
}

}  // namespace ostrel::platform::data::local::dataservice::db::objectstore
