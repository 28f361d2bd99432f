#include "platform/data/client/service/artifact/DefaultArtifactService.h"

#include <utility>
#include <vector>

#include "base/text/Text.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/service/artifact/ArtifactEndpoints.h"

namespace ostrel::platform::data::client::service::artifact {

using model::internal::SchemaDetails;

DefaultArtifactService::DefaultArtifactService(std::shared_ptr<HttpHandler> httpHandler,
                                               ClientExecutionContext clientExecutionContext)
    : httpHandler_(std::move(httpHandler)), clientExecutionContext_(clientExecutionContext) {}

Future<SchemaDetails> DefaultArtifactService::schema(const zri::ZRI& zri, const HandlerSettings& settings) {
    auto& executor = clientExecutionContext_.executionContext();
    return httpHandler_->executeRequest(RequestTemplate(zri, std::make_shared<GetSchema>(zri)), settings)
        .flatMap(
            [&executor](const HttpResponse& r) -> Future<SchemaDetails> {
                if (r.status != 200) {
                    return HttpResponseOps::asDataClientException<SchemaDetails>(
                        r, "get schema request failed with unexpected status code " + statusText(r.status), executor);
                }
                return base::runtime::async(executor, [r] {
                    return SchemaDetails::unmarshalSchemaDetails(JsonMarshalling::readJsonText(r.entity));
                });
            },
            executor);
}

Future<std::shared_ptr<ResponseBody>> DefaultArtifactService::artifactFile(const zri::ZRI& zri,
                                                                           const std::string& fileName,
                                                                           const HandlerSettings& settings) {
    using Result = std::shared_ptr<ResponseBody>;
    auto& executor = clientExecutionContext_.executionContext();
    return httpHandler_
        ->executeRequest(RequestTemplate(zri, std::make_shared<GetArtifactFile>(zri, fileName)), settings)
        .flatMap(
            [&executor](const HttpResponse& r) -> Future<Result> {
                if (r.status != 200) {
                    return HttpResponseOps::asDataClientException<Result>(
                        r, "get artifact file request failed with unexpected status code " + statusText(r.status),
                        executor);
                }
                return Future<Result>::ready(r.entity.body);
            },
            executor);
}

std::optional<model::internal::Variant> dsVariant(const SchemaDetails& details) {
    for (const auto& v : details.variants) {
        if (v.id == "ds") return v;
    }
    return std::nullopt;
}

std::optional<ArtifactFileLocation> splitVariantUrl(std::string_view url) {
    auto pieces = base::text::split(url, '/');
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    if (pieces.size() != 4) return std::nullopt;
    return ArtifactFileLocation{zri::ZRI::fromString(pieces[2]), std::move(pieces[3])};
}

}  // namespace ostrel::platform::data::client::service::artifact
