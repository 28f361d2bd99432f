/*
 * Turns the arguments of index calls into request paths, query parameters, JSON bodies and
 * descriptive text. The base constructor sets the layer's path and some derived constructors
 * append to it, so a path is complete once construction ends. Bodies are built from the stored
 * rows when asked for.
 */
#include "platform/data/client/service/index/IndexEndpoints.h"

#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/service/index/IndexWireRecords.h"

namespace ostrel::platform::data::client::service::index {

namespace {

std::vector<RawIndexingPartition> rows(const std::vector<model::IndexingPartition>& partitions) {
    std::vector<RawIndexingPartition> out;
    out.reserve(partitions.size());
    for (const auto& p : partitions) out.push_back(RawIndexingPartition::from(p));
    return out;
}

// Joins the data handles with commas, so toString shows rows by handle alone: h1 and h2 give
// "h1,h2".
std::string handles(const std::vector<model::IndexingPartition>& partitions) {
    std::string out;
    for (const auto& p : partitions) out += (out.empty() ? "" : ",") + p.dataHandle;
    return out;
}

}  // namespace

// The path is built from `layer_` because the parameter has already been moved from; this relies
// on `layer_` being declared before `path_`.
IndexEndpoint::IndexEndpoint(std::string layer)
    : layer_(std::move(layer)), path_("/layers/" + UriUtils::pathSegment(layer_)) {}

std::optional<HttpEntity> Indexes::httpEntity() const {
    return HttpEntity{std::string("application/json"), DataClientJsonFormats::JsonFormats.write(rows(partitions_))};
}

std::string Indexes::toString() const {
    return "Indexes(" + layer_ + ",List(" + handles(partitions_) + "))";
}

std::optional<HttpEntity> UpdateIndexes::httpEntity() const {
    RawUpdateIndexingPartition update{rows(additions_), {}, deleteBlob_};
    update.removals.reserve(removals_.size());
    // A removal goes out as its data handle alone, while additions go out as row records.
    for (const auto& p : removals_) update.removals.push_back(p.dataHandle);
    return HttpEntity{std::string("application/json"), DataClientJsonFormats::JsonFormats.write(update)};
}

std::string UpdateIndexes::toString() const {
    return "UpdateIndexes(" + layer_ + ",List(" + handles(additions_) + "),List(" + handles(removals_) + ")," +
           (deleteBlob_ ? "true" : "false") + ")";
}

QueryMap Query::query() const {
    QueryMap q{{"query", {queryString_}}};
    // Without a part id the parameter is left out entirely rather than sent empty.
    if (partId_) q.push_back({"part", {*partId_}});
    return q;
}

std::string Query::toString() const {
    return "Query(" + layer_ + "," + queryString_ + "," + (partId_ ? "Some(" + *partId_ + ")" : std::string("None")) +
           ")";
}

Parts::Parts(std::string layer, std::int32_t parts) : IndexEndpoint(std::move(layer)), parts_(parts) {
    path_ += "/parts";
}

DeleteIndexesStatus::DeleteIndexesStatus(std::string layer, std::string deleteId)
    : IndexEndpoint(std::move(layer)), deleteId_(std::move(deleteId)) {
    path_ += "/deleteRequest/" + UriUtils::pathSegment(deleteId_);
}

}  // namespace ostrel::platform::data::client::service::index
