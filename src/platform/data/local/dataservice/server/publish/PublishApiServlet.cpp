/*
 * Binds the HTTP routes of the publish service to the operations of `api_`. A handler takes ids
 * from the path and the billing tag from the query, parses a body where the route needs one, calls
 * one operation and then sets the success status. No handler catches anything, so an exception
 * leaves the route before that status is set.
 */
#include "platform/data/local/dataservice/server/publish/PublishApiServlet.h"

#include <optional>
#include <string>

#include "platform/data/local/dataservice/server/publish/PublishApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

namespace {

using base::httpserver::Exchange;

constexpr const char* Publications = "/catalogs/{catalogId}/publications";
constexpr const char* PublicationPath = "/catalogs/{catalogId}/publications/{publicationId}";
constexpr const char* UploadPath = "/catalogs/{catalogId}/layers/{layerId}/publications/{publicationId}/partitions";

// The request's content type is passed along, so `readBody` can decide with it how to treat the
// bytes.
template <class T>
T body(Exchange& exchange) {
    return readBody<T>(exchange.body(), exchange.request().get_header_value("Content-Type"));
}

void answer(Exchange& exchange, const Publication& publication) {
    exchange.response().status = 200;
    exchange.response().set_content(writeBody(publication), "application/json; charset=UTF-8");
}

}  // namespace

LocalApi PublishApiServlet::api() {
    return {"/publish/v2", [](const ApiScope& scope) {
                // A scope may come without a configuration; the default retention then applies.
                const auto retention =
                    scope.config ? scope.config->jobRetention : LocalDataServiceConfig::DefaultJobRetention;
                return std::make_shared<PublishApiServlet>(
                    std::make_shared<PublishApiImpl>(scope.catalogs, retention, base::runtime::Clock::system(), nullptr,
                                                     StatusWait),
                    scope.hostPolicy);
            }};
}

void PublishApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    // The handlers capture `this`, so the servlet must outlive the routes registered here.
    routes.post(Publications, [this](Exchange& e) {
        const auto catalogId = e.pathParam("catalogId");
        // Parsed in a statement of its own, before the call, so a malformed body fails without a
        // publication being opened.
        const auto publication = body<Publication>(e);
        answer(e, api_->initPublication(catalogId, publication, e.query("billingTag")));
    });
    routes.get(PublicationPath, [this](Exchange& e) {
        answer(e, api_->getPublication(e.pathParam("catalogId"), e.pathParam("publicationId"), e.query("billingTag")));
    });
    routes.put(PublicationPath, [this](Exchange& e) {
        api_->submitPublication(e.pathParam("catalogId"), e.pathParam("publicationId"), e.query("billingTag"));
        // Sent once the commit is under way, not when it is done: a commit that fails later shows
        // in the status read by GET.
        e.response().status = 204;
    });
    routes.del(PublicationPath, [this](Exchange& e) {
        api_->cancelPublication(e.pathParam("catalogId"), e.pathParam("publicationId"), e.query("billingTag"));
        e.response().status = 204;
    });
    routes.post(UploadPath, [this](Exchange& e) {
        const auto catalogId = e.pathParam("catalogId");
        const auto layerId = e.pathParam("layerId");
        const auto publicationId = e.pathParam("publicationId");
        // As with opening, a bad body is refused before the publication is looked up.
        const auto partitions = body<Partitions>(e);
        api_->uploadPartitions(catalogId, layerId, publicationId, partitions, e.query("billingTag"));
        e.response().status = 204;
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::publish
