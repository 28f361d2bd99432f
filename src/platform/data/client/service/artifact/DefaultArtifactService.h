#pragma once

#include <memory>
#include <string>

#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/service/artifact/ArtifactService.h"

namespace ostrel::platform::data::client::service::artifact {

// The artifact client over the request pipeline. Only a 200 answer is a result: another success fails with a data
// client error "get schema request failed with unexpected status code <status>. Status Code: <status>, Body: <body>"
// (or "get artifact file request ..."), retriable when the status is; the pipeline fails on its own for every other
// status, after retrying the retriable ones.
class DefaultArtifactService final : public ArtifactService {
public:
    DefaultArtifactService(std::shared_ptr<HttpHandler> httpHandler, ClientExecutionContext clientExecutionContext);

    Future<model::internal::SchemaDetails> schema(const zri::ZRI& zri, const HandlerSettings& settings) override;
    Future<std::shared_ptr<ResponseBody>> artifactFile(const zri::ZRI& zri, const std::string& fileName,
                                                       const HandlerSettings& settings) override;

private:
    std::shared_ptr<HttpHandler> httpHandler_;
    ClientExecutionContext clientExecutionContext_;
};

}  // namespace ostrel::platform::data::client::service::artifact
