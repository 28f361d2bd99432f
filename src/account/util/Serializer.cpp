/*
 * Parses JSON bodies and reads typed fields from the resulting objects. Parse errors leave as
 * JsonMappingException, while the field readers throw standard exceptions that jsonToPojo wraps in
 * the same type.
 */
#include "account/util/Serializer.h"

#include "account/util/Exceptions.h"

namespace ostrel::account {

// Call it only from a catch block: the exception being handled there becomes the nested cause.
void throwMappingFailure(const std::exception& cause) {
    std::throw_with_nested(JsonMappingException("trouble deserializing json: " + textOf(cause)));
}

boost::json::value MappingJsonSerializer::parse(std::string_view body) const {
    boost::system::error_code ec;
    boost::json::value v = boost::json::parse(body, ec);
    if (ec) {
        try {
            // The parser reports an error code, not an exception, so one is thrown and caught on
            // the spot to give throwMappingFailure a cause to nest.
            throw std::runtime_error(ec.message() + (body.empty() ? " (empty body)" : ""));
        } catch (const std::exception& e) {
            throwMappingFailure(e);
        }
    }
    return v;
}

namespace json {

namespace {
// Folds an absent key and a JSON null into one null result, so the readers need a single test.
const boost::json::value* find(const boost::json::object& o, std::string_view key) {
    auto it = o.find(key);
    if (it == o.end() || it->value().is_null()) return nullptr;
    return &it->value();
}
}  // namespace

std::optional<std::string> text(const boost::json::object& o, std::string_view key) {
    const auto* v = find(o, key);
    if (!v) return std::nullopt;
    if (v->is_string()) return std::string(v->as_string());
    // Numbers and booleans are accepted as their JSON text: true reads as "true" and 12 as "12".
    // Arrays and objects are refused.
    if (v->is_int64() || v->is_uint64() || v->is_double() || v->is_bool()) return boost::json::serialize(*v);
    throw std::invalid_argument("field \"" + std::string(key) + "\" is not a text");
}

std::optional<std::int64_t> int64(const boost::json::object& o, std::string_view key) {
    const auto* v = find(o, key);
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->as_int64();
    if (v->is_uint64()) return static_cast<std::int64_t>(v->as_uint64());
    // The fraction is cut off, not rounded: 3599.9 reads as 3599.
    if (v->is_double()) return static_cast<std::int64_t>(v->as_double());
    if (v->is_string()) {
        const auto& s = v->as_string();
        std::size_t used = 0;
        std::int64_t n = std::stoll(std::string(s), &used);
        // stoll stops at the first character it cannot use, so the whole length must have been
        // consumed: "3600" is accepted, "3600s" is not.
        if (used == s.size()) return n;
    }
    throw std::invalid_argument("field \"" + std::string(key) + "\" is not a number");
}

std::optional<std::int32_t> int32(const boost::json::object& o, std::string_view key) {
    auto n = int64(o, key);
    if (!n) return std::nullopt;
    return static_cast<std::int32_t>(*n);
}

// The result refers into v and is valid only as long as v is.
const boost::json::object& object(const boost::json::value& v) {
    if (!v.is_object()) throw std::invalid_argument("JSON value is not an object");
    return v.as_object();
}

}  // namespace json

}  // namespace ostrel::account
