#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Resources made linkable to one project or to every project of a realm. Lists of allowed actions start empty and
// are written as an empty array when never set.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// The fields of a resource made linkable, alone or with the details of its project.
struct LinkableResourceFields {
    using FieldSetOf = LinkableResourceFields;
    std::optional<std::string> resource;
    std::optional<std::string> projectZri;
    std::optional<std::string> realmZri;  // every project of the realm may link it
    std::optional<std::vector<std::string>> allowedActions = std::vector<std::string>{};
    bool operator==(const LinkableResourceFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(LinkableResourceFields, (), (resource, projectZri, realmZri, allowedActions))

// One resource made linkable. Each allowed action must be one that the owning service marks for project linking.
struct LinkableResource : LinkableResourceFields {
    static constexpr std::string_view className = "LinkableResource";
    static constexpr std::string_view jsonDefaults[] = {"allowedActions"};
    bool operator==(const LinkableResource&) const = default;
};
BOOST_DESCRIBE_STRUCT(LinkableResource, (LinkableResourceFields), ())

// A linkable resource with the details of its project.
struct DetailedLinkableResource : LinkableResourceFields {
    static constexpr std::string_view className = "DetailedLinkableResource";
    static constexpr std::string_view jsonDefaults[] = {"allowedActions"};
    std::optional<std::string> projectId;
    std::optional<std::string> projectName;
    std::optional<std::string> projectDescription;
    bool operator==(const DetailedLinkableResource&) const = default;
};
BOOST_DESCRIBE_STRUCT(DetailedLinkableResource, (LinkableResourceFields), (projectId, projectName, projectDescription))

// One page of the ways in which a resource has been made linkable.
using LinkableResourceList = records::LimitedPage<DetailedLinkableResource, "LinkableResourceList">;

}  // namespace ostrel::platform::cli::aaa::project::management::model
