#pragma once

#include <set>
#include <string>

namespace ostrel::platform::data::local::dataservice::db::model {

// The identifier checks of the local stores. Each returns nothing for an acceptable text and otherwise fails with
// std::invalid_argument whose message is "requirement failed: <rule>" (only "Invalid country code [<code>]" has
// no prefix). Lengths count UTF-16 code units; the character classes are ASCII only.
struct Validators {
    // 3 to 63 characters of a-z, 0-9 and '-'.
    static void validateCatalogId(const std::string& id);
    // 1 to 50 characters of a-z, 0-9, '-' and '_'.
    static void validateLayerId(const std::string& id);
    // The one rule of every id, handle and key: well-formed UTF-8 ("requirement failed: <what> must be UTF-8
    // text") without NUL characters ("requirement failed: <what> must not contain NUL characters").
    static void validateText(const std::string& text, const std::string& what);
    // 1 to 500 characters, any but NUL (validateText).
    static void validatePartitionId(const std::string& id);
    // A partition id of a-z, A-Z, 0-9, '.', '-' and '_'.
    static void validateGenericPartitionId(const std::string& id);
    // a-z, A-Z, 0-9, '-' and '.'; the empty text passes.
    static void validateDataHandle(const std::string& handle);
    // A non-empty, even number of hexadecimal digits.
    static void validateHexString(const std::string& text);
    // a-z, A-Z, 0-9 and '_'; the empty text passes.
    static void validateIndexName(const std::string& name);
    // The lower-case canonical text form of a UUID.
    static void validateUUID(const std::string& text);
    // 1 to 1000 characters.
    static void validateStreamGroupName(const std::string& name);
    // A country code of IsoCountryCodes, optionally followed by "-" and a subdivision of 1 to 3 characters.
    static void validateIsoCode(const std::string& code);
};

// The country codes that coverage lists accept: the assigned ISO 3166-1 alpha-2 codes and "XK".
struct IsoCountryCodes {
    static const std::set<std::string>& additionalCountryCodes();
    static const std::set<std::string>& countryCodes();
};

}  // namespace ostrel::platform::data::local::dataservice::db::model
