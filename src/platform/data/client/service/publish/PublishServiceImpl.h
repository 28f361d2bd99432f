#pragma once

#include <memory>
#include <string_view>

#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/service/publish/PublishService.h"

namespace ostrel::platform::data::client::service::publish {

// The publish client over the request pipeline. Each operation accepts exactly one status (open and read 200, close,
// cancel and upload 204); any other status that reaches it fails with the operation's message and the status.
class PublishServiceImpl final : public PublishService {
public:
    PublishServiceImpl(std::shared_ptr<HttpHandler> httpHandler, ClientExecutionContext clientExecutionContext);

    Future<std::string> openPublication(const zri::ZRI& zri, const HandlerSettings& settings,
                                        const std::vector<std::string>& layerIds,
                                        const std::vector<model::VersionDependency>& versionDependencies) override;
    Future<model::Publication> getPublication(const zri::ZRI& zri, const HandlerSettings& settings,
                                              const std::string& publicationId) override;
    Future<Unit> closePublication(const zri::ZRI& zri, const HandlerSettings& settings,
                                  const std::string& publicationId) override;
    Future<Unit> cancelPublication(const zri::ZRI& zri, const HandlerSettings& settings,
                                   const std::string& publicationId) override;
    Future<Unit> uploadPublicationMetadata(const zri::ZRI& zri, const HandlerSettings& settings,
                                           const std::string& layerId, const std::string& publicationId,
                                           const std::vector<model::PublishPartition>& partitions) override;

    // A publication answer; a failure names the missing or wrong member.
    static model::Publication readPublication(std::string_view json);

private:
    Future<model::Publication> publication(const zri::ZRI& zri, const HandlerSettings& settings,
                                           std::shared_ptr<const Endpoint> endpoint, std::string message);
    Future<Unit> noContent(const zri::ZRI& zri, const HandlerSettings& settings,
                           std::shared_ptr<const Endpoint> endpoint, std::string message);

    std::shared_ptr<HttpHandler> httpHandler_;
    ClientExecutionContext clientExecutionContext_;
};

}  // namespace ostrel::platform::data::client::service::publish
