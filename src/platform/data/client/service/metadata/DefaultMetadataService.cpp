#include "platform/data/client/service/metadata/DefaultMetadataService.h"

#include <boost/describe.hpp>
#include <deque>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/EndpointLocator.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/json/CustomJsonFraming.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/json/MetadataClientJsonFormats.h"
#include "platform/data/client/json/PartitionPageParser.h"
#include "platform/data/client/service/metadata/MetadataEndpoints.h"
#include "platform/data/client/utils/ClientFutures.h"

namespace ostrel::platform::data::client::service::metadata {

namespace {

// Framed elements of a listing body, each decoded as it is pulled.
class ListingSource final : public PartitionSource {
public:
    ListingSource(base::runtime::SourcePtr framed, const ReferencePartitionCodec& codec)
        : framed_(std::move(framed)), codec_(codec) {}
    std::optional<model::Partition> next() override {
        auto chunk = framed_->next();
        if (!chunk) return std::nullopt;
        PullJsonReader reader(std::string_view(reinterpret_cast<const char*>(chunk->data()), chunk->size()));
        return codec_.decodeValue(reader, codec_.nullValue());
    }

private:
    base::runtime::SourcePtr framed_;
    const ReferencePartitionCodec& codec_;
};

// The pages of a volatile listing, one request per page as the consumer pulls; the first request is sent on the
// first pull.
class VolatilePagesSource final : public PartitionSource {
public:
    VolatilePagesSource(std::shared_ptr<HttpHandler> handler, zri::ZRI zri, HandlerSettings settings,
                        std::shared_ptr<const Endpoint> first)
        : handler_(std::move(handler)),
          zri_(std::move(zri)),
          settings_(std::move(settings)),
          first_(first),
          pending_(std::move(first)) {}

    std::optional<model::Partition> next() override {
        while (buffered_.empty()) {
            if (!pending_ && nextLink_) {
                pending_ = followable(*nextLink_);
                nextLink_.reset();
            }
            if (!pending_) return std::nullopt;
            RequestTemplate request(zri_, pending_);
            pending_.reset();
            auto answer = handler_->executeRequest(request, settings_);
            const HttpResponse& response = answer.get();
            if (response.status != 200) {
                auto body = HttpResponseOps::decodeTextPrefix(response);
                std::rethrow_exception(HttpResponseOps::dataClientFailure(response,
                                                                          "Request " + request.endpoint->method() +
                                                                              " failed with unexpected status code " +
                                                                              statusText(response.status),
                                                                          body));
            }
            auto page = PartitionPageParser::parsePrematerialized(response.entity.body->takeSource(),
                                                                  response.entity.contentType, request.toString());
            buffered_.assign(page.partitions.begin(), page.partitions.end());
            // Checked only when it is to be followed, after this page's partitions were delivered.
            nextLink_ = page.next;
        }
        auto out = std::move(buffered_.front());
        buffered_.pop_front();
        return out;
    }

private:
    // The request of a page's next link: only a link not seen before, at the scheme, host and port of the looked-up
    // API (http only on a loopback host), so a listing that loops ends and the token never leaves the platform.
    std::shared_ptr<const Endpoint> followable(const std::string& next) {
        if (!followed_.insert(next).second) {
            throw DataClientNonRetriableException("The next link " + next +
                                                  " was already followed: the volatile changes listing repeats itself");
        }
        if (!apiBaseUrl_) {
            apiBaseUrl_ = settings_.endpointLocator
                              ->locateEndpoint(LocatorContext::fromRequestTemplate(RequestTemplate(zri_, first_),
                                                                                   settings_.requestSigner))
                              .get()
                              .baseUrl;
        }
        if (!UriUtils::isTrustedLink(next, *apiBaseUrl_)) {
            throw DataClientNonRetriableException("The next link " + next + " is not at the origin of " + *apiBaseUrl_ +
                                                  "; it is not followed");
        }
        return std::make_shared<GetNextPageOfVolatileChanges>(next);
    }

    std::shared_ptr<HttpHandler> handler_;
    zri::ZRI zri_;
    HandlerSettings settings_;
    std::shared_ptr<const Endpoint> first_;
    std::shared_ptr<const Endpoint> pending_;
    std::optional<std::string> nextLink_;
    std::deque<model::Partition> buffered_;
    std::set<std::string> followed_;
    std::optional<std::string> apiBaseUrl_;
};

// The version listing as it travels: a dependency's resource name as text, parsed into the model afterwards.
struct RawVersionDependency {
    std::string zri;
    std::int64_t version = 0;
    bool direct = false;
};
BOOST_DESCRIBE_STRUCT(RawVersionDependency, (), (zri, version, direct))

struct RawVersionInfo {
    std::int64_t version = 0;
    std::int64_t timestamp = 0;
    std::vector<RawVersionDependency> dependencies;
    std::map<std::string, std::int64_t> partitionCounts;
};
BOOST_DESCRIBE_STRUCT(RawVersionInfo, (), (version, timestamp, dependencies, partitionCounts))

struct RawVersionInfos {
    std::vector<RawVersionInfo> versions;
};
BOOST_DESCRIBE_STRUCT(RawVersionInfos, (), (versions))

std::vector<model::VersionInfo> toVersionInfos(const RawVersionInfos& raw) {
    std::vector<model::VersionInfo> out;
    out.reserve(raw.versions.size());
    for (const auto& v : raw.versions) {
        model::VersionInfo info{v.version, v.timestamp, {}, v.partitionCounts};
        for (const auto& d : v.dependencies) {
            info.dependencies.push_back(model::VersionDependency{zri::ZRI::fromString(d.zri), d.version, d.direct});
        }
        out.push_back(std::move(info));
    }
    return out;
}

Future<HttpResponse> send(HttpHandler& handler, const RequestTemplate& request, const HandlerSettings& settings) {
    return handler.executeRequest(request, settings);
}

}  // namespace

DefaultMetadataService::DefaultMetadataService(std::shared_ptr<HttpHandler> httpHandler,
                                               ClientExecutionContext clientExecutionContext)
    : httpHandler_(std::move(httpHandler)), clientExecutionContext_(clientExecutionContext) {}

Future<std::optional<std::int64_t>> DefaultMetadataService::version(const zri::ZRI& zri,
                                                                    std::shared_ptr<const Endpoint> endpoint,
                                                                    const HandlerSettings& settings) {
    auto& executor = clientExecutionContext_.executionContext();
    using Result = std::optional<std::int64_t>;
    return send(*httpHandler_, RequestTemplate(zri, std::move(endpoint)), settings)
        .flatMap(
            [&executor](const HttpResponse& r) -> Future<Result> {
                if (r.status == 404) {
                    r.entity.body->discard();
                    return Future<Result>::ready(std::nullopt);
                }
                if (r.status != 200) {
                    // The minimum version's failure carries the latest version's text, as the API's clients know it.
                    return HttpResponseOps::asDataClientException<Result>(
                        r, "get latest version request failed with unexpected status code " + statusText(r.status),
                        executor);
                }
                return base::runtime::async(executor, [r]() -> Result {
                    return MetadataClientJsonFormats::JsonFormats
                        .read<model::VersionResponse>(JsonMarshalling::readJsonText(r.entity))
                        .version;
                });
            },
            executor);
}

template <class T>
Future<T> DefaultMetadataService::record(const zri::ZRI& zri, std::shared_ptr<const Endpoint> endpoint,
                                         const HandlerSettings& settings, std::string message) {
    auto& executor = clientExecutionContext_.executionContext();
    return send(*httpHandler_, RequestTemplate(zri, std::move(endpoint)), settings)
        .flatMap(
            [&executor, message](const HttpResponse& r) -> Future<T> {
                if (r.status != 200) {
                    return HttpResponseOps::asDataClientException<T>(r, message + statusText(r.status), executor);
                }
                return base::runtime::async(executor, [r]() -> T {
                    return MetadataClientJsonFormats::JsonFormats.read<T>(JsonMarshalling::readJsonText(r.entity));
                });
            },
            executor);
}

Future<std::optional<std::int64_t>> DefaultMetadataService::getLatestVersion(const zri::ZRI& zri,
                                                                             const HandlerSettings& settings,
                                                                             std::optional<std::int64_t> startVersion) {
    return version(zri, std::make_shared<GetLatestVersion>(startVersion), settings);
}

Future<std::optional<std::int64_t>> DefaultMetadataService::getMinimumVersion(const zri::ZRI& zri,
                                                                              const HandlerSettings& settings) {
    return version(zri, std::make_shared<GetMinimumVersion>(), settings);
}

Future<std::vector<model::VersionInfo>> DefaultMetadataService::getVersions(const zri::ZRI& zri,
                                                                            const HandlerSettings& settings,
                                                                            std::int64_t startVersion,
                                                                            std::int64_t endVersion) {
    return record<RawVersionInfos>(zri, std::make_shared<GetVersions>(startVersion, endVersion), settings,
                                   "get versions request failed with unexpected status code ")
        .map([](const RawVersionInfos& v) { return toVersionInfos(v); });
}

Future<Unit> DefaultMetadataService::setMinimumVersion(const zri::ZRI& zri, std::int64_t minVersion,
                                                       const HandlerSettings& settings) {
    auto& executor = clientExecutionContext_.executionContext();
    return send(*httpHandler_, RequestTemplate(zri, std::make_shared<SetMinimumVersion>(minVersion)), settings)
        .flatMap(
            [&executor, zri, minVersion](const HttpResponse& r) -> Future<Unit> {
                if (r.status != 204) {
                    return HttpResponseOps::asDataClientException<Unit>(
                        r, "Set minimum version " + std::to_string(minVersion) + " for " + zri.toString() + " failed.",
                        executor);
                }
                r.entity.body->discard();
                return Future<Unit>::ready(Unit{});
            },
            executor);
}

Future<model::LayerVersions> DefaultMetadataService::getLayerVersions(const zri::ZRI& zri,
                                                                      const HandlerSettings& settings,
                                                                      std::int64_t version) {
    // The prescribed text names another operation; callers match on it.
    return record<model::LayerVersions>(zri, std::make_shared<GetLayerVersions>(version), settings,
                                        "get change history by ids request failed with unexpected status code ");
}

Future<model::QueryParts> DefaultMetadataService::getChangesParts(const zri::ZRI& zri, const std::string& layerId,
                                                                  std::int32_t parts, const HandlerSettings& settings) {
    return record<model::QueryParts>(zri, std::make_shared<GetChangesParts>(parts, layerId), settings,
                                     "get changes for " + layerId + " with unexpected status code ");
}

Future<model::QueryParts> DefaultMetadataService::getPartitionsParts(const zri::ZRI& zri, const std::string& layerId,
                                                                     std::int32_t parts,
                                                                     const HandlerSettings& settings) {
    // The same prescribed text as the changes parts.
    return record<model::QueryParts>(zri, std::make_shared<GetPartitionsParts>(parts, layerId), settings,
                                     "get changes for " + layerId + " with unexpected status code ");
}

Future<std::shared_ptr<PartitionSource>> DefaultMetadataService::listing(const zri::ZRI& zri,
                                                                         std::shared_ptr<const Endpoint> endpoint,
                                                                         const HandlerSettings& settings,
                                                                         std::string message) {
    auto& executor = clientExecutionContext_.executionContext();
    RequestTemplate request(zri, std::move(endpoint));
    auto handler = httpHandler_;
    const ReferencePartitionCodec* codec = &codec_;
    using Result = std::shared_ptr<PartitionSource>;
    return send(*httpHandler_, request, settings)
        .flatMap(
            [&executor, handler, request, settings, message, codec](const HttpResponse& r) -> Future<Result> {
                if (r.status != 200) {
                    return HttpResponseOps::asDataClientException<Result>(r, message + statusText(r.status), executor);
                }
                return base::runtime::async(executor, [handler, request, settings, r, codec]() -> Result {
                    auto body =
                        handler->resumeRequestOnSourceFailure(request, settings, r.entity, model::ByteRange::all());
                    auto framed =
                        CustomJsonFraming::objectScanner("partitions", MaximumObjectLength)(body.body->takeSource());
                    return std::make_shared<ListingSource>(std::move(framed), *codec);
                });
            },
            executor);
}

Future<std::shared_ptr<PartitionSource>> DefaultMetadataService::getPartitions(
    const zri::ZRI& zri, const HandlerSettings& settings, std::int64_t version, const std::string& layer,
    model::VersionedLayerContext context, const std::set<model::AdditionalField>& additionalFields,
    const std::optional<std::string>& partId) {
    return listing(zri, std::make_shared<QueryPartitions>(version, layer, context, additionalFields, partId), settings,
                   "get partitions request failed with unexpected status code ");
}

Future<std::shared_ptr<PartitionSource>> DefaultMetadataService::getChanges(
    const zri::ZRI& zri, const HandlerSettings& settings, std::int64_t startVersion, std::int64_t endVersion,
    const std::string& layer, model::VersionedLayerContext context,
    const std::set<model::AdditionalField>& additionalFields, const std::optional<std::string>& partId) {
    return listing(zri,
                   std::make_shared<GetChanges>(startVersion, endVersion, layer, context, additionalFields, partId),
                   settings, "get changes request failed with unexpected status code ");
}

Future<std::shared_ptr<PartitionSource>> DefaultMetadataService::getVolatileChanges(
    const zri::ZRI& zri, const HandlerSettings& settings, std::int64_t sinceTime, const std::string& layer,
    const std::set<model::AdditionalField>& additionalFields) {
    return Future<std::shared_ptr<PartitionSource>>::ready(std::make_shared<VolatilePagesSource>(
        httpHandler_, zri, settings, std::make_shared<GetVolatileChanges>(sinceTime, layer, additionalFields)));
}

}  // namespace ostrel::platform::data::client::service::metadata
