#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel::zri {

// A resource name "zri:<partition>:<service>:<region>:<account>:<resource>". Immutable.
class ZRI {
public:
    // The longest text form, in bytes: a name, percent-encoded at worst to three times its length, must still fit
    // in the 8 KiB request target that the local service's server reads, with the path around it.
    static constexpr std::size_t MAX_LENGTH = 2048;

    // Refuses (std::invalid_argument, "requirement failed: ...") a colon in the first four fields, an empty resource
    // or a text form longer than MAX_LENGTH.
    ZRI(std::string partition, std::string service, std::string region, std::string account, std::string resource);

    // Parses the text form; refuses with std::invalid_argument whose message begins "requirement failed: ".
    static ZRI fromString(std::string_view text);

    const std::string& partition() const { return partition_; }
    const std::string& service() const { return service_; }
    const std::string& region() const { return region_; }
    const std::string& account() const { return account_; }
    const std::string& resource() const { return resource_; }

    // The text form, computed once.
    const std::string& toString() const { return text_; }

    bool operator==(const ZRI& other) const;

private:
    std::string partition_, service_, region_, account_, resource_;
    std::string text_;
};

// The JSON text form: a JSON string holding the text form (for format sets with a custom resource-name serializer).
boost::json::value toJsonString(const ZRI& zri);
// Reads the JSON text form; a non-string or a text that is no resource name fails with std::invalid_argument.
ZRI fromJsonString(const boost::json::value& value);

// The JSON object form {"partition", "service", "region", "account", "resource"} (format sets without one).
boost::json::value toJson(const ZRI& zri);
// Reads the object form: an absent or null member reads as empty text; a member that is not a string, or a value
// that is not an object, fails with std::invalid_argument; the constructor's checks apply.
ZRI fromJson(const boost::json::value& value);

}  // namespace ostrel::zri

template <>
struct std::hash<ostrel::zri::ZRI> {
    std::size_t operator()(const ostrel::zri::ZRI& zri) const noexcept;
};
