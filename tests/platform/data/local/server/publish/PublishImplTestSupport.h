/*
 * Gives publish tests an in-memory service in which neither time nor background work moves by
 * itself. Requests go straight to the service object, submit jobs wait in a queue until a test
 * runs them, and the results are read back from the same mounted catalogs the service writes to. A
 * test therefore opens and submits, can look at the state in between, then releases the jobs and
 * checks metadata or stream contents. Blobs have to be stored before the partitions that refer to
 * them are uploaded.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime/Clock.h"
#include "base/runtime/Executor.h"
#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/dataservice/db/MemoryDsMount.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"
#include "platform/data/local/dataservice/server/publish/PublishApiImpl.h"

namespace ostrel::platform::data::local::publishtest {

using dataservice::db::model::Config;
using dataservice::server::publish::Partition;
using dataservice::server::publish::Partitions;
using dataservice::server::publish::Publication;
using dataservice::server::publish::PublishApiImpl;
using dataservice::server::publish::VersionDependency;

// Holds the tasks given to it until the test runs them: a submit job is "still running" until then.
class GatedExecutor final : public base::runtime::Executor {
public:
    // Only queues the task, so the caller returns before any of it has run.
    void execute(base::runtime::Task task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Runs the tasks held so far; the number run.
    std::size_t runAll() {
        // Runs tasks in the order they were given, on the calling thread. A task queued while
        // these run waits for the next call: with two held and the first adding another, this
        // returns 2 and the third stays queued.
        std::deque<base::runtime::Task> due;
        {
            std::lock_guard lock(mutex_);
            // The queue is emptied under the lock but run outside it. The mutex is not recursive,
            // so a task that called execute while it was held would deadlock.
            due.swap(tasks_);
        }
        for (auto& task : due) task();
        return due.size();
    }

private:
    std::mutex mutex_;
    std::deque<base::runtime::Task> tasks_;
};

// Catalog "cat" with a layer of every type ("ver", "ver2", "vol", "str", "str2", "idx", "obj") and catalog
// "other" with a versioned layer "ver", in memory; the publish service over them with a manual clock and jobs
// that run when the test says.
struct PublishFixture : ::testing::Test {
    void SetUp() override {
        addCatalog("cat", {{"ver", Config::LayerType::Versioned},
                           {"ver2", Config::LayerType::Versioned},
                           {"vol", Config::LayerType::Volatile},
                           {"str", Config::LayerType::Stream},
                           {"str2", Config::LayerType::Stream},
                           {"idx", Config::LayerType::Index},
                           {"obj", Config::LayerType::Objectstore}});
        // Uses the layer id "ver" again on purpose of scope: a lookup by layer alone could not
        // tell the two catalogs apart.
        addCatalog("other", {{"ver", Config::LayerType::Versioned}});
    }

    // Mounts the catalog first, then writes its configuration in one call once all the layers are
    // gathered. Layers differ only in id and type, the id serving as the name too.
    void addCatalog(const std::string& id, const std::vector<std::pair<std::string, Config::LayerType>>& types) {
        auto catalog = mount->put(id);
        std::vector<Config::Layer> layers;
        for (const auto& [layer, type] : types) {
            Config::LayerFields fields;
            fields.id = layer;
            fields.name = layer;
            fields.contentType = "application/octet-stream";
            fields.layerType = type;
            layers.emplace_back(fields);
        }
        dataservice::db::config::ConfigApi(*catalog).initializeConfiguration(
            Config::CatalogInfo{id, "s", "d", std::nullopt}, layers);
    }

    // Builds the request without sending it. Version and dependencies stay unset unless given, so
    // a test can tell an absent value from an empty list.
    static Publication request(std::vector<std::string> layers, std::optional<std::int64_t> catalogVersion = {},
                               std::optional<std::vector<VersionDependency>> dependencies = {}) {
        Publication p;
        p.layerIds = std::move(layers);
        p.catalogVersion = catalogVersion;
        p.versionDependencies = std::move(dependencies);
        return p;
    }

    // Partitions with data handles "h-<id>", whose blobs the versioned layers of both catalogs hold: a publication
    // takes no partition whose blob is not stored.
    Partitions partitions(const std::vector<std::string>& ids) {
        // Only the first pair spells out its type; the list's element type is deduced from it and
        // the others convert. For ids {"a"}, the blob "h-a" is stored three times, once in each of
        // these layers.
        for (const auto& [catalog, layer] :
             {std::pair<std::string, std::string>{"cat", "ver"}, {"cat", "ver2"}, {"other", "ver"}}) {
            for (const auto& id : ids) {
                dataservice::db::blob::BlobApi(*mount->apply(catalog)).put(layer, "h-" + id, common::db::Bytes(1));
            }
        }
        return handlesOf(ids);
    }
    // The same partitions, their blobs stored nowhere.
    static Partitions handlesOf(const std::vector<std::string>& ids) {
        // Shares the "h-" naming with the blobs stored by partitions(). Used alone, it gives a
        // body whose handles lead to nothing, for testing that refusal.
        Partitions body;
        for (const auto& id : ids) {
            Partition p;
            p.partition = id;
            p.dataHandle = "h-" + id;
            body.partitions.push_back(p);
        }
        return body;
    }
    // Stream messages with two bytes of inline data.
    static Partitions messages(const std::vector<std::string>& ids) {
        Partitions body;
        for (const auto& id : ids) {
            Partition p;
            p.partition = id;
            // The data travels in the message itself and no handle is set, so these need no stored
            // blob.
            p.data = "AAE=";
            body.partitions.push_back(p);
        }
        return body;
    }

    // Expects the service to accept the layers and return an id, which is dereferenced unchecked.
    // Refusals are better tested by calling the service directly.
    std::string openPub(std::vector<std::string> layers, const std::string& catalog = "cat") {
        return *api.initPublication(catalog, request(std::move(layers)), std::nullopt).id;
    }
    // Reading does not run held jobs, so after a submit the state stays as it is until the test
    // calls runAll.
    std::string stateOf(const std::string& id, const std::string& catalog = "cat") {
        return api.getPublication(catalog, id, std::nullopt).details->state;
    }

    dataservice::db::metadata::MetadataApi metadata(const std::string& catalog = "cat") {
        return dataservice::db::metadata::MetadataApi(*mount->apply(catalog));
    }
    // Looks at catalog "cat" only and keeps the order in which the metadata returns the
    // partitions. The version is passed on as given, empty included.
    std::vector<std::string> partitionIds(const std::string& layer, std::optional<std::int64_t> version) {
        std::vector<std::string> ids;
        for (const auto& p : metadata().getPartitions(layer, version)) ids.push_back(p.partition());
        return ids;
    }
    std::size_t streamMessages(const std::string& layer) {
        return dataservice::db::stream::StreamApi(*mount->apply("cat")).getPartitions(layer, 0, 1000).size();
    }

    // Shared with the service, so a test that moves this clock moves the service's time as well.
    std::shared_ptr<base::runtime::ManualClock> clock = std::make_shared<base::runtime::ManualClock>();
    std::shared_ptr<dataservice::db::MemoryDsMount> mount = std::make_shared<dataservice::db::MemoryDsMount>();
    GatedExecutor jobs;
    // Declared last because it is built from the three members above, which must be initialised
    // first. Being destroyed first, it also never outlives the executor, which it gets as a plain
    // pointer.
    PublishApiImpl api{mount, std::chrono::minutes(10), clock, &jobs};
};

using localdb_test::failure;

}  // namespace ostrel::platform::data::local::publishtest
