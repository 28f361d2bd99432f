#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "platform/data/client/model/ModelSupport.h"

// The small records that catalogs and layers carry: ownership, coverage, replication, version deletion, and the
// filters of a catalog listing.
namespace ostrel::platform::data::client::model {

struct Organisation {
    std::string id;
    bool operator==(const Organisation&) const = default;
};
BOOST_DESCRIBE_STRUCT(Organisation, (), (id))

// The user or app that created a catalog or layer.
struct Creator {
    std::string id;
    bool operator==(const Creator&) const = default;
};
BOOST_DESCRIBE_STRUCT(Creator, (), (id))

struct Owner {
    Organisation organisation;
    Creator creator;
    bool operator==(const Owner&) const = default;
};
BOOST_DESCRIBE_STRUCT(Owner, (), (organisation, creator))

// Administrative areas as ISO 3166 codes ("DE", "CN-HK"), unchecked.
struct Coverage {
    std::set<std::string> adminAreas;
    bool operator==(const Coverage&) const = default;

    class Builder {
    public:
        Builder& withAdminAreas(std::set<std::string> areas);
        // "adminAreas is a required property." when never given; an empty set is a value.
        Coverage build() const;

    private:
        std::optional<std::set<std::string>> adminAreas_;
    };
};
BOOST_DESCRIBE_STRUCT(Coverage, (), (adminAreas))

// A replication region; the catalog commands use the roles "primary" and "secondary".
struct Region {
    std::string id;
    std::optional<std::string> role;
    bool operator==(const Region&) const = default;
    bool operator<(const Region& o) const { return std::tie(id, role) < std::tie(o.id, o.role); }
};
BOOST_DESCRIBE_STRUCT(Region, (), (id, role))

struct Replication {
    std::set<Region> regions;
    bool operator==(const Replication&) const = default;
};
BOOST_DESCRIBE_STRUCT(Replication, (), (regions))

// The rule by which old catalog versions are deleted: keep a number of versions, or let each live a number of days.
struct AutomaticVersionDeletion {
    std::optional<std::int64_t> numberOfVersionsToKeep;
    std::optional<std::int64_t> ttlDays;
    bool operator==(const AutomaticVersionDeletion&) const = default;

    class Builder {
    public:
        Builder& withNumberOfVersionsToKeep(std::int64_t value);
        Builder& withTtlDays(std::int64_t value);
        // "requirement failed: Exactly one of [numberOfVersionsToKeep] or [ttlDays] must be provided." unless exactly
        // one was given.
        AutomaticVersionDeletion build() const;

    private:
        std::optional<std::int64_t> numberOfVersionsToKeep_;
        std::optional<std::int64_t> ttlDays_;
    };
    static Builder builder() { return {}; }
};
BOOST_DESCRIBE_STRUCT(AutomaticVersionDeletion, (), (numberOfVersionsToKeep, ttlDays))

// Access filter of a catalog listing; sent as the lower-cased name.
enum class AccessType { Default, Create, Manage };
BOOST_DESCRIBE_ENUM(AccessType, Default, Create, Manage)
constexpr auto enumWireTexts(AccessType) {
    return base::text::wireTextsInLowerCase<AccessType>();
}

// Filters of a catalog listing; a default-constructed value has none.
struct ListCatalogsParams {
    std::optional<std::string> query;
    std::optional<AccessType> accessType;
    std::set<std::string> coverage;
    std::optional<std::string> organisation;
    std::optional<std::string> billingTag;
    bool operator==(const ListCatalogsParams&) const = default;
};
BOOST_DESCRIBE_STRUCT(ListCatalogsParams, (), (query, accessType, coverage, organisation, billingTag))

}  // namespace ostrel::platform::data::client::model
