/*
 * Maps the HTTP routes of the schema API to calls on the shared api_ object. Handlers pass on path
 * and query values, and set status 200 only after the operation has returned, so an exception
 * skips that step. Only the schema lookup writes a response body and hands the exchange itself to
 * the operation, which may need it for forwarding.
 */
#include "platform/data/local/dataservice/server/schema/SchemasApiServlet.h"

#include "base/json/JsonWriter.h"
#include "platform/data/local/dataservice/server/ObjectBody.h"
#include "platform/data/local/dataservice/server/QueryValues.h"
#include "platform/data/local/dataservice/server/artifact/FolderApi.h"
#include "platform/data/local/dataservice/server/schema/SchemasApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::schema {

using base::httpserver::Exchange;

LocalApi SchemasApiServlet::api() {
    return artifact::folderApi<SchemasApiServlet, SchemasApiImpl>("/artifact/v1/schema");
}

void SchemasApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    routes.del("/{schemaZri}", [this](Exchange& e) {
        api_->deleteSchemaUsingDELETE(e.pathParam("schemaZri"));
        e.response().status = 200;
    });
    routes.get("/{schemaZri}/doc/{file}", [this](Exchange& e) {
        api_->getDocumentUsingGET(e.pathParam("schemaZri"), e.pathParam("file"));
        e.response().status = 200;
    });
    routes.get("/{schemaZri}", [this](Exchange& e) {
        const auto description = api_->getSchemaUsingGET(e, e.pathParam("schemaZri"));
        e.response().status = 200;
        e.response().body = base::json::writeCompactInOrder(base::json::toJson(description));
    });
    // The listing is "/" with or without its trailing slash; any other path that no route takes is not found.
    routes.get("/*", [this](Exchange& e) {
        if (!e.pathParam("*").empty()) {
            // Returning here keeps the listing from running and the 200 below from replacing the
            // 404.
            e.response().status = 404;
            return;
        }
        api_->listUsingGET(e.query("sort"), e.query("order"), e.query("from"), queryInteger<std::int32_t>(e, "limit"));
        e.response().status = 200;
    });
    routes.post("/{schemaZri}/permission", [this](Exchange& e) {
        const auto schemaZri = e.pathParam("schemaZri");
        // The body is read before the operation is called, so a body that can't be read changes no
        // permissions.
        const auto request = readObjectBody<UpdatePermissionRequest>(readJsonBody(e));
        api_->updateSchemaPermissionUsingPOST(schemaZri, request);
        e.response().status = 200;
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::schema
