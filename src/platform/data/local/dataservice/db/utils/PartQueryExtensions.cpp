/*
 * Derives narrower queries from a given one, by identifier range, by partition id or by row count.
 * getParts() reads the sorted identifiers and computeParts() cuts them into half-open ranges;
 * filterByPartMaybe() then turns one range into conditions. The filters work on a copy, so the
 * wrapped query stays unchanged and can be used again.
 */
#include "platform/data/local/dataservice/db/utils/PartQueryExtensions.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::utils {

using common::db::Connection;
using common::db::Query;

// hardware_concurrency() may return 0 when the number is unknown; max keeps at least one part.
PartQueryExtensions::PartQueryExtensions(CatalogDatabase& db)
    : PartQueryExtensions(db, static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()))) {}

PartQueryExtensions::PartQueryExtensions(CatalogDatabase& db, std::int32_t maxNumberOfParts)
    : OnCatalogDatabase(db), maxNumberOfParts_(maxNumberOfParts) {}

// The input must be sorted, since neighbouring ranges share a boundary id. 1200 ids with 4 parts
// requested and 8 allowed give a size of max(300, 500) = 500 and cuts at indexes 500 and 1000:
// below ids[500], from there to below ids[1000], and the rest.
std::vector<PartQueryExtensions::Part> PartQueryExtensions::computeParts(const std::vector<std::string>& ids,
                                                                         std::int32_t numRequestedParts,
                                                                         std::int32_t maxNumberOfParts) {
    const std::size_t count = ids.size();
    const std::size_t parts = static_cast<std::size_t>(std::max(1, std::min(maxNumberOfParts, numRequestedParts)));
    const std::size_t size = std::max<std::size_t>(count / parts, minimumPartSize);
    std::vector<Part> result;
    for (std::size_t start = 0; start < count; start += size) {
        const std::size_t end = std::min(start + size, count - 1);
        result.push_back({ids[start], ids[end]});
        if (end >= count - 1) break;
    }
    // An empty or short list gives a single part without bounds, which selects everything.
    if (result.size() < 2) return {Part{}};
    // The outer bounds are opened so that the last id, which an exclusive end would leave out, is
    // covered, as are ids added outside the range later.
    result.front().startInclusive.reset();
    result.back().endExclusive.reset();
    return result;
}

common::db::Action<std::vector<PartQueryExtensions::Part>> PartQueryExtensions::RichPartQuery::getParts(
    std::int32_t numRequestedParts, const std::string& idColumn) const {
    // This throws when getParts() is called, not when the action runs.
    if (numRequestedParts < 1) {
        throw std::invalid_argument("requirement failed: numRequestedParts must be a positive number [" +
                                    std::to_string(numRequestedParts) + "]");
    }
    Query query = query_;
    query.columns = {idColumn};
    // computeParts() relies on this order, and a limit left in place would hide identifiers from
    // the split.
    query.orderBy = idColumn;
    query.limit.reset();
    const std::int32_t maxParts = extensions_.maxNumberOfParts();
    // Everything is captured by value, so the action does not depend on this object still
    // existing.
    return [query, numRequestedParts, maxParts](Connection& connection) {
        std::vector<std::string> ids;
        connection.query(query.sql(), query.parameters(),
                         [&](SQLite::Statement& row) { ids.push_back(row.getColumn(0).getString()); });
        return computeParts(ids, numRequestedParts, maxParts);
    };
}

Query PartQueryExtensions::RichPartQuery::filterByPartMaybe(const std::optional<Part>& part,
                                                            const std::string& idColumn) const {
    Query query = query_;
    if (!part) return query;
    if (part->startInclusive) query = query.where(idColumn, ">=", *part->startInclusive);
    if (part->endExclusive) query = query.where(idColumn, "<", *part->endExclusive);
    return query;
}

Query PartitionQueryExtensions::RichPartitionQuery::filterByIdMaybe(
    const std::optional<std::vector<std::string>>& ids) const {
    Query query = query_;
    if (!ids) return query;
    // An empty list must select nothing; the constant condition 0 is false for each row.
    if (ids->empty()) {
        query.conditions.push_back("0");
        return query;
    }
    std::string condition = common::db::quoteIdentifier("PARTITION") + " IN (";
    for (std::size_t i = 0; i < ids->size(); ++i) {
        // One placeholder per id, with its value appended in the same step: two ids give "IN (?,
        // ?)" and two parameters.
        condition += i == 0 ? "?" : ", ?";
        query.params.emplace_back((*ids)[i]);
    }
    query.conditions.push_back(condition + ")");
    return query;
}

Query PartitionQueryExtensions::RichPartitionQuery::limitMaybe(const std::optional<std::int32_t>& count) const {
    Query query = query_;
    // A given count replaces a limit the query already had, even a smaller one.
    if (count) query.limit = *count;
    return query;
}

}  // namespace ostrel::platform::data::local::dataservice::db::utils
