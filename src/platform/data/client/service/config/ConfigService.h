/*
 * Declares the interface to the configuration API and the small result types that its calls
 * resolve to. Changes to catalogs and layers give an Operation, whose link goes to status(), and
 * the StatusResponse tells by its word how the change stands. Subscriptions run on a separate
 * track: subscribe and unsubscribe give a token, which subscriptionStatus() takes in place of a
 * link. Each call is given its HandlerSettings and answers through a Future, so callers chain the
 * steps themselves.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/CatalogSubsetsFingerprint.h"
#include "platform/data/client/model/SubscriptionConfiguration.h"
#include "platform/data/client/model/UpdatableLayer.h"
#include "platform/data/client/model/WritableCatalogConfiguration.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/PullSource.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::config {

// The answer of a change that the configuration API performs asynchronously: the link of its status resource.
struct Operation {
    std::string href;
    bool operator==(const Operation&) const = default;
    std::string toString() const { return "Operation(" + href + ")"; }
};
// Boost.Describe knows just the members listed here, so a member added to the struct has to be
// added to this line too, or code that works from the description will not see it.
BOOST_DESCRIBE_STRUCT(Operation, (), (href))

// The state of an asynchronous configuration change; the predicates compare the whole word, case-sensitively.
struct StatusResponse {
    // Kept as the text received, so an unfamiliar word is no error: for "Pending" all three
    // predicates are false. A caller that stops once isRunning() is false must therefore still
    // test isSuccess().
    std::string status;
    // Filled from the href inside the answer's "item"; empty when there is no such text.
    std::optional<std::string> href;
    bool isRunning() const { return status == "pending"; }
    bool isSuccess() const { return status == "success"; }
    bool isFailure() const { return status == "failure"; }
    bool operator==(const StatusResponse&) const = default;
    std::string toString() const;
};

// The answer to subscribe and unsubscribe; its text is what subscriptionStatus() asks for to
// report on that request.
struct SubscriptionStatusToken {
    std::string statusToken;
    bool operator==(const SubscriptionStatusToken&) const = default;
    std::string toString() const { return "SubscriptionStatusToken(" + statusToken + ")"; }
};
BOOST_DESCRIBE_STRUCT(SubscriptionStatusToken, (), (statusToken))

struct SubscriptionStatusResponse {
    // The words differ from those of StatusResponse: a failure is "failed" here and "failure"
    // there, so the tests of the two types are not interchangeable.
    std::string status;
    // Empty when the answer has no subscriptionZri or a null one, so check it before use, whatever
    // the status says.
    std::optional<zri::ZRI> zri;
    bool isPending() const { return status == "pending"; }
    bool isActive() const { return status == "active"; }
    bool isFailed() const { return status == "failed"; }
    bool isDeleted() const { return status == "deleted"; }
    bool operator==(const SubscriptionStatusResponse&) const = default;
    std::string toString() const;
};

// A pull stream of catalogs: `next` gives the next one, or nothing at the end.
using CatalogSource = PullSource<model::CatalogConfiguration>;

// The configuration API v1: catalogs, layers, subscriptions, operation status, subsets fingerprint and automatic
// version deletion. It never polls or waits: following a change to its end is the caller's work.
class ConfigService {
public:
    // Virtual, so that an implementation can be destroyed through a ConfigService pointer.
    virtual ~ConfigService() = default;
    virtual Future<bool> exists(const zri::ZRI& zri, const HandlerSettings& settings) = 0;
    virtual Future<model::CatalogConfiguration> getConfig(const zri::ZRI& zri, const HandlerSettings& settings) = 0;
    virtual Future<model::CatalogConfiguration> getConfigFromHref(const HandlerSettings& settings,
                                                                  const std::string& href) = 0;
    virtual Future<Operation> createCatalog(const model::WritableCatalogConfiguration& configuration,
                                            const HandlerSettings& settings) = 0;
    virtual Future<Operation> updateCatalog(const zri::ZRI& zri,
                                            const model::WritableCatalogConfiguration& configuration,
                                            const HandlerSettings& settings) = 0;
    // The url is the href of an Operation. The answer is a single snapshot, so a caller asks again
    // for as long as isRunning() holds.
    virtual Future<StatusResponse> status(const HandlerSettings& settings, const std::string& url) = 0;
    // The future resolves to the stream and not to the catalogs, which the caller then pulls one
    // at a time.
    virtual Future<std::shared_ptr<CatalogSource>> listCatalogs(const model::ListCatalogsParams& params,
                                                                const HandlerSettings& settings) = 0;
    virtual Future<Operation> deleteCatalog(const zri::ZRI& zri, const HandlerSettings& settings) = 0;
    virtual Future<Operation> deleteLayer(const zri::ZRI& zri, const std::string& layer,
                                          const HandlerSettings& settings) = 0;
    virtual Future<Operation> removeAutomaticVersionDeletion(const zri::ZRI& zri, const HandlerSettings& settings) = 0;
    virtual Future<Operation> updateLayer(const zri::ZRI& zri, const std::string& layerId,
                                          const HandlerSettings& settings, const model::UpdatableLayer& layer) = 0;
    virtual Future<SubscriptionStatusResponse> subscriptionStatus(const std::string& statusToken,
                                                                  const HandlerSettings& settings) = 0;
    virtual Future<SubscriptionStatusToken> subscribe(const model::WritableSubscriptionConfiguration& configuration,
                                                      const HandlerSettings& settings) = 0;
    virtual Future<SubscriptionStatusToken> unsubscribe(const zri::ZRI& zri, const HandlerSettings& settings) = 0;
    virtual Future<model::SubscriptionConfiguration> getSubscriptionConfig(const zri::ZRI& zri,
                                                                           const HandlerSettings& settings) = 0;
    // Unlike listCatalogs, this resolves to the whole list at once; the limit may be left empty.
    virtual Future<std::vector<model::SubscriptionConfiguration>> listSubscriptions(
        std::optional<std::int32_t> limit, const HandlerSettings& settings) = 0;
    virtual Future<model::CatalogSubsetsFingerprint> getSubsetsFingerprint(const zri::ZRI& zri,
                                                                           const HandlerSettings& settings) = 0;
};

}  // namespace ostrel::platform::data::client::service::config
