#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel::zri {

// A resource name "zri:<partition>:<service>:<region>:<account>:<resource>". Immutable.
class ZRI {
public:
    // Refuses (std::invalid_argument, "requirement failed: ...") a colon in the first four fields or an empty resource.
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

}  // namespace ostrel::zri

template <>
struct std::hash<ostrel::zri::ZRI> {
    std::size_t operator()(const ostrel::zri::ZRI& zri) const noexcept;
};
