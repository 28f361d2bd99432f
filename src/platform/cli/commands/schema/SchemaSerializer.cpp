#include "platform/cli/commands/schema/SchemaSerializer.h"

#include "base/text/EnumText.h"
#include "platform/cli/commands/artifact/ArtifactSerializer.h"

namespace ostrel::platform::cli::commands::schema {

namespace model = cli::artifact::model;
using artifact::ArtifactSerializer;

namespace {

void putText(boost::json::object& object, const char* key, const std::optional<std::string>& value) {
    if (value) object[key] = *value;
}

void putTime(boost::json::object& object, const char* key, const std::optional<base::json::ZonedDateTime>& value) {
    if (value) object[key] = ArtifactSerializer::dateTimeText(*value);
}

void putFlag(boost::json::object& object, const char* key, const std::optional<bool>& value) {
    if (value) object[key] = *value;
}

}  // namespace

boost::json::object SchemaSerializer::schemaObject(const model::Schema& schema) {
    boost::json::object object;
    putText(object, "artifactId", schema.artifactId);
    putTime(object, "created", schema.created);
    putText(object, "groupId", schema.groupId);
    putText(object, "zri", schema.zri);
    putText(object, "name", schema.name);
    putText(object, "summary", schema.summary);
    putTime(object, "updated", schema.updated);
    putText(object, "version", schema.version);
    if (schema.type) object["type"] = std::string(base::text::enumName(*schema.type));
    return object;
}

boost::json::object SchemaSerializer::serializeSchema(
    const std::optional<model::Schema>& schema, const std::optional<std::vector<model::Artifact>>& artifacts,
    const std::optional<std::vector<model::SchemaValidationResults>>& results,
    const std::optional<std::vector<model::Variant>>& variants) {
    boost::json::object object = schema ? schemaObject(*schema) : boost::json::object{};
    if (artifacts && !artifacts->empty()) {
        boost::json::array list;
        for (const auto& artifact : *artifacts) {
            boost::json::object entry;
            putText(entry, "artifactId", artifact.artifactId);
            putTime(entry, "created", artifact.created);
            putText(entry, "groupId", artifact.groupId);
            putText(entry, "zri", artifact.zri);
            putTime(entry, "updated", artifact.updated);
            putText(entry, "version", artifact.version);
            list.push_back(std::move(entry));
        }
        object["artifacts"] = std::move(list);
    }
    if (results && !results->empty()) {
        boost::json::array list;
        for (const auto& result : *results) {
            boost::json::object entry;
            putFlag(entry, "backwardsCompatibility", result.backwardsCompatibility);
            putFlag(entry, "fileExtension", result.fileExtension);
            putFlag(entry, "googleStyle", result.googleStyle);
            putFlag(entry, "majorVersionInPackage", result.majorVersionInPackage);
            putFlag(entry, "jsonSchema", result.jsonSchema);
            putFlag(entry, "jsonSyntax", result.jsonSyntax);
            putFlag(entry, "packageConsistency", result.packageConsistency);
            if (result.module) entry["module"] = std::string(base::text::enumName(*result.module));
            list.push_back(std::move(entry));
        }
        object["schemaValidationResults"] = std::move(list);
    }
    if (variants && !variants->empty()) {
        boost::json::array list;
        for (const auto& variant : *variants) {
            boost::json::object entry;
            putText(entry, "id", variant.id);
            putText(entry, "url", variant.url);
            list.push_back(std::move(entry));
        }
        object["variants"] = std::move(list);
    }
    return object;
}

std::vector<std::string> SchemaSerializer::splitUrl(const std::string& url) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = url.find('/', start);
        pieces.push_back(url.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

}  // namespace ostrel::platform::cli::commands::schema
