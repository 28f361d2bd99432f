#pragma once

#include <boost/describe.hpp>
#include <boost/json/object.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/model/internal/SchemaDetails.h"

// The answer and body records of the schema API. Dates are UTC texts of whole seconds, "2024-01-02T03:04:05Z".
namespace ostrel::platform::data::local::dataservice::server::schema {

struct Schema {
    std::string artifactId;
    std::string created;
    std::string groupId;
    std::string zri;
    std::string name;
    std::string summary;
    std::string updated;
    std::string version;
    bool operator==(const Schema&) const = default;
};
BOOST_DESCRIBE_STRUCT(Schema, (), (artifactId, created, groupId, zri, name, summary, updated, version))

// One downloadable form of a schema: its id and the path of its file on the artifact API, relative to that API's
// base; the record the data client reads.
using Variant = client::model::internal::Variant;

// The description of one schema. The local service never fills the artifact and validation lists.
struct GetSchemaResponse {
    std::optional<std::vector<boost::json::object>> artifacts;
    std::optional<Schema> schema;
    std::optional<std::vector<boost::json::object>> schemaValidationResults;
    std::optional<std::vector<Variant>> variants;
    bool operator==(const GetSchemaResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(GetSchemaResponse, (), (artifacts, schema, schemaValidationResults, variants))

// The body of the permission route; the handler does not look into it.
struct UpdatePermissionRequest {
    boost::json::object principal;
    std::vector<std::string> permissions;
    std::optional<bool> permitted;
    bool operator==(const UpdatePermissionRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdatePermissionRequest, (), (principal, permissions, permitted))

}  // namespace ostrel::platform::data::local::dataservice::server::schema
