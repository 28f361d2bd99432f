/*
 * Describes each call of the configuration API as a small record that the request pipeline can
 * question for its method, path, query, body and accepted statuses. Nothing here sends anything.
 * Most records derive from a base for their kind of target: a catalog, a layer, a subscription or
 * a link taken from an earlier answer. The derived records then override just what sets them
 * apart. Their fields are private, set at construction and read through const methods.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/SubscriptionConfiguration.h"
#include "platform/data/client/model/UpdatableLayer.h"
#include "platform/data/client/model/WritableCatalogConfiguration.h"
#include "zri/ZRI.h"

// The request records of the configuration API v1. Every value put into a path (a resource name, a layer id, a
// status token) is one percent-encoded segment (UriUtils::pathSegment keeps ":"), so it can never change the target.
namespace ostrel::platform::data::client::service::config {

// The configuration API's relative records (the API trait folded in: config v1, looked up for the platform).
using ConfigEndpoint = ApiEndpoint<ApiType::ConfigApiType>;

// "/catalogs/" + zri + pathSuffix.
class ConfigResourceEndpoint : public ConfigEndpoint {
public:
    explicit ConfigResourceEndpoint(zri::ZRI zri) : zri_(std::move(zri)) {}
    const zri::ZRI& zri() const { return zri_; }
    // Appended to the encoded catalog name exactly as it is, without a separator or encoding, so
    // an override has to begin with "/".
    virtual std::string pathSuffix() const { return ""; }
    std::string path() const override;

private:
    zri::ZRI zri_;
};

// "/catalogs/" + zri + "/layers/" + layer, computed at construction.
class ConfigLayerResourceEndpoint : public ConfigEndpoint {
public:
    // Unlike ConfigResourceEndpoint this base has no virtual suffix, which is why the path can be
    // fixed in the constructor.
    ConfigLayerResourceEndpoint(zri::ZRI zri, std::string layer);
    const zri::ZRI& zri() const { return zri_; }
    const std::string& layer() const { return layer_; }
    std::string path() const override { return path_; }
    // UpdateLayer and DeleteLayer both inherit this query. The catalog records have no such shared
    // default: CreateCatalog and UpdateCatalog set the flag themselves.
    QueryMap query() const override { return {{"flags", {"noRedirects"}}}; }

private:
    // Members are initialised in the order declared here, and `path_` is computed from the two
    // above it, so it has to stay last.
    zri::ZRI zri_;
    std::string layer_;
    std::string path_;
};

class GetConfiguration final : public ConfigResourceEndpoint {
public:
    using ConfigResourceEndpoint::ConfigResourceEndpoint;
    // ConfigLink, CreateCatalog and DeleteCatalog set this too; the other records here keep the
    // default of their base.
    bool forceStrict() const override { return true; }
    std::string toString() const override { return "GetConfiguration(" + zri().toString() + ")"; }
};

// Asks whether a catalog exists without fetching it. An answer to HEAD carries no body, so the
// status alone holds the result.
class HasConfiguration final : public ConfigResourceEndpoint {
public:
    using ConfigResourceEndpoint::ConfigResourceEndpoint;
    std::string method() const override { return "HEAD"; }
    // A missing catalog is an ordinary outcome of this question, so 404 must come back as an
    // answer and not as a failed request.
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {404}; }
    std::string toString() const override { return "HasConfiguration(" + zri().toString() + ")"; }
};

class GetSubsetsFingerprint final : public ConfigResourceEndpoint {
public:
    using ConfigResourceEndpoint::ConfigResourceEndpoint;
    // For a catalog zri:x the path becomes "/catalogs/zri:x/subsetsFingerprint", as the colon is
    // kept.
    std::string pathSuffix() const override { return "/subsetsFingerprint"; }
    std::string toString() const override { return "GetSubsetsFingerprint(" + zri().toString() + ")"; }
};

class ListCatalogs final : public ConfigEndpoint {
public:
    // Parameters may be absent altogether. The query then carries no filters of the caller's, but
    // verbose=true is still part of it.
    explicit ListCatalogs(std::optional<model::ListCatalogsParams> params) : params_(std::move(params)) {}
    std::string path() const override { return "/catalogs"; }
    // q, billingTag, organisation, access, coverage (joined with ","; absent when empty) and verbose=true.
    QueryMap query() const override;
    std::string toString() const override;

private:
    std::optional<model::ListCatalogsParams> params_;
};

// A link from an earlier answer, requested as it is with one Accept header; the pipeline signs it only at the
// API's origin.
class ConfigLink : public HyperMediaEndpoint {
public:
    // Not explicit on purpose of use: the apply functions below return a braced pair, which
    // compiles only with a converting constructor.
    ConfigLink(std::string uri, std::string method) : uri_(std::move(uri)), method_(std::move(method)) {}
    const ApiType& apiType() const override { return ApiType::ConfigApiType; }
    // The link is the complete target. No path is assembled and no segment is encoded, since
    // encoding it again would change an address the server has already formed.
    std::string uri() const override { return uri_; }
    std::string method() const override { return method_; }
    std::vector<HttpHeader> headers() const override { return {{"Accept", "application/json"}}; }
    bool forceStrict() const override { return true; }

private:
    std::string uri_;
    std::string method_;
};

// Adds only its own type and text to ConfigLink, so that requests for a configuration and for a
// status can be told apart.
class GetConfigurationHref final : public ConfigLink {
public:
    using ConfigLink::ConfigLink;
    static GetConfigurationHref apply(std::string uri, std::string method) {
        return {std::move(uri), std::move(method)};
    }
    std::string toString() const override { return "GetConfigurationHref(" + uri() + "," + method() + ")"; }
};

class GetStatus final : public ConfigLink {
public:
    using ConfigLink::ConfigLink;
    static GetStatus apply(std::string uri, std::string method) { return {std::move(uri), std::move(method)}; }
    std::string toString() const override { return "GetStatus(" + uri() + "," + method() + ")"; }
};

// Posts to the bare "/catalogs" collection, because the new catalog has no resource path to
// address yet. The id inside the configuration is used here for the text form.
class CreateCatalog final : public ConfigEndpoint {
public:
    explicit CreateCatalog(model::WritableCatalogConfiguration configuration)
        : configuration_(std::move(configuration)) {}
    std::string method() const override { return "POST"; }
    std::string path() const override { return "/catalogs"; }
    QueryMap query() const override { return {{"flags", {"noRedirects"}}}; }
    std::optional<HttpEntity> httpEntity() const override;
    bool forceStrict() const override { return true; }
    std::string toString() const override { return "CreateCatalog(" + configuration_.id + ")"; }

private:
    model::WritableCatalogConfiguration configuration_;
};

// The ZRI selects the catalog through the path, while the configuration supplies the body.
// toString prints the ZRI and the configuration's id side by side, so a difference between them
// shows up in the text.
class UpdateCatalog final : public ConfigResourceEndpoint {
public:
    UpdateCatalog(zri::ZRI zri, model::WritableCatalogConfiguration configuration)
        : ConfigResourceEndpoint(std::move(zri)), configuration_(std::move(configuration)) {}
    std::string method() const override { return "PUT"; }
    QueryMap query() const override { return {{"flags", {"noRedirects"}}}; }
    std::optional<HttpEntity> httpEntity() const override;
    std::string toString() const override {
        return "UpdateCatalog(" + zri().toString() + "," + configuration_.id + ")";
    }

private:
    model::WritableCatalogConfiguration configuration_;
};

// The inherited empty suffix makes the catalog itself the target of the DELETE.
class DeleteCatalog final : public ConfigResourceEndpoint {
public:
    using ConfigResourceEndpoint::ConfigResourceEndpoint;
    std::string method() const override { return "DELETE"; }
    bool forceStrict() const override { return true; }
    std::string toString() const override { return "DeleteCatalog(" + zri().toString() + ")"; }
};

class DisableAutomaticVersionDeletion final : public ConfigResourceEndpoint {
public:
    using ConfigResourceEndpoint::ConfigResourceEndpoint;
    std::string method() const override { return "DELETE"; }
    // This suffix is all that separates the request from DeleteCatalog: both send DELETE to the
    // same catalog path, so without it the target would be the whole catalog.
    std::string pathSuffix() const override { return "/automaticVersionDeletion"; }
    // These refusals come back as answers for the caller to interpret. Any other error status,
    // such as 500, is outside the set.
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {400, 401, 403, 404, 409}; }
    std::string toString() const override { return "DisableAutomaticVersionDeletion(" + zri().toString() + ")"; }
};

// Sends a PATCH with the updatable part of a layer. Path and query come from the layer base, so
// this record adds only method, body and text.
class UpdateLayer final : public ConfigLayerResourceEndpoint {
public:
    UpdateLayer(zri::ZRI zri, std::string layer, model::UpdatableLayer updatableLayer)
        : ConfigLayerResourceEndpoint(std::move(zri), std::move(layer)), updatableLayer_(std::move(updatableLayer)) {}
    std::string method() const override { return "PATCH"; }
    std::optional<HttpEntity> httpEntity() const override;
    std::string toString() const override { return "UpdateLayer(" + zri().toString() + "," + layer() + ")"; }

private:
    model::UpdatableLayer updatableLayer_;
};

// The "/layers/" segment from the base confines the DELETE to one layer of the catalog.
class DeleteLayer final : public ConfigLayerResourceEndpoint {
public:
    using ConfigLayerResourceEndpoint::ConfigLayerResourceEndpoint;
    std::string method() const override { return "DELETE"; }
    std::string toString() const override { return "DeleteLayer(" + zri().toString() + "," + layer() + ")"; }
};

// Shares its path with ListSubscriptions; the POST method and the body make it a creation.
class CreateSubscription final : public ConfigEndpoint {
public:
    explicit CreateSubscription(model::WritableSubscriptionConfiguration configuration)
        : configuration_(std::move(configuration)) {}
    std::string method() const override { return "POST"; }
    std::string path() const override { return "/subscriptions"; }
    std::optional<HttpEntity> httpEntity() const override;
    std::string toString() const override { return "CreateSubscription(" + configuration_.subscriptionName + ")"; }

private:
    model::WritableSubscriptionConfiguration configuration_;
};

// Base for requests on one existing subscription. It computes "/subscriptions/" plus the encoded
// name once and returns the stored text afterwards.
class ConfigSubscriptionResourceEndpoint : public ConfigEndpoint {
public:
    explicit ConfigSubscriptionResourceEndpoint(zri::ZRI zri);
    const zri::ZRI& zri() const { return zri_; }
    std::string path() const override { return path_; }

private:
    // Declared before `path_`, which the constructor derives from it.
    zri::ZRI zri_;
    std::string path_;
};

class DeleteSubscription final : public ConfigSubscriptionResourceEndpoint {
public:
    using ConfigSubscriptionResourceEndpoint::ConfigSubscriptionResourceEndpoint;
    std::string method() const override { return "DELETE"; }
    std::string toString() const override { return "DeleteSubscription(" + zri().toString() + ")"; }
};

class GetSubscription final : public ConfigSubscriptionResourceEndpoint {
public:
    using ConfigSubscriptionResourceEndpoint::ConfigSubscriptionResourceEndpoint;
    std::string toString() const override { return "GetSubscription(" + zri().toString() + ")"; }
};

class GetSubscriptionStatus final : public ConfigEndpoint {
public:
    // The token becomes a single segment after "/subscriptions/status/", so a slash inside it
    // cannot add a path level.
    explicit GetSubscriptionStatus(std::string statusToken);
    std::string path() const override { return path_; }
    std::string toString() const override { return "GetSubscriptionStatus(" + statusToken_ + ")"; }

private:
    // The token as given, kept for toString; `path_` holds its encoded form.
    std::string statusToken_;
    std::string path_;
};

class ListSubscriptions final : public ConfigEndpoint {
public:
    // Both arguments are optional and independent: leaving out the token names no page, and
    // leaving out the limit sets no page size.
    ListSubscriptions(std::optional<std::string> pageToken, std::optional<std::int32_t> limit)
        : pageToken_(std::move(pageToken)), limit_(limit) {}
    std::string path() const override { return "/subscriptions"; }
    // Refusals reach the listing, which reports them (404 as not found).
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {400, 401, 403, 404, 409}; }
    QueryMap query() const override;
    std::string toString() const override;

private:
    std::optional<std::string> pageToken_;
    std::optional<std::int32_t> limit_;
};

}  // namespace ostrel::platform::data::client::service::config
