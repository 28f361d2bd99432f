/*
 * Carries out the index operations by translating between the API's records and the store of one
 * catalog. Each operation that reaches the store first mounts the catalog by its id, then builds a
 * short-lived store object on it. Rows going in are converted with the layer's index definitions
 * and one shared timestamp. Deletions differ: performDelete submits a job and returns its id, and
 * getDeleteRequestStatus later looks that id up in the same job registry.
 */
#include "platform/data/local/dataservice/server/index/IndexApiImpl.h"

#include <chrono>

#include "base/crypto/SecureRandom.h"
#include "base/text/EnumText.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"
#include "platform/data/local/dataservice/server/PartQueryUtils.h"
#include "platform/data/local/dataservice/server/index/IndexMappers.h"

namespace ostrel::platform::data::local::dataservice::server::index {

namespace {

using StoreIndex = db::model::Index;

// The wall clock read once for a whole request, in milliseconds.
StoreIndex::Instant requestTime(const base::runtime::Clock& clock) {
    // Rounds down to whole milliseconds, so 1999.7 ms becomes 1999 and a row is never stamped
    // later than the clock read.
    return std::chrono::floor<std::chrono::milliseconds>(clock.wallNow());
}

std::vector<StoreIndex::Partition> toStoreRows(const std::vector<Index>& rows,
                                               const IndexMappers::Definitions& definitions,
                                               StoreIndex::Instant timestamp) {
    // Built once per call, so all rows share the definitions and the timestamp. If the mapper
    // throws for one row, the partial list is dropped with the exception.
    const auto mapper = IndexMappers::indexToPartitionMapper(definitions, timestamp);
    std::vector<StoreIndex::Partition> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(mapper(row));
    return out;
}

std::string failureMessage(const std::exception_ptr& failure) {
    try {
        // An exception_ptr cannot be inspected directly, so it is rethrown to reach its message.
        // The pointer must not be null, which rethrow_exception does not accept.
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown failure";
    }
}

}  // namespace

// An explicit null for jobs or clock also gets the default, so the methods use both without a
// test; catalogs has no such fallback.
IndexApiImpl::IndexApiImpl(std::shared_ptr<db::CatalogMount> catalogs, std::unique_ptr<Jobs> jobs,
                           std::shared_ptr<base::runtime::Clock> clock)
    : catalogs_(std::move(catalogs)),
      jobs_(jobs ? std::move(jobs) : std::make_unique<Jobs>()),
      clock_(clock ? std::move(clock) : base::runtime::Clock::system()) {}

std::string IndexApiImpl::jobId(const std::string& catalogId, const std::string& layerId, const std::string& uuid) {
    return catalogId + "." + layerId + "." + uuid;
}

bool IndexApiImpl::isValidJobId(const std::string& deleteId, const std::string& catalogId, const std::string& layerId) {
    // The closing dot keeps layer "road" from matching "cat.roads.<uuid>". This tests the prefix
    // alone; whether the job exists is for the registry to say.
    return deleteId.starts_with(catalogId + "." + layerId + ".");
}

void IndexApiImpl::insertIndexes(const std::string& catalogId, const std::string& layerId,
                                 const std::vector<Index>& indexes) {
    auto catalog = catalogs_->apply(catalogId);
    db::index::IndexApi store(*catalog);
    const auto definitions = store.getIndexDefinitionsForLayer(layerId);
    const auto rows = toStoreRows(indexes, definitions, requestTime(*clock_));
    store.performUpdate(layerId, rows, {}, false);
}

DataResponse IndexApiImpl::performQuery(const std::string& catalogId, const std::string& layerId,
                                        const std::optional<std::string>& query,
                                        const std::optional<std::string>& part) {
    auto catalog = catalogs_->apply(catalogId);
    std::optional<PartQueryUtils::Part> range;
    // Takes the same kind, catalog and layer that getParts put into the id, so the two calls must
    // stay in step. Without a part the range stays empty.
    if (part) range = PartQueryUtils::getPart(PartQueryUtils::index, catalogId, layerId, *part);
    const auto rows = db::index::IndexApi(*catalog).performQuery(layerId, query.value_or(""), range);
    DataResponse answer;
    answer.data.reserve(rows.size());
    for (const auto& row : rows) answer.data.push_back(IndexMappers::partitionToMapMapper(row));
    return answer;
}

void IndexApiImpl::performUpdate(const std::string& catalogId, const std::string& layerId,
                                 const UpdateIndexRequest& request) {
    auto catalog = catalogs_->apply(catalogId);
    db::index::IndexApi store(*catalog);
    const auto definitions = store.getIndexDefinitionsForLayer(layerId);
    // Missing additions or removals count as empty lists, so an update may do just one of the two.
    const auto additions =
        toStoreRows(request.additions.value_or(std::vector<Index>{}), definitions, requestTime(*clock_));
    store.performUpdate(layerId, additions, request.removals.value_or(std::vector<std::string>{}), request.deleteBlob);
}

PartsResponse IndexApiImpl::getParts(const std::string& catalogId, const std::string& layerId,
                                     std::int32_t numRequestedParts) {
    auto catalog = catalogs_->apply(catalogId);
    PartsResponse answer;
    for (const auto& part : db::index::IndexApi(*catalog).getParts(layerId, numRequestedParts)) {
        answer.parts.push_back(PartId{PartQueryUtils::getPartId(PartQueryUtils::index, catalogId, layerId, part)});
    }
    return answer;
}

DeleteResponse IndexApiImpl::performDelete(const std::string& catalogId, const std::string& layerId,
                                           const std::string& deleteQuery) {
    auto catalog = catalogs_->apply(catalogId);
    const auto type = db::config::ConfigApi(*catalog).getLayerType(layerId);
    // Checked before the job exists; inside it, a wrong layer type would show only when the status
    // is read.
    common::server::require(type == db::model::Config::LayerType::Index,
                            "Invalid layer type [" + std::string(base::text::enumText(type)) + "]");
    const auto deleteId = jobId(catalogId, layerId, base::crypto::randomUuid());
    // The job can outlive this call, so it captures copies of the catalog handle and texts, not
    // references to the request's arguments, and builds its own store object.
    jobs_->submit(
        [catalog, layerId, deleteQuery, deleteId] {
            const auto count = db::index::IndexApi(*catalog).performDelete(layerId, deleteQuery);
            return DeleteRequestStatus{deleteId, DeleteRequestStatus::Succeeded, "Delete request succeeded", count};
        },
        deleteId);
    return DeleteResponse{deleteId};
}

DeleteRequestStatus IndexApiImpl::getDeleteRequestStatus(const std::string& catalogId, const std::string& layerId,
                                                         const std::string& deleteId) {
    if (!isValidJobId(deleteId, catalogId, layerId)) {
        throw common::NoSuchElementException("deleteId " + deleteId + " does not exist for catalog " + catalogId +
                                             " layer " + layerId);
    }
    // An empty outcome is taken as a job still running, so an id the registry does not know must
    // be reported by get itself.
    const auto outcome = jobs_->get(deleteId);
    if (!outcome) {
        return DeleteRequestStatus{deleteId, DeleteRequestStatus::Processing, "Delete request is being processed", 0};
    }
    if (const auto* status = std::get_if<DeleteRequestStatus>(&*outcome)) return *status;
    // A failed deletion is returned as an ordinary status carrying the exception's text, not
    // rethrown to the reader.
    return DeleteRequestStatus{deleteId, DeleteRequestStatus::Failed,
                               failureMessage(std::get<std::exception_ptr>(*outcome)), 0};
}

}  // namespace ostrel::platform::data::local::dataservice::server::index
