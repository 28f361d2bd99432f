#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ostrel::account {

// A JSON text that could not be read into a record; the message begins "trouble deserializing json: ".
class JsonMappingException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads JSON bodies; records take their fields from the tree with fromJson. Keys a record lacks are ignored.
class Serializer {
public:
    virtual ~Serializer() = default;
    virtual boost::json::value parse(std::string_view body) const = 0;
};

class MappingJsonSerializer : public Serializer {
public:
    boost::json::value parse(std::string_view body) const override;
};

// Decodes a body as a record of type T (T::fromJson); every failure becomes a JsonMappingException.
template <class T>
T jsonToPojo(const Serializer& serializer, std::string_view body);

namespace json {
// Field readers: an absent or null key reads as empty; a value of another type is a mapping failure.
std::optional<std::string> text(const boost::json::object& o, std::string_view key);
std::optional<std::int64_t> int64(const boost::json::object& o, std::string_view key);
std::optional<std::int32_t> int32(const boost::json::object& o, std::string_view key);
const boost::json::object& object(const boost::json::value& v);
}  // namespace json

[[noreturn]] void throwMappingFailure(const std::exception& cause);

template <class T>
T jsonToPojo(const Serializer& serializer, std::string_view body) {
    boost::json::value tree = serializer.parse(body);
    try {
        return T::fromJson(tree);
    } catch (const JsonMappingException&) {
        throw;
    } catch (const std::exception& e) {
        throwMappingFailure(e);
    }
}

}  // namespace ostrel::account
