/*
 * Gives each test an open catalog database in a temporary folder, with layers of four types
 * already in it, and converts between text and the byte containers of the stores. SetUp fills the
 * shared database handle, the test bodies use it, and TearDown closes it.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/runtime/Source.h"
#include "platform/data/local/LocalDbTestSupport.h"

namespace storage_test {

using namespace localdb_test;

inline db::Bytes bytes(const std::string& text) {
    db::Bytes out;
    for (char c : text) out.push_back(static_cast<std::byte>(c));
    return out;
}

inline std::string text(const db::Bytes& data) {
    // The size is passed along, so zero bytes inside the data do not end the text early.
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

// Every byte of a stream, and the largest chunk it gave.
inline std::string contentOf(base::runtime::Source& source, std::size_t* largestChunk = nullptr) {
    std::string out;
    while (auto chunk = source.next()) {
        // The value is only ever raised, so the caller gives it a start value such as 0.
        if (largestChunk != nullptr) *largestChunk = std::max(*largestChunk, chunk->size());
        out += text(*chunk);
    }
    return out;
}

// A catalog database file with one layer of each kind these stores meet.
class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        database = openFile(folder.file("catalog.db"));
        addLayer(*database, "v", "versioned");
        addLayer(*database, "w", "versioned");
        addLayer(*database, "t", "volatile");
        addLayer(*database, "s", "stream");
        addLayer(*database, "r", "stream");
        addLayer(*database, "o", "objectstore");
        addLayer(*database, "p", "objectstore");
    }
    void TearDown() override { database->close(); }

    // Declared before the database handle, so it is destroyed after it.
    TempFolder folder;
    std::shared_ptr<ds::CatalogDatabase> database;
};

}  // namespace storage_test
