/*
 * Builds the paths, query strings, JSON bodies and log texts of the configuration requests. Paths
 * for layers, subscriptions and status tokens are computed once in the constructors, while catalog
 * paths, queries and bodies are built whenever they are asked for. Bodies come from the
 * marshalling functions of the service and the model.
 */
#include "platform/data/client/service/config/ConfigEndpoints.h"

#include <string>

#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/client/service/config/DefaultConfigService.h"

namespace ostrel::platform::data::client::service::config {

namespace {

HttpEntity jsonEntity(std::string text) {
    return HttpEntity{std::string("application/json"), std::move(text)};
}

}  // namespace

// Built on demand because pathSuffix is virtual: called from this base's constructor, it would not
// yet reach the override of a derived record.
std::string ConfigResourceEndpoint::path() const {
    return "/catalogs/" + UriUtils::pathSegment(zri_.toString()) + pathSuffix();
}

// The path is built from the members, not the parameters, which have been moved from by then. This
// relies on `path_` being declared after `zri_` and `layer_`.
ConfigLayerResourceEndpoint::ConfigLayerResourceEndpoint(zri::ZRI zri, std::string layer)
    : zri_(std::move(zri)),
      layer_(std::move(layer)),
      path_("/catalogs/" + UriUtils::pathSegment(zri_.toString()) + "/layers/" + UriUtils::pathSegment(layer_)) {}

QueryMap ListCatalogs::query() const {
    // Absent parameters act like default ones, so the rest of the method needs no second case.
    model::ListCatalogsParams p = params_.value_or(model::ListCatalogsParams{});
    std::optional<std::string> access;
    if (p.accessType) access = std::string(base::text::enumText(*p.accessType));
    std::optional<std::string> coverage;
    // Joins with commas and without a leading one: {"a", "b"} becomes "a" and then "a,b". With no
    // entries the optional stays empty.
    for (const auto& c : p.coverage) coverage = coverage ? *coverage + "," + c : c;
    return createParamMap({{"q", p.query},
                           {"billingTag", p.billingTag},
                           {"organisation", p.organisation},
                           {"access", access},
                           {"coverage", coverage},
                           {"verbose", std::string("true")}});
}

std::string ListCatalogs::toString() const {
    return "ListCatalogs(" + std::string(params_ ? "Some(" + model::toText(*params_) + ")" : "None") + ")";
}

std::optional<HttpEntity> CreateCatalog::httpEntity() const {
    return jsonEntity(DefaultConfigService::marshalWritableConfig(configuration_));
}

// Uses the same marshalling as CreateCatalog; the two requests differ in method and path.
std::optional<HttpEntity> UpdateCatalog::httpEntity() const {
    return jsonEntity(DefaultConfigService::marshalWritableConfig(configuration_));
}

std::optional<HttpEntity> UpdateLayer::httpEntity() const {
    return jsonEntity(DefaultConfigService::marshalUpdatableLayer(updatableLayer_));
}

std::optional<HttpEntity> CreateSubscription::httpEntity() const {
    return jsonEntity(model::SubscriptionConfiguration::marshalSubscriptionConfig(configuration_));
}

// Reads `zri_` after the parameter was moved into it, so `path_` must remain the later member.
ConfigSubscriptionResourceEndpoint::ConfigSubscriptionResourceEndpoint(zri::ZRI zri)
    : zri_(std::move(zri)), path_("/subscriptions/" + UriUtils::pathSegment(zri_.toString())) {}

GetSubscriptionStatus::GetSubscriptionStatus(std::string statusToken)
    : statusToken_(std::move(statusToken)), path_("/subscriptions/status/" + UriUtils::pathSegment(statusToken_)) {}

// The number is turned into text only when present, so an absent limit stays absent instead of
// becoming "0".
QueryMap ListSubscriptions::query() const {
    std::optional<std::string> limit;
    if (limit_) limit = std::to_string(*limit_);
    return createParamMap({{"pageToken", pageToken_}, {"limit", limit}});
}

std::string ListSubscriptions::toString() const {
    return "ListSubscriptions(" + model::toText(pageToken_) + "," +
           (limit_ ? "Some(" + std::to_string(*limit_) + ")" : std::string("None")) + ")";
}

}  // namespace ostrel::platform::data::client::service::config
