#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/db/model/Metadata.h"
#include "platform/data/local/tools/copy/CopyFixture.h"

// Source data for the copy tests: versions, volatile partitions and their payloads written into the source catalog
// with the local stores, and readers of what a copy holds.
namespace ostrel::platform::data::local::tools::copytest {

namespace ds = dataservice::db;
using Metadata = ds::model::Metadata;
using Bytes = std::vector<std::byte>;

inline Bytes payload(const std::string& text, std::size_t size = 0) {
    Bytes bytes(text.size() > size ? text.size() : size, std::byte{'.'});
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<std::byte>(text[i]);
    return bytes;
}

// A change of one partition: its payload, or nothing for a deletion.
struct Change {
    std::string layer;
    std::string partition;
    std::optional<Bytes> data;
    // Handle of the payload; by default derived from the payload's first bytes and its size.
    std::optional<std::string> handle;
};

inline std::string handleOf(const Change& change) {
    if (change.handle) return *change.handle;
    std::string text;
    for (std::size_t i = 0; i < change.data->size() && i < 24; ++i) {
        const auto c = static_cast<char>((*change.data)[i]);
        if (std::isalnum(static_cast<unsigned char>(c))) text += c;
    }
    return text + "-" + std::to_string(change.data->size());
}

// Publishes one source version (the next number; `first` when the catalog has none) with `changes`.
inline std::int64_t publishSourceVersion(ds::CatalogDatabase& source, const std::vector<Change>& changes,
                                         std::int64_t first = 0,
                                         const std::vector<std::string>& layers = {"versioned", "tiled"}) {
    ds::metadata::MetadataApi metadata(source);
    const auto token = metadata.initPublication(layers, {}, std::nullopt, first);
    const auto version = metadata.latestVersion() ? *metadata.latestVersion() + 1 : first;
    std::vector<Metadata::Partition> rows;
    for (const auto& change : changes) {
        if (!change.data) {
            rows.emplace_back(change.layer, change.partition, version);
            continue;
        }
        const auto handle = handleOf(change);
        ds::blob::BlobApi(source).put(change.layer, handle, *change.data);
        rows.emplace_back(change.layer, change.partition, version, handle, std::nullopt, std::nullopt,
                          static_cast<std::int64_t>(change.data->size()));
    }
    if (!rows.empty()) metadata.updatePublication(token, rows);
    metadata.submitPublication(token);
    return version;
}

// Partition id -> (version, payload) of a layer of a copy at `version` (the latest when absent).
struct StoredPartition {
    std::int64_t version;
    Bytes data;
    bool operator==(const StoredPartition&) const = default;
};
inline std::map<std::string, StoredPartition> storedPartitions(ds::CatalogDatabase& database, const std::string& layer,
                                                               std::optional<std::int64_t> version = std::nullopt) {
    std::map<std::string, StoredPartition> out;
    ds::metadata::MetadataApi metadata(database);
    if (!version) version = metadata.latestVersion();
    if (!version) return out;
    for (const auto& row : metadata.getPartitions(layer, version)) {
        if (!row.handle()) continue;
        out[row.partition()] = StoredPartition{row.version(), ds::blob::BlobApi(database).get(layer, *row.handle())};
    }
    return out;
}

// The versions of a copy with their partition rows (layer/partition -> handle or "deleted"), for comparing copies.
inline std::map<std::int64_t, std::map<std::string, std::string>> versionHistory(
    ds::CatalogDatabase& database, const std::vector<std::string>& layers) {
    std::map<std::int64_t, std::map<std::string, std::string>> history;
    ds::metadata::MetadataApi metadata(database);
    std::optional<std::int64_t> previous;
    for (const auto& info : metadata.listVersions(std::nullopt, std::nullopt)) {
        const auto version = info.version.version;
        auto& rows = history[version];
        for (const auto& layer : layers) {
            const auto changed = previous ? metadata.getChanges(layer, previous, version, std::nullopt)
                                          : metadata.getPartitions(layer, version);
            for (const auto& row : changed) rows[layer + "/" + row.partition()] = row.handle().value_or("deleted");
        }
        previous = version;
    }
    return history;
}

inline std::optional<std::string> property(ds::CatalogDatabase& database, const std::string& key) {
    return ds::customproperties::CustomPropertiesApi(database).get(key);
}

// Removes a custom property of a file (a copy-state section, say).
inline void deleteProperty(ds::CatalogDatabase& database, const std::string& key) {
    database.run<void>([&](common::db::Connection& connection) {
        connection.execute("DELETE FROM \"CUSTOM_PROPERTIES\" WHERE \"KEY\" = ?", {key});
    });
}

// The message of the failure of `run`, or "no failure".
template <class F>
std::string failureOf(F&& run) {
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

// Copies that leave the stream layer out: its pull would wait for messages.
struct NoStreamCopyFixture : CopyFixture {
    std::unique_ptr<copy::CopyInitAndPull> create() {
        auto command = CopyFixture::create();
        command->withExcludedLayers({"stream"});
        return command;
    }
    std::unique_ptr<copy::CopyInit> createConfigurationOnly() {
        auto command = CopyFixture::createConfigurationOnly();
        command->withExcludedLayers({"stream"});
        return command;
    }
};

}  // namespace ostrel::platform::data::local::tools::copytest
