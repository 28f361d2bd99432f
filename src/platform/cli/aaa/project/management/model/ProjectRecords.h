#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Projects and their settings.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// Body of project creation.
struct ProjectRequest {
    static constexpr std::string_view className = "ProjectRequest";
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> description;
    bool operator==(const ProjectRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectRequest, (), (id, name, description))

// The id, resource name, name and description that begin a project and a project policy as the service returns
// them.
struct ProjectHeadFields {
    using FieldSetOf = ProjectHeadFields;
    std::optional<std::string> id;
    std::optional<std::string> zri;
    std::optional<std::string> name;
    std::optional<std::string> description;
    bool operator==(const ProjectHeadFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectHeadFields, (), (id, zri, name, description))

// A project as the service returns it.
using ProjectResponse = records::NamedRecord<ProjectHeadFields, "ProjectResponse">;

// A page of projects.
using ProjectListWithPageToken = records::LimitedPage<ProjectResponse, "ProjectListWithPageToken">;

// The settings of one project: what a token scoped to it reaches and the policies of its new members.
struct ProjectSettings {
    static constexpr std::string_view className = "ProjectSettings";
    enum class ScopeAccessEnum { THISPROJECTONLY, THISPROJECTORNOPROJECT };
    BOOST_DESCRIBE_NESTED_ENUM(ScopeAccessEnum, THISPROJECTONLY, THISPROJECTORNOPROJECT)
    friend constexpr auto enumWireTexts(ScopeAccessEnum) {
        return base::text::wireTextsInOrder<ScopeAccessEnum>({"thisProjectOnly", "thisProjectOrNoProject"});
    }

    static constexpr std::string_view jsonDefaults[] = {"scopeAccess"};
    std::optional<ScopeAccessEnum> scopeAccess = ScopeAccessEnum::THISPROJECTONLY;
    std::optional<std::vector<std::string>> defaultNewMemberProjectPolicies;
    bool operator==(const ProjectSettings&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectSettings, (), (scopeAccess, defaultNewMemberProjectPolicies))

}  // namespace ostrel::platform::cli::aaa::project::management::model
