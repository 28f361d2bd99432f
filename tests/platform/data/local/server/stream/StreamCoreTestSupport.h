/*
 * Gives the stream tests real catalogs on disk and messages with known offsets. Catalogs writes
 * SQLite files into a temporary folder and opens one mount on it, which tests can share with the
 * API they check. The store function puts messages into a chosen topic partition, using a key from
 * keyOfTopicPartition, and returns the offsets they got. Add the catalogs first, then take the
 * mount, then store.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"
#include "platform/data/local/dataservice/server/stream/ConsumerGroup.h"

namespace ostrel::platform::data::local::streamtest {

namespace ds = dataservice::db;
namespace engine = common::db::engine;
using dataservice::server::stream::SubscriptionGroup;
using ds::model::Config;
using ds::model::Stream;

using localdb_test::failure;

// A folder of catalog files under the temporary folder, removed with the object, and its mount.
class Catalogs {
public:
    // The mount is released before the folder is removed. Members are destroyed in reverse order,
    // so folder_ has to stay declared before mount_.
    ~Catalogs() { mount_.reset(); }

    // Writes catalog `id` with the given layers before the mount is first used.
    void add(const std::string& id, const std::vector<std::pair<std::string, Config::LayerType>>& layers) {
        auto catalog = ds::CatalogDatabase::apply(engine::ProfileConfig::apply(
            engine::Engine::SQLite, engine::FileEngineConfig{(folder_.path() / (id + ".db")).generic_string(), true}));
        std::vector<Config::Layer> stored;
        for (const auto& [layer, type] : layers) {
            Config::LayerFields fields;
            fields.id = layer;
            fields.name = layer;
            fields.contentType = "application/octet-stream";
            fields.layerType = type;
            stored.emplace_back(fields);
        }
        ds::config::ConfigApi(*catalog).initializeConfiguration(Config::CatalogInfo{id, "s", "d", std::nullopt},
                                                                stored);
        catalog->close();
    }

    // Created on the first call and shared from then on, so the API and stream work on the same
    // databases.
    std::shared_ptr<ds::CatalogMount> mount() {
        if (!mount_) mount_ = std::make_shared<ds::FolderDsMount>(folder_.path());
        return mount_;
    }
    ds::stream::StreamApi stream(const std::string& catalogId) {
        return ds::stream::StreamApi(*mount()->apply(catalogId));
    }

private:
    localdb_test::TempFolder folder_;
    std::shared_ptr<ds::CatalogMount> mount_;
};

// A partition key of each topic partition ("k<n>", the first n that lands there).
inline const std::vector<std::string>& keyOfTopicPartition() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> found(SubscriptionGroup::TopicPartitions);
        std::size_t missing = found.size();
        // Tries k0, k1, k2 and so on until no topic partition is without a key. An empty slot
        // marks one not yet found, so later keys for a filled slot are dropped.
        for (int n = 0; missing > 0; ++n) {
            const auto key = "k" + std::to_string(n);
            auto& slot = found[static_cast<std::size_t>(SubscriptionGroup::topicPartitionOf(key))];
            if (slot.empty()) {
                slot = key;
                --missing;
            }
        }
        return found;
    }();
    return keys;
}

inline Stream::Partition message(const std::string& layer, const std::string& key, const std::string& payload = "x") {
    std::vector<std::byte> data;
    for (const char c : payload) data.push_back(static_cast<std::byte>(c));
    // The fixed timestamp lets tests compare the JSON of a message literally.
    return Stream::Partition(layer, key, std::nullopt, std::nullopt, std::nullopt, std::move(data), std::nullopt,
                             std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'000)), 0);
}

// Stores `count` messages in topic partition `topicPartition` of `layer`; gives their offsets.
inline std::vector<std::int64_t> store(ds::stream::StreamApi& stream, const std::string& layer,
                                       std::int32_t topicPartition, int count) {
    std::vector<Stream::Partition> messages;
    for (int i = 0; i < count; ++i) {
        // topicPartition must be within 0 to 15, as operator[] does not check it.
        messages.push_back(message(layer, keyOfTopicPartition()[static_cast<std::size_t>(topicPartition)]));
    }
    stream.putPartitions(layer, messages);
    // Reads the new offsets back: with latest 5 and count 2 it asks from 4 and gets 4 and 5. This
    // needs consecutive offsets and no other writer to the layer in between.
    const auto latest = stream.getLatestOffset(layer).value_or(0);
    std::vector<std::int64_t> offsets;
    for (const auto& stored : stream.getPartitions(layer, latest - count + 1, count))
        offsets.push_back(stored.offset());
    return offsets;
}

}  // namespace ostrel::platform::data::local::streamtest
