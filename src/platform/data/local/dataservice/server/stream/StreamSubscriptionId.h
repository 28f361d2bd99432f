#pragma once

#include <optional>
#include <string>
#include <tuple>

namespace ostrel::platform::data::local::dataservice::server::stream {

// What identifies a consumer group: the catalog, the stream layer and the group id.
struct GroupKey {
    std::string catalogId;
    std::string layerId;
    std::string groupId;

    bool operator==(const GroupKey&) const = default;
    bool operator<(const GroupKey& other) const {
        return std::tie(catalogId, layerId, groupId) < std::tie(other.catalogId, other.layerId, other.groupId);
    }
};

// The subscription id of the stream API: a group prefix and a consumer id, written prefix + "/" + consumer id.
// The prefix is "subscription-" followed by the catalog id, the layer id and the group id, joined by "-", as they
// are: a client may paste an id into a URL unchanged. Groups of one catalog and layer never share a prefix; the
// service refuses a new group whose prefix a group of another catalog or layer holds (StreamApiImpl).
class StreamSubscriptionId {
public:
    // Both fields must be non-empty (std::invalid_argument "requirement failed").
    StreamSubscriptionId(std::string prefix, std::string consumerId);

    // The id of consumer `consumerId` in the group `key`; a consumer id holding "/" is refused
    // (std::invalid_argument).
    static StreamSubscriptionId of(const GroupKey& key, std::string consumerId);
    // Splits the text at every "/", dropping empty pieces at the end: anything but two pieces names no
    // subscription (common::NoSuchElementException "Subscription <text> does not exist"); an empty first piece is
    // refused as above.
    static StreamSubscriptionId parse(const std::string& text);

    static std::string prefixOf(const GroupKey& key);

    const std::string& prefix() const { return prefix_; }
    const std::string& consumerId() const { return consumerId_; }
    std::string text() const { return prefix_ + "/" + consumerId_; }

    bool operator==(const StreamSubscriptionId&) const = default;

private:
    std::string prefix_;
    std::string consumerId_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::stream
