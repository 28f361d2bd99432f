/*
 * Gives index store tests a catalog on disk and short ways to build rows and read results. A row
 * is made from one small number, which becomes both its id and its size; select() turns the ids a
 * query returns back into those numbers, so a test states its expectation as a plain list. The
 * store is built over the open database, so the database is opened before the store is made and
 * closed after the store is gone.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"

namespace index_test {

using namespace localdb_test;
using Index = ostrel::platform::data::local::dataservice::db::model::Index;
using IndexType = Index::IndexType;
using IndexValue = Index::IndexValue;
using Partition = Index::Partition;
using IndexApi = ostrel::platform::data::local::dataservice::db::index::IndexApi;
using NotFound = ostrel::platform::data::local::common::NoSuchElementException;
using Unsupported = ostrel::platform::data::local::dataservice::db::model::UnsupportedOperationException;
using AssertionFailure = ostrel::platform::data::local::dataservice::db::model::AssertionFailure;

// The lower-case UUID of number n.
inline std::string uuid(int n) {
    std::string digits = std::to_string(n);
    return "00000000-0000-0000-0000-" + std::string(12 - digits.size(), '0') + digits;
}

inline Partition row(int n, std::map<std::string, IndexValue> fields, std::int64_t millis = 1000) {
    return Partition(uuid(n), n, std::nullopt, std::nullopt, std::nullopt,
                     Index::Instant(std::chrono::milliseconds(millis)), std::move(fields));
}

// A catalog file with index layers "idx" and "other", a volatile layer "vol" and the store over it.
class IndexFixture : public ::testing::Test {
protected:
    void SetUp() override {
        database = openFile(folder.file("catalog.db"));
        addLayer(*database, "idx", "index");
        addLayer(*database, "other", "index");
        addLayer(*database, "vol", "volatile");
        api = std::make_unique<IndexApi>(*database);
    }
    void TearDown() override {
        api.reset();
        // The pointer is still empty when opening the database in SetUp threw, since gtest runs
        // TearDown in that case too.
        if (database) database->close();
    }

    // Opens the catalog again with a fresh store.
    void reopen() {
        api.reset();
        database->close();
        database = openFile(folder.file("catalog.db"));
        api = std::make_unique<IndexApi>(*database);
    }

    // The numbers of the rows that a query selects, ascending.
    std::vector<int> select(const std::string& query, const std::string& layer = "idx") {
        std::vector<int> out;
        // The last group of the id starts at character 24, and stoi skips its leading zeros: an id
        // ending in 000000000042 gives 42.
        for (const auto& p : api->performQuery(layer, query)) out.push_back(std::stoi(p.id().substr(24)));
        std::sort(out.begin(), out.end());
        return out;
    }

    // Declared first so that it is destroyed last, after the store and the database whose file
    // lies in it.
    TempFolder folder;
    std::shared_ptr<ds::CatalogDatabase> database;
    std::unique_ptr<IndexApi> api;
};

}  // namespace index_test
