#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/service/index/IndexService.h"

namespace ostrel::platform::data::client::service::index {

// The index client of one catalog over the request pipeline, with the catalog configuration it was built with.
//
// Writes check each row's field names against the layer's index definitions, group rows into batches of at most
// `MaxBatchSize` or one `BatchWindow` from the batch's first row, and keep at most `MaxBatchesInFlight` batches in
// progress. An insert answered 409 removes the batch's rows by their data handles without deleting any stored
// payload (the rows about to be written again point to the same payloads) and posts the batch again; after
// `MaxConflictRounds` such rounds the write fails with the 409 answer. The service outlives the writes it runs.
class DefaultIndexService final : public IndexService {
public:
    static constexpr std::size_t MaxBatchSize = 1000;
    static constexpr std::chrono::seconds BatchWindow{1};
    static constexpr std::size_t MaxBatchesInFlight = 4;
    static constexpr int MaxConflictRounds = 3;

    DefaultIndexService(std::shared_ptr<HttpHandler> httpHandler, model::CatalogConfiguration catalogConfiguration,
                        ClientExecutionContext clientExecutionContext);

    Future<model::IndexParts> getParts(const zri::ZRI& zri, const std::string& layerId, std::int32_t parts,
                                       const HandlerSettings& settings) override;
    Future<std::shared_ptr<IndexPartitionSource>> query(const zri::ZRI& zri, const std::string& layerId,
                                                        const std::optional<std::string>& queryString,
                                                        const HandlerSettings& settings,
                                                        const std::optional<std::string>& partId) override;
    Future<Unit> index(const zri::ZRI& zri, const std::string& layerId,
                       std::shared_ptr<IndexingPartitionSource> partitions, const HandlerSettings& settings) override;
    Future<std::string> deleteIndexes(const zri::ZRI& zri, const std::string& layerId, const std::string& queryString,
                                      const HandlerSettings& settings) override;
    Future<model::DeleteIndexesStatusResponse> deleteIndexesStatus(const zri::ZRI& zri, const std::string& layerId,
                                                                   const std::string& deleteId,
                                                                   const HandlerSettings& settings) override;

    // The first layer with exactly this id; std::invalid_argument "Layer <id> not found." otherwise.
    const model::Layer& layerBy(const std::string& layerId) const;
    // The row unchanged when all its field names are in `fieldNames`; std::invalid_argument "Incorrect field
    // names ..." otherwise.
    static const model::IndexingPartition& checkFieldNames(const std::string& layerId,
                                                           const std::set<std::string>& fieldNames,
                                                           const model::IndexingPartition& partition);

    Future<Unit> executeIndexRequest(const zri::ZRI& zri, const std::string& layerId, const HandlerSettings& settings,
                                     std::vector<model::IndexingPartition> batch, int conflictRound = 0);

private:
    Future<Unit> executeRemoval(const zri::ZRI& zri, const std::string& layerId, const HandlerSettings& settings,
                                const std::vector<model::IndexingPartition>& removals);

    std::shared_ptr<HttpHandler> httpHandler_;
    model::CatalogConfiguration catalogConfiguration_;
    ClientExecutionContext clientExecutionContext_;
};

}  // namespace ostrel::platform::data::client::service::index
