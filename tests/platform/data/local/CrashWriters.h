#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LocalDbTestSupport.h"
#include "support/CrashHarness.h"

namespace localdb_test {

// A writer of the crash-consistency runs: the helper binary runs it against a catalog database file until it is
// killed, the test surveys what it left. Each transaction writes `rowsPerTransaction` rows whose content follows
// from the transaction's key alone, so that a survey can tell whole, partial and foreign transactions apart.
struct CrashWriter {
    std::string name;
    int rowsPerTransaction;
    // Runs before the first transaction of every writer run; must be idempotent.
    std::function<void(ds::CatalogDatabase&)> prepare;
    // Writes transaction `key` and returns once it is committed.
    std::function<void(ds::CatalogDatabase&, std::int64_t key)> write;
    // The rows per transaction key whose content is what `write` gave them.
    std::function<qev::test::CrashSurvey(ds::CatalogDatabase&)> survey;
    // Threads that write at once, each taking the next key (their commits are grouped); 1 writes key after key.
    int threads = 1;
};

// The writers whose transactions must survive any kill whole or not at all.
const std::vector<CrashWriter>& crashWriters();
// Writers that break that on purpose, so that a run shows the harness sees it.
const std::vector<CrashWriter>& faultyCrashWriters();
// The writer of that name in either table; null when there is none.
const CrashWriter* findCrashWriter(const std::string& name);

// Opens the catalog database file with the project's code and surveys it: the engine's integrity check, then the
// writer's own survey.
qev::test::CrashSurvey surveyCatalog(const CrashWriter& writer, const std::string& path);

}  // namespace localdb_test
