#pragma once

#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/client/model/ZonedDateTime.h"
#include "zri/ZRI.h"

// A schema as the artifact service describes it, with its artifacts and the forms in which it is available.
namespace ostrel::platform::data::client::model::internal {

struct Artifact {
    std::string artifactId;
    ZonedDateTime created;
    std::string groupId;
    zri::ZRI zri;
    ZonedDateTime updated;
    std::string version;
    bool operator==(const Artifact&) const = default;
};
BOOST_DESCRIBE_STRUCT(Artifact, (), (artifactId, created, groupId, zri, updated, version))

struct Schema {
    std::string artifactId;
    ZonedDateTime created;
    std::string groupId;
    zri::ZRI zri;
    std::string name;
    std::string summary;
    ZonedDateTime updated;
    std::string version;
    bool operator==(const Schema&) const = default;
};
BOOST_DESCRIBE_STRUCT(Schema, (), (artifactId, created, groupId, zri, name, summary, updated, version))

// One form of a schema: its id ("ds") and the location of its file, an artifact's resource name and a file name
// joined by "/".
struct Variant {
    std::string id;
    std::string url;
    bool operator==(const Variant&) const = default;
};
BOOST_DESCRIBE_STRUCT(Variant, (), (id, url))

struct SchemaDetails {
    std::vector<Artifact> artifacts;
    Schema schema;
    std::vector<Variant> variants;
    bool operator==(const SchemaDetails&) const = default;

    // Reads the answer of a schema read from JSON text or a parsed value. Every scalar key is required (a missing or
    // null "artifacts" or "variants" is empty); date-times need their offset. Failures: JsonRecordException, or the
    // resource-name parser's error.
    static SchemaDetails unmarshalSchemaDetails(std::string_view text);
    static SchemaDetails unmarshalSchemaDetails(const boost::json::value& json);
};
BOOST_DESCRIBE_STRUCT(SchemaDetails, (), (artifacts, schema, variants))

}  // namespace ostrel::platform::data::client::model::internal
