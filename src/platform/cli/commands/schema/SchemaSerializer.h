#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/artifact/model/SchemaRecords.h"

namespace ostrel::platform::cli::commands::schema {

// The JSON objects of schemas that the schema commands print: fields without a value leave their key out, times
// are UTC in their shortest ISO-8601 form, enumerations appear by their constant names ("PROTO").
class SchemaSerializer {
public:
    // "artifactId", "created", "groupId", "zri", "name", "summary", "updated", "version", "type".
    static boost::json::object schemaObject(const cli::artifact::model::Schema& schema);

    // The schema object, then "artifacts", "schemaValidationResults" and "variants", each only when its list holds
    // an entry.
    static boost::json::object serializeSchema(
        const std::optional<cli::artifact::model::Schema>& schema,
        const std::optional<std::vector<cli::artifact::model::Artifact>>& artifacts,
        const std::optional<std::vector<cli::artifact::model::SchemaValidationResults>>& results,
        const std::optional<std::vector<cli::artifact::model::Variant>>& variants);

    // The pieces of a url between its "/" (an empty piece before a leading "/" counts, empty ones at the end do
    // not).
    static std::vector<std::string> splitUrl(const std::string& url);
};

}  // namespace ostrel::platform::cli::commands::schema
