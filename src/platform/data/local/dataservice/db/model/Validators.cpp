/*
 * Tests identifiers, checksums, texts and country codes, and reports a failure by throwing rather
 * than by a return value. Most methods run a chain of require() calls from the broadest test to
 * the narrowest, so the first broken rule decides the message. The partition id checks build on
 * each other: the generic one adds a character set to the plain one, which in turn uses the text
 * check. Country codes are looked up in a set that is built once and shared.
 */
#include "platform/data/local/dataservice/db/model/Validators.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/text/Utf8.h"
#include "platform/data/client/model/ApiValidator.h"

namespace ostrel::platform::data::local::dataservice::db::model {

namespace {

// The caller builds the message before the condition is looked at, so its cost is paid even when
// the test passes. Checks that return early do so to avoid that.
void require(bool condition, const std::string& message) {
    if (!condition) throw std::invalid_argument("requirement failed: " + message);
}

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLowerHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f');
}

// Works byte by byte and accepts empty text, so callers that forbid empty input must test for it
// themselves. The bytes of a non-ASCII UTF-8 character lie outside the ASCII ranges used here and
// are refused.
template <class Allowed>
bool onlyOf(std::string_view text, Allowed allowed) {
    for (const char c : text) {
        if (!allowed(c)) return false;
    }
    return true;
}

// The lookup is exact and case-sensitive: "US" passes, "us" does not.
void validateCountry(const std::string& piece) {
    require(IsoCountryCodes::countryCodes().count(piece) > 0,
            "Provided country code [" + piece + "] is not a valid ISO 3166-2 code.");
}

}  // namespace

void Validators::validateCatalogId(const std::string& id) {
    // The data client's rule; the local service words the character message in its own way.
    client::model::ApiValidator::validateCatalogId(
        id, "Catalog id may only contain a-z, 0-9 and '-' characters, catalog id given: ");
}

void Validators::validateLayerId(const std::string& id) {
    require(!id.empty(), "Empty layer ID is not allowed");
    // The limit applies to utf16Length, not to the number of bytes, and is tested before the
    // character set.
    require(base::text::utf16Length(id) <= 50, "Layer ID must be 50 characters maximum, layer ID given: " + id);
    require(onlyOf(id, [](char c) { return isLower(c) || isDigit(c) || c == '-' || c == '_'; }),
            "Layer ID may only contain a-z, 0-9, '-' and '_' characters, layer ID given: " + id);
}

void Validators::validateText(const std::string& text, const std::string& what) {
    // The messages are made only for a text that fails.
    const bool utf8 = base::text::isValidUtf8(text);
    if (utf8 && text.find('\0') == std::string::npos) return;
    // Reached only when at least one rule is broken. Text that breaks both is reported as invalid
    // UTF-8.
    require(utf8, what + " must be UTF-8 text");
    require(text.find('\0') == std::string::npos, what + " must not contain NUL characters");
}

void Validators::validatePartitionId(const std::string& id) {
    require(!id.empty(), "Empty partition ID are not allowed");
    // Runs before the length test, so utf16Length below is given only valid UTF-8.
    validateText(id, "Partition ID");
    require(base::text::utf16Length(id) <= 500, "Partition ID too long (500 characters maximum)");
}

// Narrows the plain partition id rule to ASCII letters, digits and three punctuation marks, so an
// id with a space passes validatePartitionId but fails here.
void Validators::validateGenericPartitionId(const std::string& id) {
    validatePartitionId(id);
    require(
        onlyOf(id, [](char c) { return isLower(c) || isUpper(c) || isDigit(c) || c == '.' || c == '-' || c == '_'; }),
        "Partition ID may only contain a-z, A-Z, 0-9, ., _ and '-' characters. Partition ID: " + id);
}

// An empty handle passes, as there is no character to refuse. Unlike a generic partition id, a
// handle may not contain an underscore.
void Validators::validateDataHandle(const std::string& handle) {
    // The message is made only for a handle that fails.
    if (onlyOf(handle, [](char c) { return isLower(c) || isUpper(c) || isDigit(c) || c == '-' || c == '.'; })) return;
    require(false, "DataHandle may only contain a-z, A-Z-, 0-9, . and '-' characters, dataHandle given: " + handle);
}

// Accepts both letter cases. "abc" fails on its odd length, while "xy" passes that test and fails
// on its characters.
void Validators::validateHexString(const std::string& text) {
    require(!text.empty(), "Invalid empty hexadecimal string.");
    require(base::text::utf16Length(text) % 2 == 0, "Hexadecimal string must have an even number of characters");
    require(onlyOf(text, [](char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }),
            "Invalid hexadecimal string on [" + text + "]");
}

// Sets no length limit, and an empty name passes.
void Validators::validateIndexName(const std::string& name) {
    require(onlyOf(name, [](char c) { return isLower(c) || isUpper(c) || isDigit(c) || c == '_'; }),
            "Index name can only contain a-z, A-Z, 0-9 and '_' characters, index name given: " + name);
}

void Validators::validateUUID(const std::string& text) {
    // A wrong length skips the loop altogether, and the first wrong character ends it. Upper-case
    // hexadecimal digits are refused, and no position is tied to a particular digit.
    bool matches = text.size() == 36;
    for (std::size_t i = 0; matches && i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        matches = hyphen ? text[i] == '-' : isLowerHex(text[i]);
    }
    require(matches, "Invalid UUID string: " + text);
}

// Only emptiness and length are limited; the characters themselves are not restricted.
void Validators::validateStreamGroupName(const std::string& name) {
    require(!name.empty(), "Empty groupName is not allowed");
    require(base::text::utf16Length(name) <= 1000, "groupName '" + name + "' needs to be less than 1000 characters.");
}

void Validators::validateIsoCode(const std::string& code) {
    // Split at every '-', dropping all empty pieces at the end; the empty code is one empty piece.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dash = code.find('-', start);
        // After a final '-', start equals the length of the code, for which substr still gives an
        // empty piece.
        pieces.push_back(code.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    if (!code.empty()) {
        while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    }
    // "US-CA" gives two pieces, and "US-" is treated as "US". The empty code arrives as one empty
    // piece and fails the country lookup, while "-" leaves no pieces and "US--CA" gives three, so
    // both reach the last branch.
    if (pieces.size() == 1) {
        validateCountry(pieces[0]);
    } else if (pieces.size() == 2) {
        validateCountry(pieces[0]);
        // Only the length of the subdivision is checked, not whether it exists in that country.
        const std::size_t length = base::text::utf16Length(pieces[1]);
        require(length >= 1 && length <= 3,
                "Sub division code can only be of size 1-3 characters [" + pieces[1] + "].");
    } else {
        throw std::invalid_argument("Invalid country code [" + code + "]");
    }
}

// Holding the set inside the function ensures that it exists when countryCodes() reads it during
// its own initialisation.
const std::set<std::string>& IsoCountryCodes::additionalCountryCodes() {
    static const std::set<std::string> codes{"XK"};
    return codes;
}

const std::set<std::string>& IsoCountryCodes::countryCodes() {
    // Built once, on first use (thread-safe static initialisation).
    static const std::set<std::string> codes = [] {
        std::set<std::string> all{
            "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AO", "AQ", "AR", "AS", "AT", "AU", "AW", "AX", "AZ", "BA", "BB",
            "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO", "BQ", "BR", "BS", "BT", "BV", "BW", "BY",
            "BZ", "CA", "CC", "CD", "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN", "CO", "CR", "CU", "CV", "CW", "CX",
            "CY", "CZ", "DE", "DJ", "DK", "DM", "DO", "DZ", "EC", "EE", "EG", "EH", "ER", "ES", "ET", "FI", "FJ", "FK",
            "FM", "FO", "FR", "GA", "GB", "GD", "GE", "GF", "GG", "GH", "GI", "GL", "GM", "GN", "GP", "GQ", "GR", "GS",
            "GT", "GU", "GW", "GY", "HK", "HM", "HN", "HR", "HT", "HU", "ID", "IE", "IL", "IM", "IN", "IO", "IQ", "IR",
            "IS", "IT", "JE", "JM", "JO", "JP", "KE", "KG", "KH", "KI", "KM", "KN", "KP", "KR", "KW", "KY", "KZ", "LA",
            "LB", "LC", "LI", "LK", "LR", "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "ME", "MF", "MG", "MH", "MK",
            "ML", "MM", "MN", "MO", "MP", "MQ", "MR", "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA", "NC", "NE",
            "NF", "NG", "NI", "NL", "NO", "NP", "NR", "NU", "NZ", "OM", "PA", "PE", "PF", "PG", "PH", "PK", "PL", "PM",
            "PN", "PR", "PS", "PT", "PW", "PY", "QA", "RE", "RO", "RS", "RU", "RW", "SA", "SB", "SC", "SD", "SE", "SG",
            "SH", "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "SS", "ST", "SV", "SX", "SY", "SZ", "TC", "TD", "TF",
            "TG", "TH", "TJ", "TK", "TL", "TM", "TN", "TO", "TR", "TT", "TV", "TW", "TZ", "UA", "UG", "UM", "US", "UY",
            "UZ", "VA", "VC", "VE", "VG", "VI", "VN", "VU", "WF", "WS", "YE", "YT", "ZA", "ZM", "ZW"};
        // The additions become part of the shared set, so validateCountry needs a single lookup. A
        // code that is already listed would be ignored.
        all.insert(additionalCountryCodes().begin(), additionalCountryCodes().end());
        return all;
    }();
    return codes;
}

}  // namespace ostrel::platform::data::local::dataservice::db::model
