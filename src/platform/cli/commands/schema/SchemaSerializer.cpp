#include "platform/cli/commands/schema/SchemaSerializer.h"

#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/commands/artifact/ArtifactSerializer.h"

namespace ostrel::platform::cli::commands::schema {

namespace model = cli::artifact::model;
using artifact::ArtifactSerializer;

namespace {

void put(boost::json::object& object, const char* key, const std::optional<std::string>& value) {
    if (value) object[key] = *value;
}

void put(boost::json::object& object, const char* key, const std::optional<base::json::ZonedDateTime>& value) {
    if (value) object[key] = ArtifactSerializer::dateTimeText(*value);
}

void put(boost::json::object& object, const char* key, const std::optional<bool>& value) {
    if (value) object[key] = *value;
}

// The fields a schema and an artifact share, in their order: the coordinates first, the update and version last.
template <class Record>
void putCoordinates(boost::json::object& object, const Record& record) {
    put(object, "artifactId", record.artifactId);
    put(object, "created", record.created);
    put(object, "groupId", record.groupId);
    put(object, "zri", record.zri);
}

template <class Record>
void putRelease(boost::json::object& object, const Record& record) {
    put(object, "updated", record.updated);
    put(object, "version", record.version);
}

// The list of the entries, under its key when there is any.
template <class Entry, class Write>
void putList(boost::json::object& object, const char* key, const std::optional<std::vector<Entry>>& entries,
             Write&& write) {
    if (!entries || entries->empty()) return;
    boost::json::array list;
    for (const auto& entry : *entries) {
        boost::json::object written;
        write(written, entry);
        list.push_back(std::move(written));
    }
    object[key] = std::move(list);
}

}  // namespace

boost::json::object SchemaSerializer::schemaObject(const model::Schema& schema) {
    boost::json::object object;
    putCoordinates(object, schema);
    put(object, "name", schema.name);
    put(object, "summary", schema.summary);
    putRelease(object, schema);
    if (schema.type) object["type"] = std::string(base::text::enumName(*schema.type));
    return object;
}

boost::json::object SchemaSerializer::serializeSchema(
    const std::optional<model::Schema>& schema, const std::optional<std::vector<model::Artifact>>& artifacts,
    const std::optional<std::vector<model::SchemaValidationResults>>& results,
    const std::optional<std::vector<model::Variant>>& variants) {
    boost::json::object object = schema ? schemaObject(*schema) : boost::json::object{};
    putList(object, "artifacts", artifacts, [](boost::json::object& entry, const model::Artifact& artifact) {
        putCoordinates(entry, artifact);
        putRelease(entry, artifact);
    });
    putList(object, "schemaValidationResults", results,
            [](boost::json::object& entry, const model::SchemaValidationResults& result) {
                put(entry, "backwardsCompatibility", result.backwardsCompatibility);
                put(entry, "fileExtension", result.fileExtension);
                put(entry, "googleStyle", result.googleStyle);
                put(entry, "majorVersionInPackage", result.majorVersionInPackage);
                put(entry, "jsonSchema", result.jsonSchema);
                put(entry, "jsonSyntax", result.jsonSyntax);
                put(entry, "packageConsistency", result.packageConsistency);
                if (result.module) entry["module"] = std::string(base::text::enumName(*result.module));
            });
    putList(object, "variants", variants, [](boost::json::object& entry, const model::Variant& variant) {
        put(entry, "id", variant.id);
        put(entry, "url", variant.url);
    });
    return object;
}

std::vector<std::string> SchemaSerializer::splitUrl(const std::string& url) {
    auto pieces = base::text::split(url, '/');
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

}  // namespace ostrel::platform::cli::commands::schema
