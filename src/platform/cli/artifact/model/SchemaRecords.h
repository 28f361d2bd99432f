#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/DateTimeText.h"
#include "base/text/EnumText.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"
#include "platform/cli/artifact/model/OneOf.h"
#include "platform/cli/artifact/model/PermissionRecords.h"

// Records of the schema side of the artifact service. Required fields are always written, as null when absent; an
// enumeration text that names no constant reads as absent.
namespace ostrel::platform::cli::artifact::model {

using records::jsonFormat;

// One version of a schema.
struct Schema : ArtifactHeadFields {
    static constexpr std::string_view className = "Schema";
    enum class TypeEnum { PROTO, JSON };
    BOOST_DESCRIBE_NESTED_ENUM(TypeEnum, PROTO, JSON)
    friend constexpr auto enumWireTexts(TypeEnum) { return base::text::wireTextsInLowerCase<TypeEnum>(); }

    static constexpr std::string_view jsonAlwaysWritten[] = {"artifactId", "created", "groupId", "zri", "name",
                                                             "summary",    "updated", "version", "type"};
    std::optional<std::string> name;
    std::optional<std::string> summary;
    std::optional<base::json::ZonedDateTime> updated;
    std::optional<std::string> version;
    std::optional<TypeEnum> type;
    bool operator==(const Schema&) const = default;
};
BOOST_DESCRIBE_STRUCT(Schema, (ArtifactHeadFields), (name, summary, updated, version, type))

// One downloadable form of a schema: "ds" (the data store bundle), "doc" (its documentation), ...
struct Variant {
    static constexpr std::string_view className = "Variant";
    static constexpr std::string_view jsonAlwaysWritten[] = {"id", "url"};
    std::optional<std::string> id;
    std::optional<std::string> url;
    bool operator==(const Variant&) const = default;
};
BOOST_DESCRIBE_STRUCT(Variant, (), (id, url))

// The outcomes of the validators of one module of a schema package; an absent flag is not false.
struct SchemaValidationResults {
    static constexpr std::string_view className = "SchemaValidationResults";
    enum class ModuleEnum { PROTO, DS, JSON };
    BOOST_DESCRIBE_NESTED_ENUM(ModuleEnum, PROTO, DS, JSON)
    friend constexpr auto enumWireTexts(ModuleEnum) { return base::text::wireTextsInLowerCase<ModuleEnum>(); }

    static constexpr std::string_view jsonAlwaysWritten[] = {"module"};
    std::optional<bool> backwardsCompatibility;
    std::optional<bool> fileExtension;
    std::optional<bool> googleStyle;
    std::optional<bool> majorVersionInPackage;
    std::optional<bool> jsonSchema;
    std::optional<bool> jsonSyntax;
    std::optional<ModuleEnum> module;
    std::optional<bool> packageConsistency;
    bool operator==(const SchemaValidationResults&) const = default;
};
BOOST_DESCRIBE_STRUCT(SchemaValidationResults, (),
                      (backwardsCompatibility, fileExtension, googleStyle, majorVersionInPackage, jsonSchema,
                       jsonSyntax, module, packageConsistency))

struct GetSchemaResponse {
    static constexpr std::string_view className = "GetSchemaResponse";
    std::optional<std::vector<Artifact>> artifacts;
    std::optional<Schema> schema;
    std::optional<std::vector<SchemaValidationResults>> schemaValidationResults;
    std::optional<std::vector<Variant>> variants;
    bool operator==(const GetSchemaResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(GetSchemaResponse, (), (artifacts, schema, schemaValidationResults, variants))

struct ListSchemasResponse {
    static constexpr std::string_view className = "ListSchemasResponse";
    std::optional<std::vector<Schema>> items;
    std::optional<std::string> next;
    std::optional<PagedQuery> page;
    bool operator==(const ListSchemasResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ListSchemasResponse, (), (items, next, page))

// The base of the answers to a schema deletion.
using DeleteSchemaResponse = records::NamedRecord<DeletionResponseType, "DeleteSchemaResponse">;

struct DeleteSingleSchemaResponse : DeleteSchemaResponse {
    static constexpr std::string_view className = "DeleteSingleSchemaResponse";
    static constexpr std::string_view discriminatorValues[] = {"single", "DeleteSingleSchemaResponse"};
    std::optional<std::vector<Artifact>> artifacts;
    std::optional<Schema> schema;
    bool operator==(const DeleteSingleSchemaResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeleteSingleSchemaResponse, (DeleteSchemaResponse), (artifacts, schema))

struct DeletedSchemaData {
    static constexpr std::string_view className = "DeletedSchemaData";
    std::optional<std::vector<Artifact>> artifacts;
    std::optional<Schema> schema;
    bool operator==(const DeletedSchemaData&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeletedSchemaData, (), (artifacts, schema))

struct DeleteMultipleSchemasResponse : DeleteSchemaResponse {
    static constexpr std::string_view className = "DeleteMultipleSchemasResponse";
    static constexpr std::string_view discriminatorValues[] = {"multiple", "DeleteMultipleSchemasResponse"};
    std::optional<std::vector<DeletedSchemaData>> items;
    bool operator==(const DeleteMultipleSchemasResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeleteMultipleSchemasResponse, (DeleteSchemaResponse), (items))

// The answer of a deletion: one of the two subtypes, or none for another "responseType".
using DeleteSchemaAnswer = OneOf<DeleteSingleSchemaResponse, DeleteMultipleSchemasResponse>;

}  // namespace ostrel::platform::cli::artifact::model
