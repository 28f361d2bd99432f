/*
 * Reads token answers and run-as token files straight from a Boost.JSON object. Each fromJson
 * parses the text once and then pulls out its fields through helpers that treat a JSON null like a
 * missing key. Failures surface as TokenAnswerFormatException with a message built from field
 * names only.
 */
#include "platform/data/client/auth/ostrelaccount/AccessTokenResponse.h"

#include <boost/json.hpp>

namespace ostrel::platform::data::client {

namespace {

// The returned reference points into a thread-local value, which is what keeps it valid after the
// return. The next call on the same thread overwrites that value, so a caller must copy out what
// it needs before parsing again.
const boost::json::object& parseObject(const std::string& text) {
    thread_local boost::json::value v;
    boost::system::error_code ec;
    v = boost::json::parse(text, ec);
    if (ec) throw TokenAnswerFormatException("the answer is not valid JSON");
    if (!v.is_object()) throw TokenAnswerFormatException("the answer is not a JSON object");
    return v.as_object();
}

std::string requiredText(const boost::json::object& o, const char* key) {
    auto* v = o.if_contains(key);
    if (v == nullptr || v->is_null()) throw TokenAnswerFormatException(std::string("missing field ") + key);
    if (!v->is_string()) throw TokenAnswerFormatException(std::string("field ") + key + " is not a string");
    return std::string(v->as_string());
}

// 3600 is returned as it is, while 3600.0 (a double) and "3600" (a string) fail.
std::int64_t requiredInteger(const boost::json::object& o, const char* key) {
    auto* v = o.if_contains(key);
    if (v == nullptr || v->is_null()) throw TokenAnswerFormatException(std::string("missing field ") + key);
    if (v->is_int64()) return v->as_int64();
    // The range test comes before the cast, so a number such as 9223372036854775808, one above
    // INT64_MAX, fails instead of turning negative.
    if (v->is_uint64() && v->as_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
        return static_cast<std::int64_t>(v->as_uint64());
    }
    throw TokenAnswerFormatException(std::string("field ") + key + " is not an integer");
}

// A missing key and null both give nullopt, but a value of another type is an error and isn't
// dropped silently.
std::optional<std::string> optionalText(const boost::json::object& o, const char* key) {
    auto* v = o.if_contains(key);
    if (v == nullptr || v->is_null()) return std::nullopt;
    if (!v->is_string()) throw TokenAnswerFormatException(std::string("field ") + key + " is not a string");
    return std::string(v->as_string());
}

}  // namespace

// The optional tokens show only whether they are present.
std::string AccessTokenResponse::toString() const {
    return "AccessTokenResponse(****," + token_type + "," + std::to_string(expires_in) + "," +
           (refresh_token ? "Some(****)" : "None") + "," + (id_token ? "Some(****)" : "None") + ")";
}

AccessTokenResponse AccessTokenResponse::fromJson(const std::string& text) {
    const auto& o = parseObject(text);
    AccessTokenResponse r;
    r.access_token = requiredText(o, "access_token");
    r.token_type = requiredText(o, "token_type");
    r.expires_in = requiredInteger(o, "expires_in");
    r.refresh_token = optionalText(o, "refresh_token");
    r.id_token = optionalText(o, "id_token");
    return r;
}

OstrelAccessToken OstrelAccessToken::fromJson(const std::string& text) {
    const auto& o = parseObject(text);
    // Braced initialization evaluates left to right, so a missing access_token is reported before
    // the other two fields.
    return {requiredText(o, "access_token"), requiredInteger(o, "expires_in"), requiredInteger(o, "exp")};
}

}  // namespace ostrel::platform::data::client
