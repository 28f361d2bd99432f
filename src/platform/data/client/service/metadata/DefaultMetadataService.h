#pragma once

#include <cstdint>
#include <memory>

#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/service/metadata/MetadataService.h"
#include "platform/data/client/service/metadata/ReferencePartitionCodec.h"

namespace ostrel::platform::data::client::service::metadata {

// The metadata client over the request pipeline. Listings are decoded while the body arrives: resumable body, then
// the framing of the "partitions" array, then the codec, one element at a time, so memory does not grow with the
// listing. A broken body resumes only on a 206 answer that continues at the first missing byte.
class DefaultMetadataService final : public MetadataService {
public:
    // The largest partition element of a listing that is buffered.
    static constexpr std::int32_t MaximumObjectLength = 16 * 1024 * 1024;

    DefaultMetadataService(std::shared_ptr<HttpHandler> httpHandler, ClientExecutionContext clientExecutionContext);

    Future<std::optional<std::int64_t>> getLatestVersion(const zri::ZRI& zri, const HandlerSettings& settings,
                                                         std::optional<std::int64_t> startVersion) override;
    Future<std::optional<std::int64_t>> getMinimumVersion(const zri::ZRI& zri,
                                                          const HandlerSettings& settings) override;
    Future<std::vector<model::VersionInfo>> getVersions(const zri::ZRI& zri, const HandlerSettings& settings,
                                                        std::int64_t startVersion, std::int64_t endVersion) override;
    Future<base::runtime::Unit> setMinimumVersion(const zri::ZRI& zri, std::int64_t minVersion,
                                                  const HandlerSettings& settings) override;
    Future<std::shared_ptr<PartitionSource>> getPartitions(const zri::ZRI& zri, const HandlerSettings& settings,
                                                           std::int64_t version, const std::string& layer,
                                                           model::VersionedLayerContext context,
                                                           const std::set<model::AdditionalField>& additionalFields,
                                                           const std::optional<std::string>& partId) override;
    Future<std::shared_ptr<PartitionSource>> getChanges(const zri::ZRI& zri, const HandlerSettings& settings,
                                                        std::int64_t startVersion, std::int64_t endVersion,
                                                        const std::string& layer, model::VersionedLayerContext context,
                                                        const std::set<model::AdditionalField>& additionalFields,
                                                        const std::optional<std::string>& partId) override;
    Future<std::shared_ptr<PartitionSource>> getVolatileChanges(
        const zri::ZRI& zri, const HandlerSettings& settings, std::int64_t sinceTime, const std::string& layer,
        const std::set<model::AdditionalField>& additionalFields) override;
    Future<model::LayerVersions> getLayerVersions(const zri::ZRI& zri, const HandlerSettings& settings,
                                                  std::int64_t version) override;
    Future<model::QueryParts> getChangesParts(const zri::ZRI& zri, const std::string& layerId, std::int32_t parts,
                                              const HandlerSettings& settings) override;
    Future<model::QueryParts> getPartitionsParts(const zri::ZRI& zri, const std::string& layerId, std::int32_t parts,
                                                 const HandlerSettings& settings) override;

    const ReferencePartitionCodec& codec() const { return codec_; }

private:
    Future<std::optional<std::int64_t>> version(const zri::ZRI& zri, std::shared_ptr<const Endpoint> endpoint,
                                                const HandlerSettings& settings);
    template <class T>
    Future<T> record(const zri::ZRI& zri, std::shared_ptr<const Endpoint> endpoint, const HandlerSettings& settings,
                     std::string message);
    Future<std::shared_ptr<PartitionSource>> listing(const zri::ZRI& zri, std::shared_ptr<const Endpoint> endpoint,
                                                     const HandlerSettings& settings, std::string message);

    std::shared_ptr<HttpHandler> httpHandler_;
    ClientExecutionContext clientExecutionContext_;
    ReferencePartitionCodec codec_;
};

}  // namespace ostrel::platform::data::client::service::metadata
