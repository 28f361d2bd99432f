#pragma once

#include <boost/json/object.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::platform::data::local::dataservice::db::objectstore {

// Signs the tokens that the stores hand to clients (upload handles, page tokens) with HMAC-SHA256 under a key drawn
// from the system's random generator once per process, so that a client cannot edit a token into one that names
// other data. The signed text is the purpose followed by each field with its length, so that no two field lists
// sign alike.
struct TokenSigner {
    // The signature of the fields, as lower-case hexadecimal digits.
    static std::string sign(std::string_view purpose, std::initializer_list<std::string_view> fields);
    // True when `signature` is the signature of the fields (compared in constant time).
    static bool verify(std::string_view purpose, std::initializer_list<std::string_view> fields,
                       std::string_view signature);

    // Whether two signatures are equal, compared in constant time.
    static bool same(std::string_view expected, std::string_view given);

    // The JSON object of a token text; std::invalid_argument "requirement failed: Invalid <what>" for any text
    // that is not Base64 of a JSON object.
    static boost::json::object decode(std::string_view token, std::string_view what);
    // A text member of a decoded token; the same failure when it is missing or not a text.
    static std::string text(const boost::json::object& token, std::string_view name, std::string_view what);
    static std::optional<std::string> optionalText(const boost::json::object& token, std::string_view name,
                                                   std::string_view what);
    [[noreturn]] static void invalid(std::string_view what);
};

}  // namespace ostrel::platform::data::local::dataservice::db::objectstore
