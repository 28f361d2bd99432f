/*
 * Keeps one row per publication and moves it from opening to its end. opened() inserts the row,
 * moved() and markSucceeded() change its state, and settled() reads it back, ending it first if
 * nobody did. FINISHED starts the retention period, after which opened() or settled() deletes the
 * row. A row can be final with FINISHED still null, because markSucceeded() leaves the time to a
 * later moved() or settled().
 */
#include "platform/data/local/dataservice/db/publication/PublicationStateApi.h"

#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/module/MetadataModule.h"

namespace ostrel::platform::data::local::dataservice::db::publication {

using common::db::Connection;
using common::db::Value;

namespace {

// The order matters: opened() binds its values in this order and settled() reads the columns by
// index 0 to 7.
const std::string columns =
    "\"ID\", \"STATE\", \"DETAILS\", \"CREATED\", \"CATALOG_VERSION\", \"LAYERS\", \"COMMITS\", \"FINISHED\"";

std::string quotedTable() {
    return "\"" + module::publicationStateTable().name + "\"";
}

Value finishedValue(std::optional<std::int64_t> finished) {
    if (!finished) return nullptr;
    return *finished;
}

// The same three states are spelled out in the SQL of moved(), so a new final state has to be
// added in both places.
bool isFinal(const std::string& state) {
    return state == PublicationStateApi::Succeeded || state == PublicationStateApi::Failed ||
           state == PublicationStateApi::Cancelled;
}

}  // namespace

// Cleanup and insert share a transaction, so a failed insert also brings the expired rows back.
void PublicationStateApi::opened(const PublicationRow& row, std::int64_t now, std::int64_t retentionMillis) {
    const std::string layers = database_.stringSeqMapper().toText(row.layers);
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        // Rows without an end are measured from CREATED and get two extra days. With a retention
        // of 3,600,000 ms (one hour), an ended row goes one hour after FINISHED and an unended one
        // 49 hours after CREATED.
        connection.execute("DELETE FROM " + quotedTable() +
                               " WHERE (\"FINISHED\" IS NOT NULL AND \"FINISHED\" <= ?) OR (\"FINISHED\" IS NULL AND "
                               "\"CREATED\" <= ?)",
                           {now - retentionMillis, now - UnendedRetentionMillis - retentionMillis});
        connection.execute("INSERT INTO " + quotedTable() + " (" + columns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           {row.id, row.state, row.details, row.created, row.catalogVersion, layers,
                            std::int64_t{row.commits ? 1 : 0}, finishedValue(row.finished)});
    }));
}

// The rule for ended rows sits in the WHERE clause, so check and change are one statement. After
// markSucceeded(), moved(id, "succeeded", ..., t) still matches and stores t, while moved(id,
// "failed", ...) matches nothing. An unknown id also changes nothing and raises no error.
void PublicationStateApi::moved(const std::string& id, const std::string& state, const std::string& details,
                                std::optional<std::int64_t> finished) {
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        // An ended publication stays as it ended (a late failure report never overwrites a committed outcome);
        // the same end reported again only adds its time.
        connection.execute("UPDATE " + quotedTable() +
                               " SET \"STATE\" = ?, \"DETAILS\" = ?, \"FINISHED\" = ? WHERE \"ID\" = ? AND "
                               "(\"STATE\" NOT IN ('succeeded', 'failed', 'cancelled') OR (\"STATE\" = ? AND "
                               "\"FINISHED\" IS NULL))",
                           {state, details, finishedValue(finished), id, state});
    }));
}

// Works on the caller's connection and opens no transaction of its own, so the mark is kept or
// rolled back together with the commit. A row in any state but "submitted" is left as it is.
void PublicationStateApi::markSucceeded(Connection& connection, const std::string& id) {
    // The service stamps its end when the job reports it (or the next look at the row does).
    connection.execute("UPDATE " + quotedTable() +
                           " SET \"STATE\" = 'succeeded', \"DETAILS\" = 'Publication succeeded', \"FINISHED\" = "
                           "NULL WHERE \"ID\" = ? AND \"STATE\" = 'submitted'",
                       {id});
}

// Takes any row without a final state as abandoned and ends it, even one that is merely
// "initialized". It must therefore not be called for a publication that is still being worked on.
// Reading and settling happen in one transaction.
std::optional<PublicationRow> PublicationStateApi::settled(const std::string& id, std::int64_t now,
                                                           std::int64_t retentionMillis) {
    const auto& newVersions = module::MetadataModule::NewVersionTable();
    const auto& newPartitions = module::MetadataModule::NewPartitionTable();
    const auto& newDependencies = module::MetadataModule::NewDependencyTable();
    return database_.run<std::optional<PublicationRow>>(
        common::db::transactionally<std::optional<PublicationRow>>([&](Connection& connection) {
            std::optional<PublicationRow> found;
            std::string layers;
            connection.query("SELECT " + columns + " FROM " + quotedTable() + " WHERE \"ID\" = ?", {id},
                             [&](SQLite::Statement& row) {
                                 PublicationRow r;
                                 r.id = row.getColumn(0).getString();
                                 r.state = row.getColumn(1).getString();
                                 r.details = row.getColumn(2).getString();
                                 r.created = row.getColumn(3).getInt64();
                                 r.catalogVersion = row.getColumn(4).getInt64();
                                 layers = row.getColumn(5).getString();
                                 r.commits = row.getColumn(6).getInt64() != 0;
                                 if (!row.getColumn(7).isNull()) r.finished = row.getColumn(7).getInt64();
                                 found = std::move(r);
                             });
            if (!found) return found;
            found->layers = database_.stringSeqMapper().fromText(layers);
            // The limit is inclusive, as in opened(): finished at 1000 with a retention of 500,
            // the row is still returned at 1499 and deleted at 1500.
            if (found->finished && *found->finished + retentionMillis <= now) {
                connection.execute("DELETE FROM " + quotedTable() + " WHERE \"ID\" = ?", {id});
                return std::optional<PublicationRow>();
            }
            if (isFinal(found->state)) {
                // The end that markSucceeded() left open is stamped here; without it the row would
                // count as unended in the cleanup of opened().
                if (!found->finished) {
                    found->finished = now;
                    connection.execute("UPDATE " + quotedTable() + " SET \"FINISHED\" = ? WHERE \"ID\" = ?", {now, id});
                }
                return found;
            }
            // A submitted row that commits a version would already read "succeeded" had its commit
            // gone through, since both happen in one transaction. Still finding "submitted" there
            // means nothing was committed, so it fails like an unsubmitted one.
            if (found->state == Submitted && !found->commits) {
                found->state = Succeeded;
                found->details = "Publication succeeded";
            } else {
                found->state = Failed;
                found->details = Interrupted;
                // The version it left open is discarded: nothing of it can be committed any more.
                bool open = false;
                // The deletes below have no WHERE and empty all three tables. Looking for this id
                // as TOKEN first keeps a version opened by another publication from being
                // discarded when this one has none.
                connection.query("SELECT 1 FROM " + newVersions.quoted() + " WHERE \"TOKEN\" = ?", {id},
                                 [&](SQLite::Statement&) { open = true; });
                if (open) {
                    connection.execute("DELETE FROM " + newPartitions.quoted());
                    connection.execute("DELETE FROM " + newDependencies.quoted());
                    connection.execute("DELETE FROM " + newVersions.quoted());
                }
            }
            found->finished = now;
            connection.execute(
                "UPDATE " + quotedTable() + " SET \"STATE\" = ?, \"DETAILS\" = ?, \"FINISHED\" = ? WHERE \"ID\" = ?",
                {found->state, found->details, now, id});
            return found;
        }));
}

}  // namespace ostrel::platform::data::local::dataservice::db::publication
