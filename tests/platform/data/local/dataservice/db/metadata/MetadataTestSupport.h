/*
 * Gives metadata tests a working store: a database file in a temporary folder with five layers, a
 * MetadataApi over it, and helpers that build partitions, commit them and look into the volatile
 * blob table. SetUp opens the database before it builds the api, and TearDown lets go of them in
 * the reverse order. Tests can work through the api or run SQL on the database directly, since
 * both see the same file. Time comes from the field now, so a test decides what moment the store
 * sees.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"

namespace metadata_test {

using namespace localdb_test;
using Metadata = ostrel::platform::data::local::dataservice::db::model::Metadata;
using MetadataApi = ostrel::platform::data::local::dataservice::db::metadata::MetadataApi;
using NotFound = ostrel::platform::data::local::common::NoSuchElementException;

inline Metadata::Instant at(std::int64_t millis) {
    return Metadata::fromMillis(millis);
}

// A catalog database file with one layer of each kind the metadata store meets, and the store over it with a
// clock that moves only when a test sets it.
class MetadataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        database = openFile(folder.file("catalog.db"));
        addLayer(*database, "v", "versioned");
        addLayer(*database, "w", "versioned");
        addLayer(*database, "t", "volatile");
        addLayer(*database, "u", "volatile");
        addLayer(*database, "s", "stream");
        // The clock captures the fixture and reads now at each call, so a test that assigns now
        // changes the store's time without building a new api.
        api = std::make_unique<MetadataApi>(
            *database, [this] { return at(now); }, [] { return std::optional<std::string>("tester"); });
    }
    void TearDown() override {
        // The api was built over *database, so it goes before the database is closed.
        api.reset();
        database->close();
    }

    // Commits one version with the given partitions; returns the version.
    std::int64_t publish(const std::vector<std::string>& layers, std::vector<Metadata::Partition> partitions) {
        // The token ties the three steps together, and they must run in this order. The version is
        // read last because it is there to dereference only after the submit.
        const auto token = api->initPublication(layers, {});
        api->updatePublication(token, partitions);
        api->submitPublication(token);
        return *api->latestVersion();
    }

    static Metadata::Partition written(const std::string& layer, const std::string& id, std::int64_t version,
                                       const std::string& handle) {
        return Metadata::Partition(layer, id, version, handle);
    }
    static Metadata::Partition deleted(const std::string& layer, const std::string& id, std::int64_t version) {
        // No handle is passed here, which is the one difference from written().
        return Metadata::Partition(layer, id, version);
    }
    static Metadata::Partition volatileRecord(const std::string& layer, const std::string& id,
                                              std::optional<std::string> handle, std::int64_t millis) {
        return Metadata::Partition(layer, id, -1, std::move(handle), std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, at(millis));
    }

    void putVolatileBlob(const std::string& layer, const std::string& handle) {
        // The single byte is filler: volatileBlobs() reads back handles and not data.
        exec(*database, "INSERT OR REPLACE INTO BLOB_VOLATILE_VOLUME (LAYER, HANDLE, DATA) VALUES (?, ?, ?)",
             {layer, handle, db::Bytes{std::byte{1}}});
    }
    std::vector<std::string> volatileBlobs(const std::string& layer) {
        return strings(*database, "SELECT HANDLE FROM BLOB_VOLATILE_VOLUME WHERE LAYER = ? ORDER BY HANDLE", {layer});
    }

    // Declared first and so destroyed last, after the api and the database that use its file.
    TempFolder folder;
    std::shared_ptr<ds::CatalogDatabase> database;
    std::unique_ptr<MetadataApi> api;
    std::int64_t now = 1'700'000'000'000;
};

}  // namespace metadata_test
