#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/httpserver/Router.h"
#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/schema/SchemaRecords.h"

namespace ostrel::platform::data::local::dataservice::server::schema {

// The schema operations of the artifact API. Only the description of one schema does real work; the others are
// refused (common::server::NotImplementedException, 501). The exchange is the request being served, which a
// forwarded description request sends on.
class SchemasApi : public ServiceApi {
public:
    virtual void deleteSchemaUsingDELETE(const std::string& schemaZri) = 0;
    virtual void getDocumentUsingGET(const std::string& schemaZri, const std::string& file) = 0;
    // Failures: std::invalid_argument (a malformed name, not a schema name, a resource that is not
    // group:artifact:version; 400), common::NoSuchElementException (404), common::server::DispatchedActionException
    // (the cloud's answer), std::filesystem::filesystem_error (the times of the bundle cannot be read; 500).
    virtual GetSchemaResponse getSchemaUsingGET(Exchange& exchange, const std::string& schemaZri) = 0;
    virtual void listUsingGET(const std::optional<std::string>& sort, const std::optional<std::string>& order,
                              const std::optional<std::string>& from, std::optional<std::int32_t> limit) = 0;
    virtual void updateSchemaPermissionUsingPOST(const std::string& schemaZri,
                                                 const UpdatePermissionRequest& request) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::schema
