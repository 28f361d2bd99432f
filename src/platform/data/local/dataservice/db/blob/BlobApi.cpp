#include "platform/data/local/dataservice/db/blob/BlobApi.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobReads.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "platform/data/local/dataservice/db/module/BlobModule.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

using common::db::Action;
using common::db::Bytes;
using common::db::Connection;

namespace {

// The statements of one volume.
struct Volume {
    std::string table;
    std::string exists;
    std::string locate;
    std::string insert;
    std::string replace;
    std::string remove;

    explicit Volume(const std::string& name) : table(name) {
        const std::string quoted = "\"" + name + "\"";
        const std::string where = " WHERE \"LAYER\" = ? AND \"HANDLE\" = ?";
        exists = "SELECT EXISTS (SELECT 1 FROM " + quoted + where + ")";
        locate = "SELECT rowid FROM " + quoted + where;
        insert = "INSERT INTO " + quoted + " (\"LAYER\", \"HANDLE\", \"DATA\") VALUES (?, ?, ?)";
        replace = "INSERT OR REPLACE INTO " + quoted + " (\"LAYER\", \"HANDLE\", \"DATA\") VALUES (?, ?, ?)";
        remove = "DELETE FROM " + quoted + where;
    }
};

const Volume& durable() {
    static const Volume volume(module::BlobModule::durableVolumeTable().name);
    return volume;
}

const Volume& volatileVolume() {
    static const Volume volume(module::BlobModule::volatileVolumeTable().name);
    return volume;
}

bool existsIn(Connection& connection, const Volume& volume, const std::string& layer, const std::string& handle) {
    bool found = false;
    connection.query(volume.exists, {layer, handle},
                     [&](SQLite::Statement& row) { found = row.getColumn(0).getInt() != 0; });
    return found;
}

std::optional<Bytes> read(Connection& connection, const Volume& volume, const std::string& layer,
                          const std::string& handle) {
    std::optional<Bytes> data;
    // Read while the row's statement still holds its read transaction: both see the same snapshot.
    connection.query(volume.locate, {layer, handle}, [&](SQLite::Statement& row) {
        data = readBlob(connection, volume.table, "DATA", row.getColumn(0).getInt64());
    });
    return data;
}

Bytes orNoneGet(std::optional<Bytes> data) {
    if (!data) throw common::NoSuchElementException("None.get");
    return std::move(*data);
}

}  // namespace

bool BlobApi::exists(const std::string& layer, const std::string& handle) {
    return database_.run<bool>([&](Connection& c) { return existsIn(c, durable(), layer, handle); });
}

std::optional<Bytes> BlobApi::getOption(const std::string& layer, const std::string& handle) {
    return database_.run<std::optional<Bytes>>([&](Connection& c) { return read(c, durable(), layer, handle); });
}

Bytes BlobApi::get(const std::string& layer, const std::string& handle) {
    return orNoneGet(getOption(layer, handle));
}

Action<bool> BlobApi::putAction(const std::string& layer, const std::string& handle, const Bytes& bytes) const {
    return [layer, handle, &bytes](Connection& connection) {
        try {
            connection.execute(durable().insert, {layer, handle, bytes});
            return true;
        } catch (const SQLite::Exception&) {
            if (existsIn(connection, durable(), layer, handle)) return false;
            throw;
        }
    };
}

bool BlobApi::put(const std::string& layer, const std::string& handle, const Bytes& bytes) {
    model::Validators::validateText(handle, "Data handle");
    return database_.run(common::db::transactionally<bool>(putAction(layer, handle, bytes)));
}

std::vector<bool> BlobApi::put(const std::vector<BlobTriple>& blobs) {
    for (const auto& blob : blobs) model::Validators::validateText(std::get<1>(blob), "Data handle");
    return database_.run(common::db::transactionally<std::vector<bool>>([&](Connection& connection) {
        std::vector<bool> stored;
        stored.reserve(blobs.size());
        for (const auto& [layer, handle, bytes] : blobs) stored.push_back(putAction(layer, handle, bytes)(connection));
        return stored;
    }));
}

bool BlobApi::remove(const std::string& layer, const std::string& handle) {
    return database_.run(
        common::db::transactionally<bool>([&](Connection& c) { return removeBlobs(c, layer, {handle}) != 0; }));
}

std::int32_t BlobApi::removeBlobs(Connection& connection, const std::string& layer,
                                  const std::vector<std::string>& handles) {
    // Bounded statements: a batch of handles per statement.
    constexpr std::size_t batch = 500;
    std::int32_t deleted = 0;
    for (std::size_t start = 0; start < handles.size(); start += batch) {
        const std::size_t end = std::min(handles.size(), start + batch);
        std::string sql = "DELETE FROM \"" + durable().table + "\" WHERE \"LAYER\" = ? AND \"HANDLE\" IN (";
        std::vector<common::db::Value> params{layer};
        for (std::size_t i = start; i < end; ++i) {
            sql += i == start ? "?" : ",?";
            params.emplace_back(handles[i]);
        }
        deleted += connection.execute(sql + ")", params);
    }
    return deleted;
}

bool VolatileBlobApi::exists(const std::string& layer, const std::string& handle) {
    return database_.run<bool>([&](Connection& c) { return existsIn(c, volatileVolume(), layer, handle); });
}

std::optional<Bytes> VolatileBlobApi::getOption(const std::string& layer, const std::string& handle) {
    return database_.run<std::optional<Bytes>>([&](Connection& c) { return read(c, volatileVolume(), layer, handle); });
}

Bytes VolatileBlobApi::get(const std::string& layer, const std::string& handle) {
    return orNoneGet(getOption(layer, handle));
}

void VolatileBlobApi::put(const std::string& layer, const std::string& handle, const Bytes& bytes) {
    model::Validators::validateText(handle, "Data handle");
    database_.run<void>([&](Connection& c) { c.execute(volatileVolume().replace, {layer, handle, bytes}); });
}

void VolatileBlobApi::put(const std::vector<BlobTriple>& blobs) {
    for (const auto& blob : blobs) model::Validators::validateText(std::get<1>(blob), "Data handle");
    database_.run(common::db::transactionally<void>([&](Connection& connection) {
        for (const auto& blob : blobs) {
            connection.execute(volatileVolume().replace, {std::get<0>(blob), std::get<1>(blob), std::get<2>(blob)});
        }
    }));
}

bool VolatileBlobApi::remove(const std::string& layer, const std::string& handle) {
    return database_.run<bool>([&](Connection& c) { return c.execute(volatileVolume().remove, {layer, handle}) != 0; });
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
