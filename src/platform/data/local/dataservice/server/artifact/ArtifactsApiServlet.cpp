/*
 * Connects the artifact routes to the operations of the object held in `api_`. A handler reads
 * what it needs from the exchange, runs one operation and sets status 200 only after that has
 * returned, so an exception leaves the handler before the status is set. No handler catches one.
 */
#include "platform/data/local/dataservice/server/artifact/ArtifactsApiServlet.h"

#include "platform/data/local/dataservice/server/ObjectBody.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactsApiImpl.h"
#include "platform/data/local/dataservice/server/artifact/FolderApi.h"

namespace ostrel::platform::data::local::dataservice::server::artifact {

using base::httpserver::Exchange;

LocalApi ArtifactsApiServlet::api() {
    // No handler is built here: the entry pairs the path with a function that, given a scope,
    // makes the ArtifactsApiImpl and then the servlet around it.
    return folderApi<ArtifactsApiServlet, ArtifactsApiImpl>("/artifact/v1/artifact");
}

void ArtifactsApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    routes.del("/{artifactZri}", [this](Exchange& e) {
        api_->deleteArtifactUsingDELETE(e.pathParam("artifactZri"));
        e.response().status = 200;
    });
    routes.del("/{artifactZri}/{fileName}", [this](Exchange& e) {
        api_->deleteFileUsingDELETE(e.pathParam("artifactZri"), e.pathParam("fileName"));
        e.response().status = 200;
    });
    routes.get("/{artifactZri}/{fileName}", [this](Exchange& e) {
        auto content = api_->getArtifactFileUsingGET(e, e.pathParam("artifactZri"), e.pathParam("fileName"));
        e.response().status = 200;
        e.response().set_content(std::move(content), "application/octet-stream");
    });
    routes.get("/{artifactZri}", [this](Exchange& e) {
        api_->getArtifactUsingGET(e.pathParam("artifactZri"));
        e.response().status = 200;
    });
    routes.put("/{artifactZri}/{fileName}", [this](Exchange& e) {
        const auto artifactZri = e.pathParam("artifactZri");
        const auto fileName = e.pathParam("fileName");
        const auto content = e.body();
        api_->putArtifactFileUsingPUT(artifactZri, fileName, content);
        e.response().status = 200;
    });
    // This path has three segments, the file route above two.
    routes.put("/register/{groupId}/{artifactId}", [this](Exchange& e) {
        const auto groupId = e.pathParam("groupId");
        const auto artifactId = e.pathParam("artifactId");
        // The body is read before the operation is called: if reading it throws, nothing is
        // registered.
        const auto request = readObjectBody<RegisterArtifactRequest>(readJsonBody(e));
        api_->registerArtifactUsingPUT(groupId, artifactId, request);
        e.response().status = 200;
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
