#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"
#include "platform/cli/artifact/model/SchemaRecords.h"

// Records of a schema's home project, its links into projects, its linkability and resource policies. Required
// fields are always written, as null when absent.
namespace ostrel::platform::cli::artifact::model {

using records::jsonFormat;

// The body that adds a schema to a project or links it there: the project, always written.
struct ProjectReference {
    using FieldSetOf = ProjectReference;
    static constexpr std::string_view jsonAlwaysWritten[] = {"project"};
    std::optional<std::string> project;
    bool operator==(const ProjectReference&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectReference, (), (project))

using AddSchemaToProjectRequest = records::NamedRecord<ProjectReference, "AddSchemaToProjectRequest">;
using LinkSchemaToProjectRequest = records::NamedRecord<ProjectReference, "LinkSchemaToProjectRequest">;

// Linkable for one project or for every project of a realm: one of the two is set, the other written as null.
struct MakeSchemaLinkableRequest {
    static constexpr std::string_view className = "MakeSchemaLinkableRequest";
    static constexpr std::string_view jsonAlwaysWritten[] = {"project", "realmZri"};
    std::optional<std::string> project;
    std::optional<std::string> realmZri;
    bool operator==(const MakeSchemaLinkableRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(MakeSchemaLinkableRequest, (), (project, realmZri))

struct GetProjectSchemaResponse {
    static constexpr std::string_view className = "GetProjectSchemaResponse";
    enum class RelationEnum { HOME, REFERENCE };
    BOOST_DESCRIBE_NESTED_ENUM(RelationEnum, HOME, REFERENCE)
    friend constexpr auto enumWireTexts(RelationEnum) { return base::text::wireTextsInLowerCase<RelationEnum>(); }

    static constexpr std::string_view jsonDefaults[] = {"artifacts", "variants"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"artifacts", "project", "schema", "variants"};
    std::optional<std::vector<Artifact>> artifacts = std::vector<Artifact>{};
    std::optional<std::string> project;
    std::optional<RelationEnum> relation;
    std::optional<Schema> schema;
    std::optional<std::vector<Variant>> variants = std::vector<Variant>{};
    bool operator==(const GetProjectSchemaResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(GetProjectSchemaResponse, (), (artifacts, project, relation, schema, variants))

struct LinkSchemaToProjectResponse {
    static constexpr std::string_view className = "LinkSchemaToProjectResponse";
    std::optional<std::vector<std::string>> allowedActions;
    std::optional<std::vector<Artifact>> artifacts;
    std::optional<std::string> project;
    std::optional<Schema> schema;
    std::optional<std::vector<Variant>> variants;
    bool operator==(const LinkSchemaToProjectResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(LinkSchemaToProjectResponse, (), (allowedActions, artifacts, project, schema, variants))

struct MakeSchemaLinkableResponse {
    static constexpr std::string_view className = "MakeSchemaLinkableResponse";
    std::optional<std::vector<std::string>> allowedActions;
    std::optional<std::vector<Artifact>> artifacts;
    std::optional<std::string> project;
    std::optional<std::string> realm;
    std::optional<Schema> schema;
    std::optional<std::vector<Variant>> variants;
    bool operator==(const MakeSchemaLinkableResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(MakeSchemaLinkableResponse, (), (allowedActions, artifacts, project, realm, schema, variants))

// The relation stays plain text here: any text reads.
struct RemoveLinkabilityResponse {
    static constexpr std::string_view className = "RemoveLinkabilityResponse";
    std::optional<std::vector<Artifact>> artifacts;
    std::optional<std::string> relation;
    std::optional<Schema> schema;
    std::optional<std::string> target;
    std::optional<std::vector<Variant>> variants;
    bool operator==(const RemoveLinkabilityResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(RemoveLinkabilityResponse, (), (artifacts, relation, schema, target, variants))

struct CreateResourcePolicyRequest {
    static constexpr std::string_view className = "CreateResourcePolicyRequest";
    std::optional<std::string> description;
    std::optional<std::string> id;
    std::optional<std::string> name;
    bool operator==(const CreateResourcePolicyRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(CreateResourcePolicyRequest, (), (description, id, name))

struct AddSchemaToResourcePolicyResponse {
    static constexpr std::string_view className = "AddSchemaToResourcePolicyResponse";
    std::optional<std::string> href;
    std::optional<std::string> zri;
    std::optional<std::string> statusId;
    bool operator==(const AddSchemaToResourcePolicyResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(AddSchemaToResourcePolicyResponse, (), (href, zri, statusId))

}  // namespace ostrel::platform::cli::artifact::model
