#pragma once

#include <string_view>

namespace ostrel::platform::cli::commands::schema {

// The JSON property names of a schema as the schema commands write and read them.
enum class SchemaProperties {
    ARTIFACT_ID,
    CREATED,
    GROUP_ID,
    ZRI,
    NAME,
    SUMMARY,
    UPDATED,
    VERSION,
    SCHEMA_VALIDATION_RESULTS,
    FILES,
    ARTIFACTS,
    VARIANTS,
    TYPE,
};

constexpr std::string_view toString(SchemaProperties property) {
    switch (property) {
        case SchemaProperties::ARTIFACT_ID: return "artifactId";
        case SchemaProperties::CREATED: return "created";
        case SchemaProperties::GROUP_ID: return "groupId";
        case SchemaProperties::ZRI: return "zri";
        case SchemaProperties::NAME: return "name";
        case SchemaProperties::SUMMARY: return "summary";
        case SchemaProperties::UPDATED: return "updated";
        case SchemaProperties::VERSION: return "version";
        case SchemaProperties::SCHEMA_VALIDATION_RESULTS: return "schemaValidationResults";
        case SchemaProperties::FILES: return "files";
        case SchemaProperties::ARTIFACTS: return "artifacts";
        case SchemaProperties::VARIANTS: return "variants";
        case SchemaProperties::TYPE: return "type";
    }
    return "";
}

}  // namespace ostrel::platform::cli::commands::schema
