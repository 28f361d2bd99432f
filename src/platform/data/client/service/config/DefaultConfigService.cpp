/*
 * Turns each configuration operation into an endpoint object, sends it through the shared
 * HttpHandler and decodes the answer asynchronously on the client's execution context. Answers
 * that map directly to a record go through readRecord, those with a parser of their own take their
 * text from readText, and operations that accept a single status look at the response themselves.
 * The callbacks capture copies of the handler, logger and arguments instead of the service object,
 * but some hold the executor by reference, so it has to outlive pending requests. Subscriptions
 * are listed page by page, with the gathered state shared between the page callbacks.
 */
#include "platform/data/client/service/config/DefaultConfigService.h"

#include <deque>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/model/internal/SubscriptionListResponse.h"
#include "platform/data/client/service/config/ConfigEndpoints.h"

namespace ostrel::platform::data::client::service::config {

namespace {

using model::CatalogConfiguration;

// Hands out an already decoded list one catalog at a time, in order, and std::nullopt once it is
// used up, also on later calls. Nothing guards items_, so calls to next must not overlap.
class VectorCatalogSource final : public CatalogSource {
public:
    explicit VectorCatalogSource(std::vector<CatalogConfiguration> items) : items_(items.begin(), items.end()) {}
    std::optional<CatalogConfiguration> next() override {
        if (items_.empty()) return std::nullopt;
        auto out = std::move(items_.front());
        items_.pop_front();
        return out;
    }

private:
    std::deque<CatalogConfiguration> items_;
};

// Common way out for the requests of this service. The optional zri belongs to the RequestTemplate
// and is separate from a zri given to the endpoint: deleteCatalog passes it in both places,
// updateCatalog only to the endpoint.
Future<HttpResponse> send(HttpHandler& handler, std::optional<zri::ZRI> zri, std::shared_ptr<const Endpoint> endpoint,
                          const HandlerSettings& settings) {
    return handler.executeRequest(RequestTemplate(std::move(zri), std::move(endpoint)), settings);
}

// An answer's text read by `unmarshal` on `executor`, logged first as "<operation> for <zri> returned <text>".
template <class T>
Future<T> readLogged(Future<std::string> text, std::string operation, zri::ZRI zri, base::log::Logger log,
                     base::runtime::Executor& executor, T (*unmarshal)(std::string_view)) {
    return text.map(
        [operation, zri, log, unmarshal](const std::string& answer) {
            // Logged before the parse, so an answer that unmarshal rejects is still in the debug
            // log.
            log->debug("{} for {} returned {}", operation, zri.toString(), answer);
            return unmarshal(answer);
        },
        executor);
}

// Whether the service answered the request with a failure status (the failure itself or the cause of the data
// client's failure).
bool answeredWithFailureStatus(const std::exception_ptr& failure) {
    // The type of a stored exception is found by rethrowing it, so each level throws and catches
    // once. A DataClientException is followed through its causes: one caused by another that was
    // itself caused by an HttpStatusException gives true.
    try {
        std::rethrow_exception(failure);
    } catch (const HttpStatusException&) {
        return true;
    } catch (const DataClientException& e) {
        // The null check ends the chain with false and has to come first, since
        // std::rethrow_exception requires a non-null pointer.
        return e.cause() && answeredWithFailureStatus(e.cause());
    } catch (...) {
        return false;
    }
}

// Only text for the failure messages of the subscription listing; no C++ type has to match it.
const std::string ListSubscriptionsClass = "class com.ostrel.platform.data.client.service.config.ListSubscriptions";

}  // namespace

DefaultConfigService::DefaultConfigService(std::shared_ptr<HttpHandler> httpHandler,
                                           ClientExecutionContext clientExecutionContext)
    : httpHandler_(std::move(httpHandler)),
      clientExecutionContext_(clientExecutionContext),
      log_(base::log::getLogger("DefaultConfigService")) {}

// Decodes the body as JSON into T without looking at the status, so an operation that needs a
// certain status checks it before decoding, as removeAutomaticVersionDeletion does. The template
// is defined in this source file, so it can be instantiated only where this definition is visible.
template <class T>
Future<T> DefaultConfigService::readRecord(Future<HttpResponse> response) {
    return response.map(
        [](const HttpResponse& r) {
            return DataClientJsonFormats::JsonFormats.read<T>(JsonMarshalling::readJsonText(r.entity));
        },
        clientExecutionContext_.executionContext());
}

Future<std::string> DefaultConfigService::readText(Future<HttpResponse> response) {
    return response.map([](const HttpResponse& r) { return JsonMarshalling::readJsonText(r.entity); },
                        clientExecutionContext_.executionContext());
}

// True and false both come from the first request: 200 gives true, and any other status that
// reaches the first callback gives false. A failure never becomes false. It ends as a failed
// future, carrying the failure of the second request if there is one and the first failure
// otherwise.
Future<bool> DefaultConfigService::exists(const zri::ZRI& zri, const HandlerSettings& settings) {
    auto& executor = clientExecutionContext_.executionContext();
    return send(*httpHandler_, zri, std::make_shared<HasConfiguration>(zri), settings)
        .map(
            [](const HttpResponse& r) {
                r.entity.body->discard();
                return r.status == 200;
            },
            executor)
        .recoverWith(
            [handler = httpHandler_, zri, settings, &executor](const std::exception_ptr& failure) -> Future<bool> {
                // The answer to a HEAD has no body: a refused one is asked again with GET, whose answer says why
                // (a catalog file the service cannot open, say). Its failure is the one that goes on.
                if (!answeredWithFailureStatus(failure)) return Future<bool>::failed(failure);
                // When this GET fails, the map below is skipped and the new failure becomes the
                // result.
                return send(*handler, zri, std::make_shared<GetConfiguration>(zri), settings)
                    .map(
                        [failure](const HttpResponse& r) -> bool {
                            r.entity.body->discard();
                            // The GET went through although the first request was refused, so it
                            // gives no better reason and the first failure is raised again. The
                            // bool return type only serves to make this a Future<bool>; no value
                            // is ever returned.
                            std::rethrow_exception(failure);
                        },
                        executor);
            },
            executor);
}

Future<CatalogConfiguration> DefaultConfigService::getConfig(const zri::ZRI& zri, const HandlerSettings& settings) {
    // A local copy for the callback, which would otherwise have to capture this and depend on the
    // service still being alive.
    auto log = log_;
    return readText(send(*httpHandler_, zri, std::make_shared<GetConfiguration>(zri), settings))
        .map(
            [zri, log](const std::string& text) {
                log->debug("getConfig for {} return {}", zri.toString(), text);
                // The logger goes along because unmarshalConfig warns through it about the layers
                // of unknown type that it drops.
                return unmarshalConfig(text, log);
            },
            clientExecutionContext_.executionContext());
}

Future<CatalogConfiguration> DefaultConfigService::getConfigFromHref(const HandlerSettings& settings,
                                                                     const std::string& href) {
    auto log = log_;
    return readText(send(*httpHandler_, std::nullopt, std::make_shared<GetConfigurationHref>(href, "GET"), settings))
        .map([log](const std::string& text) { return unmarshalConfig(text, log); },
             clientExecutionContext_.executionContext());
}

Future<Operation> DefaultConfigService::createCatalog(const model::WritableCatalogConfiguration& configuration,
                                                      const HandlerSettings& settings) {
    return readRecord<Operation>(
        send(*httpHandler_, std::nullopt, std::make_shared<CreateCatalog>(configuration), settings));
}

Future<Operation> DefaultConfigService::updateCatalog(const zri::ZRI& zri,
                                                      const model::WritableCatalogConfiguration& configuration,
                                                      const HandlerSettings& settings) {
    return readRecord<Operation>(
        send(*httpHandler_, std::nullopt, std::make_shared<UpdateCatalog>(zri, configuration), settings));
}

Future<StatusResponse> DefaultConfigService::status(const HandlerSettings& settings, const std::string& url) {
    return readText(send(*httpHandler_, std::nullopt, std::make_shared<GetStatus>(url, "GET"), settings))
        .map([](const std::string& text) { return unmarshalStatusResponse(text); },
             clientExecutionContext_.executionContext());
}

// Reads the whole answer before it hands out a source: the catalogs are decoded here, so one that
// cannot be mapped fails this future and not a later call of next. A status other than 200, even
// another 2xx, is a failure.
Future<std::shared_ptr<CatalogSource>> DefaultConfigService::listCatalogs(const model::ListCatalogsParams& params,
                                                                          const HandlerSettings& settings) {
    auto log = log_;
    auto& executor = clientExecutionContext_.executionContext();
    return send(*httpHandler_, std::nullopt, std::make_shared<ListCatalogs>(params), settings)
        .flatMap(
            [log, &executor](const HttpResponse& r) -> Future<std::shared_ptr<CatalogSource>> {
                if (r.status != 200) {
                    return HttpResponseOps::asDataClientException<std::shared_ptr<CatalogSource>>(
                        r, "list catalogs request failed with unexpected status code " + statusText(r.status),
                        executor);
                }
                // Decoding runs as its own task, and r is captured by copy because the reference
                // to the response is only good for the length of the callback.
                return base::runtime::async(executor, [r, log]() -> std::shared_ptr<CatalogSource> {
                    return std::make_shared<VectorCatalogSource>(
                        unmarshalConfigs(JsonMarshalling::readJsonText(r.entity), log));
                });
            },
            executor);
}

Future<Operation> DefaultConfigService::deleteCatalog(const zri::ZRI& zri, const HandlerSettings& settings) {
    return readRecord<Operation>(send(*httpHandler_, zri, std::make_shared<DeleteCatalog>(zri), settings));
}

Future<Operation> DefaultConfigService::deleteLayer(const zri::ZRI& zri, const std::string& layer,
                                                    const HandlerSettings& settings) {
    return readRecord<Operation>(send(*httpHandler_, zri, std::make_shared<DeleteLayer>(zri, layer), settings));
}

Future<Operation> DefaultConfigService::removeAutomaticVersionDeletion(const zri::ZRI& zri,
                                                                       const HandlerSettings& settings) {
    auto& executor = clientExecutionContext_.executionContext();
    return send(*httpHandler_, std::nullopt, std::make_shared<DisableAutomaticVersionDeletion>(zri), settings)
        .flatMap(
            [zri, &executor](const HttpResponse& r) -> Future<Operation> {
                // Only 202 counts as success, so even an answer of 200 is reported as unexpected.
                // The check comes before the decoding because a failure's body need not hold an
                // Operation.
                if (r.status != 202) {
                    return HttpResponseOps::asDataClientException<Operation>(
                        r,
                        "Automatic Version Deletion removal failed for catalog " + zri.toString() +
                            " with unexpected status code " + statusText(r.status) + ".",
                        executor);
                }
                return base::runtime::async(executor, [r] {
                    return DataClientJsonFormats::JsonFormats.read<Operation>(JsonMarshalling::readJsonText(r.entity));
                });
            },
            executor);
}

Future<Operation> DefaultConfigService::updateLayer(const zri::ZRI& zri, const std::string& layerId,
                                                    const HandlerSettings& settings,
                                                    const model::UpdatableLayer& layer) {
    return readRecord<Operation>(
        send(*httpHandler_, std::nullopt, std::make_shared<UpdateLayer>(zri, layerId, layer), settings));
}

Future<SubscriptionStatusResponse> DefaultConfigService::subscriptionStatus(const std::string& statusToken,
                                                                            const HandlerSettings& settings) {
    return readText(send(*httpHandler_, std::nullopt, std::make_shared<GetSubscriptionStatus>(statusToken), settings))
        .map([](const std::string& text) { return unmarshalSubscriptionStatusResponse(text); },
             clientExecutionContext_.executionContext());
}

Future<SubscriptionStatusToken> DefaultConfigService::subscribe(
    const model::WritableSubscriptionConfiguration& configuration, const HandlerSettings& settings) {
    return readRecord<SubscriptionStatusToken>(
        send(*httpHandler_, std::nullopt, std::make_shared<CreateSubscription>(configuration), settings));
}

Future<SubscriptionStatusToken> DefaultConfigService::unsubscribe(const zri::ZRI& zri,
                                                                  const HandlerSettings& settings) {
    return readRecord<SubscriptionStatusToken>(
        send(*httpHandler_, zri, std::make_shared<DeleteSubscription>(zri), settings));
}

Future<model::SubscriptionConfiguration> DefaultConfigService::getSubscriptionConfig(const zri::ZRI& zri,
                                                                                     const HandlerSettings& settings) {
    // readText produces the answer, then readLogged logs and parses it. T is deduced from the
    // parser's address, so the parser must be a static function that takes one std::string_view
    // and returns the record.
    return readLogged(readText(send(*httpHandler_, zri, std::make_shared<GetSubscription>(zri), settings)),
                      "getSubscriptionConfig", zri, log_, clientExecutionContext_.executionContext(),
                      &model::SubscriptionConfiguration::unmarshalSubscriptionConfig);
}

namespace {

using Collected = std::vector<model::SubscriptionConfiguration>;

// What the listing has gathered so far, and the page tokens it has followed.
struct Listing {
    // One Listing serves one listSubscriptions call and is shared by its page callbacks. It needs
    // no lock, since the next page is requested only after the items of the last one have been
    // added.
    Collected items;
    std::set<std::string> followedTokens;
};

// One page after another until a page without a next-page token; a token that names a page already read fails the
// listing, which would otherwise never end.
Future<Collected> subscriptionPages(std::shared_ptr<HttpHandler> handler, HandlerSettings settings,
                                    std::optional<std::string> pageToken, std::optional<std::int32_t> limit,
                                    std::shared_ptr<Listing> listing, base::runtime::Executor& executor) {
    // The limit goes unchanged into each page request and is not compared with the number of items
    // gathered, so it does not cap the total here.
    return send(*handler, std::nullopt, std::make_shared<ListSubscriptions>(pageToken, limit), settings)
        .flatMap(
            [handler, settings, limit, listing, &executor](const HttpResponse& r) -> Future<Collected> {
                // Tested before the general status check, so that 404 surfaces as a not-found
                // failure instead of the generic one.
                if (r.status == 404) return HttpResponseOps::asNotFoundException<Collected>(r, executor);
                if (r.status != 200) {
                    return HttpResponseOps::asDataClientException<Collected>(
                        r,
                        "Request " + ListSubscriptionsClass + " failed with unexpected status code " +
                            statusText(r.status),
                        executor);
                }
                model::internal::SubscriptionListResponse page;
                try {
                    page = model::internal::SubscriptionListResponse::unmarshalSubscriptionListResponse(
                        JsonMarshalling::readJsonText(r.entity));
                } catch (...) {
                    // The parse error is kept as the cause, while the message names the request
                    // that failed.
                    return Future<Collected>::failedWith(
                        DataClientException("Request " + ListSubscriptionsClass + " failed", std::current_exception()));
                }
                for (auto& item : page.items) listing->items.push_back(std::move(item));
                if (!page.nextPageToken) return Future<Collected>::ready(listing->items);
                // insert reports false for a token that is already present. Say the first page
                // names A, page A names B and page B names A again: the third insert is refused
                // and the listing fails, with an exception type that marks the failure as
                // non-retriable.
                if (!listing->followedTokens.insert(*page.nextPageToken).second) {
                    return Future<Collected>::failedWith(DataClientNonRetriableException(
                        "Request " + ListSubscriptionsClass + " failed: the next page token " + *page.nextPageToken +
                        " names a page already read"));
                }
                // Passes the same listing on, so the next callback appends to it. The handler and
                // the listing stay alive through the captured shared_ptr copies.
                return subscriptionPages(handler, settings, page.nextPageToken, limit, listing, executor);
            },
            executor);
}

}  // namespace

Future<std::vector<model::SubscriptionConfiguration>> DefaultConfigService::listSubscriptions(
    std::optional<std::int32_t> limit, const HandlerSettings& settings) {
    // A fresh Listing per call keeps parallel listings apart, and the first page is asked for
    // without a token.
    return subscriptionPages(httpHandler_, settings, std::nullopt, limit, std::make_shared<Listing>(),
                             clientExecutionContext_.executionContext());
}

Future<model::CatalogSubsetsFingerprint> DefaultConfigService::getSubsetsFingerprint(const zri::ZRI& zri,
                                                                                     const HandlerSettings& settings) {
    return readLogged(readText(send(*httpHandler_, zri, std::make_shared<GetSubsetsFingerprint>(zri), settings)),
                      "getSubsetsFingerprint", zri, log_, clientExecutionContext_.executionContext(),
                      &model::CatalogSubsetsFingerprint::unmarshalCatalogSubsetsFingerprint);
}

}  // namespace ostrel::platform::data::client::service::config
