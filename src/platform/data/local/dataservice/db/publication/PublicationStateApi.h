#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::publication {

// The stored outcome of one publication that the service opened (PUBLICATION_STATE). Times are milliseconds
// since 1970-01-01 UTC.
struct PublicationRow {
    std::string id;
    std::string state;
    std::string details;
    std::int64_t created = 0;
    std::int64_t catalogVersion = -1;
    std::vector<std::string> layers;
    // Whether its submit commits a catalog version (it has versioned layers); otherwise its data were stored as
    // they were uploaded and the submit only ends it.
    bool commits = false;
    std::optional<std::int64_t> finished;

    bool operator==(const PublicationRow&) const = default;
};

// The publications' outcomes in the catalog file, beside the data they write, so that a client polling across a
// restart of the service learns whether its version was committed. The commit of a versioned publication marks
// its row succeeded in the commit's own transaction (MetadataApi::submitPublication): a stored "succeeded" and a
// committed version never disagree.
class PublicationStateApi : public OnCatalogDatabase {
public:
    static constexpr const char* Initialized = "initialized";
    static constexpr const char* Submitted = "submitted";
    static constexpr const char* Succeeded = "succeeded";
    static constexpr const char* Failed = "failed";
    static constexpr const char* Cancelled = "cancelled";

    // The details of a publication that the service stopped under before it ended.
    static constexpr const char* Interrupted = "The local data service stopped before the publication was committed";
    // Rows never ended are dropped this long after they were opened (two days: an open publication is cancelled
    // one day after it was opened).
    static constexpr std::int64_t UnendedRetentionMillis = 2 * 86'400'000;

    using OnCatalogDatabase::OnCatalogDatabase;

    // Stores a newly opened publication; drops the rows of ended publications whose retention passed at `now`.
    void opened(const PublicationRow& row, std::int64_t now, std::int64_t retentionMillis);
    // Moves the row to `state` with its details; `finished` for a final state. A row that ended already keeps its
    // end.
    void moved(const std::string& id, const std::string& state, const std::string& details,
               std::optional<std::int64_t> finished);
    // The row of the id, nothing when there is none or when it ended more than `retentionMillis` before `now`.
    // A row left unended by a stopped service is settled first: "succeeded" when its submit had nothing left to
    // commit, else "failed" (Interrupted), its open version discarded.
    std::optional<PublicationRow> settled(const std::string& id, std::int64_t now, std::int64_t retentionMillis);

    // Inside a commit's transaction: marks the submitted publication of the id succeeded.
    static void markSucceeded(common::db::Connection& connection, const std::string& id);
};

}  // namespace ostrel::platform::data::local::dataservice::db::publication
