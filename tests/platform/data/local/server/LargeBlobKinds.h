#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/server/ServerTestSupport.h"
#include "platform/data/local/server/StreamedBodies.h"

namespace ostrel::platform::data::local::servertest {

// The size of the pieced blobs below: beyond one piece, so that a GET streams it a piece at a time.
inline constexpr std::uint64_t PiecedBytes = 3 * dataservice::db::blob::PieceBytes + 5;

// A kind of blob that a GET beyond one piece streams piece by piece, in its layer of `piecedLayers`: a volatile
// blob, a durable blob of a versioned layer (blob API v1) and an object by key of an object-store layer.
struct PiecedKind {
    std::string name;
    std::string layer;
    std::string api;       // the path of its API, before the catalog
    std::string within;    // the path within the layer, before the handle or key
    std::string runTable;  // the table that names the runs of a blob by data handle; empty for an object (parts)
    std::uint64_t seed;    // of the pattern of its blobs below

    std::string path(const std::string& catalog, const std::string& handle) const {
        return api + "/catalogs/" + catalog + "/layers/" + layer + within + handle;
    }
};

inline const std::vector<PiecedKind>& piecedKinds() {
    static const std::vector<PiecedKind> kinds = {
        {"volatile blob", "vol", "/volatile-blob/v1", "/data/", "BLOB_VOLATILE_VOLUME_RUN", 1},
        {"durable blob", "ver", "/blobstore/v1", "/data/", "BLOB_DURABLE_VOLUME_RUN", 2},
        {"object by key", "obj", "/blobstore/v2", "/keys/", "", 3}};
    return kinds;
}

// The layers of the kinds: "vol" (volatile), "ver" (versioned) and "obj" (object store).
inline std::vector<dataservice::db::model::Config::Layer> piecedLayers() {
    using Type = dataservice::db::model::Config::LayerType;
    return {octetLayer("vol", Type::Volatile), octetLayer("ver", Type::Versioned),
            octetLayer("obj", Type::Objectstore)};
}

// A client of the service at `url` whose waits are a guard against a hang, never a figure under test.
inline httplib::Client guardedClient(const std::string& url) {
    httplib::Client client(url);
    client.set_read_timeout(std::chrono::minutes(1));
    client.set_write_timeout(std::chrono::minutes(1));
    return client;
}

// PUTs of a blob of `size` bytes of its pattern at `handle` for every kind; the status of each, in their order.
inline std::vector<int> putEveryKind(const std::string& url, const std::string& catalog, const std::string& handle,
                                     std::uint64_t size = PiecedBytes) {
    auto client = guardedClient(url);
    std::vector<int> statuses;
    for (const auto& kind : piecedKinds()) {
        const auto put = putPattern(client, kind.path(catalog, handle), size, kind.seed, false);
        statuses.push_back(put ? put->status : 0);
    }
    return statuses;
}

// GETs of the blob at `handle` of every kind at once, each on a connection of its own; what each got, in the order
// of the kinds.
inline std::vector<PatternAnswer> getEveryKind(const std::string& url, const std::string& catalog,
                                               const std::string& handle) {
    std::vector<std::future<PatternAnswer>> gets;
    for (const auto& kind : piecedKinds()) {
        gets.push_back(std::async(std::launch::async, [&url, &catalog, &handle, &kind] {
            auto client = guardedClient(url);
            return getPattern(client, kind.path(catalog, handle), kind.seed);
        }));
    }
    std::vector<PatternAnswer> got;
    for (auto& get : gets) got.push_back(get.get());
    return got;
}

// What a GET of pattern bytes got, as a text to compare with `wholeAnswer`; status 0 when no whole answer came.
inline std::string outcome(const PatternAnswer& got) {
    return std::to_string(got.status) + " with " + std::to_string(got.received) + " bytes" +
           (got.matches ? "" : ", not all of them the blob's");
}

inline std::string wholeAnswer(std::uint64_t size) {
    return "200 with " + std::to_string(size) + " bytes";
}

// The outcomes of a GET of each kind (of `getEveryKind`), named by their kinds, to compare with `wholeForEveryKind`.
inline std::vector<std::string> outcomes(const std::vector<PatternAnswer>& got) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < got.size() && i < piecedKinds().size(); ++i) {
        texts.push_back(piecedKinds()[i].name + ": " + outcome(got[i]));
    }
    return texts;
}

inline std::vector<std::string> wholeForEveryKind(std::uint64_t size = PiecedBytes) {
    std::vector<std::string> texts;
    for (const auto& kind : piecedKinds()) texts.push_back(kind.name + ": " + wholeAnswer(size));
    return texts;
}

// The first column of the rows of a query on a catalog file, as text, read on a connection of the test's own that
// waits out the short locks of the service's writers.
inline std::vector<std::string> columnOf(const std::filesystem::path& file, const std::string& sql,
                                         const std::vector<std::string>& params = {}) {
    SQLite::Database database(file.string(), SQLite::OPEN_READONLY, 60000);
    SQLite::Statement query(database, sql);
    for (std::size_t i = 0; i < params.size(); ++i) query.bind(static_cast<int>(i) + 1, params[i]);
    std::vector<std::string> values;
    while (query.executeStep()) values.push_back(query.getColumn(0).getString());
    return values;
}

inline std::int64_t countOf(const std::filesystem::path& file, const std::string& sql,
                            const std::vector<std::string>& params = {}) {
    const auto values = columnOf(file, sql, params);
    return values.empty() ? -1 : std::stoll(values.front());
}

// The rows of a table of a catalog file; 0 when the file has no such table.
inline std::int64_t rowsOf(const std::filesystem::path& file, const std::string& table) {
    if (countOf(file, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {table}) == 0) return 0;
    return countOf(file, "SELECT COUNT(*) FROM \"" + table + "\"");
}

// The run that the blob of a kind by data handle names (its first); empty when it names none.
inline std::string runOf(const std::filesystem::path& file, const PiecedKind& kind, const std::string& handle) {
    const auto runs = columnOf(
        file,
        "SELECT \"RUN\" FROM \"" + kind.runTable + "\" WHERE \"LAYER\" = ? AND \"HANDLE\" = ? ORDER BY \"ORDINAL\"",
        {kind.layer, handle});
    return runs.empty() ? std::string() : runs.front();
}

// The write lock of a catalog file, taken by a connection of the test's own (BEGIN IMMEDIATE, through the engine
// directly) and held on a thread of its own until let go, or until a guard of a minute has run out (against a hang,
// never a figure under test).
class HeldWriteLock {
public:
    // Returns once the lock is taken, or taking it failed (`failure`).
    explicit HeldWriteLock(const std::filesystem::path& file) {
        std::promise<std::string> taken;
        auto outcome = taken.get_future();
        thread_ = std::thread([this, path = file.string(), taken = std::move(taken)]() mutable {
            try {
                SQLite::Database database(path, SQLite::OPEN_READWRITE, 60000);
                database.exec("BEGIN IMMEDIATE");
                taken.set_value("");
                std::unique_lock lock(mutex_);
                ranOut_ = !letGo_.wait_for(lock, std::chrono::minutes(1), [this] { return released_; });
                lock.unlock();
                database.exec("ROLLBACK");
            } catch (const std::exception& e) {
                try {
                    taken.set_value(e.what());
                } catch (const std::future_error&) {
                    // taken already: the failure is the rollback's, which the database's close undoes anyway
                }
            }
        });
        failure_ = outcome.get();
    }
    ~HeldWriteLock() { letGo(); }
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;

    // Why the lock could not be taken; empty when it was.
    const std::string& failure() const { return failure_; }

    // Lets go of the lock; whether it was held until now, and not let go by its guard before.
    bool letGo() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        letGo_.notify_all();
        if (thread_.joinable()) thread_.join();
        return failure_.empty() && !ranOut_;
    }

private:
    std::mutex mutex_;
    std::condition_variable letGo_;
    bool released_ = false;
    bool ranOut_ = false;
    std::string failure_;
    std::thread thread_;
};

}  // namespace ostrel::platform::data::local::servertest
