#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/artifact/model/PermissionRecords.h"
#include "platform/cli/artifact/model/SchemaProjectRecords.h"
#include "platform/cli/artifact/model/SchemaRecords.h"

namespace ostrel::platform::cli::artifact::api {

// The schema side of the artifact service: schemas are read, listed, deleted and their permissions changed; a
// schema's home project, its links into projects and its linkability. Resource names travel as one path segment.
struct SchemasApi : apiclient::RestInterface {
    static inline const Declare declare{"SchemasApi", ACCEPT_JSON};
    static inline const Declare declareJson = declare.with(SEND_JSON);

    static inline const auto getSchema =
        declare.get<model::GetSchemaResponse>("getSchema", "/schema/{schemaZri}", path("schemaZri"));
    // Also with a query map (`listSchemas.withQuery(client, query)`), whose entries alone make the query.
    static inline const auto listSchemas = declare.get<model::ListSchemasResponse>(
        "listSchemas", "/schema", text("access"), text("sort"), text("order"), text("from"), text("groupId"),
        text("artifactId"), number("limit"), longNumber("offset"), text("type"), flag("linkable"),
        flag("layerSchema"));
    static inline const auto deleteSchema = declare.del<model::DeleteSchemaAnswer>(
        "deleteSchema", "/schema/{schemaZri}", path("schemaZri"), flag("force"));
    // Sets the permissions the body names: the same request applied twice leaves them as once.
    static inline const auto updateSchemaPermission =
        declareJson
            .post<model::UpdatePermissionResponse>("updateSchemaPermission", "/schema/{schemaZri}/permission",
                                                   path("schemaZri"),
                                                   body<model::UpdatePermissionRequest>("UpdatePermissionRequest"))
            .repeatableOperation();
    static inline const auto getSchemaDocument = declare.get<std::string>(
        "getSchemaDocument", "/schema/{schemaZri}/doc/{file}", path("schemaZri"), path("file"));
    static inline const auto getSchemaMainMessage = declare.get<apiclient::InputStreamHolder>(
        "getSchemaMainMessage", "/schema/{schemaZri}/message", path("schemaZri"));

    static inline const auto addSchemaToProject = declareJson.put<model::GetProjectSchemaResponse>(
        "addSchemaToProject", "/schema/{schemaZri}/projectHome", path("schemaZri"),
        body<model::AddSchemaToProjectRequest>("AddSchemaToProjectRequest"));
    static inline const auto getSchemaProject = declare.get<model::GetProjectSchemaResponse>(
        "getSchemaProject", "/schema/{schemaZri}/projectHome", path("schemaZri"));
    static inline const auto removeSchemaFromProject = declare.del<model::GetProjectSchemaResponse>(
        "removeSchemaFromProject", "/schema/{schemaZri}/projectHome", path("schemaZri"));
    static inline const auto linkSchemaToProject = declareJson.post<model::LinkSchemaToProjectResponse>(
        "linkSchemaToProject", "/schema/{schemaZri}/links", path("schemaZri"),
        body<model::LinkSchemaToProjectRequest>("LinkSchemaToProjectRequest"));
    static inline const auto unlinkSchemaFromProject = declare.del<model::LinkSchemaToProjectResponse>(
        "unlinkSchemaFromProject", "/schema/{schemaZri}/links/{projectZri}", path("schemaZri"), path("projectZri"));
    static inline const auto makeSchemaLinkable = declareJson.post<model::MakeSchemaLinkableResponse>(
        "makeSchemaLinkable", "/schema/{schemaZri}/linkable", path("schemaZri"),
        body<model::MakeSchemaLinkableRequest>("MakeSchemaLinkableRequest"));
    static inline const auto removeSchemaLinkability = declare.del<model::RemoveLinkabilityResponse>(
        "removeSchemaLinkability", "/schema/{schemaZri}/linkable/{targetZri}", path("schemaZri"), path("targetZri"));
    static inline const auto addSchemaToResourcePolicy = declareJson.post<model::AddSchemaToResourcePolicyResponse>(
        "addSchemaToResourcePolicy", "/schema/{schemaZri}/resourcePolicy", path("schemaZri"),
        body<model::CreateResourcePolicyRequest>("CreateResourcePolicyRequest"));
};

// The query of a schema listing: keys and values percent-encoded as they are set.
class ListSchemasQueryParams : public std::map<std::string, std::string> {
public:
    ListSchemasQueryParams& limit(std::int32_t value) { return put("limit", std::to_string(value)); }
    ListSchemasQueryParams& offset(std::int64_t value) { return put("offset", std::to_string(value)); }
    ListSchemasQueryParams& type(const std::optional<std::string>& value) { return put("type", value); }
    ListSchemasQueryParams& layerSchema(bool value) { return put("layerSchema", value ? "true" : "false"); }

private:
    ListSchemasQueryParams& put(const std::string& key, const std::optional<std::string>& value);
};

}  // namespace ostrel::platform::cli::artifact::api
