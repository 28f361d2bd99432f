#include "platform/data/local/dataservice/db/blob/BlobApi.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/dataservice/db/BlobIo.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/HeldRead.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/RunWriters.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "platform/data/local/dataservice/db/module/BlobModule.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

using common::db::Action;
using common::db::Bytes;
using common::db::Connection;

namespace {

// The value of a blob of at most this many bytes comes with the row that locates it, without a blob handle of its own
// (opening one costs more than a small value).
constexpr std::int64_t inlineBytes = 64 * 1024;

// The statements of one volume: blobs kept in one value each, or as runs of pieces.
struct Volume {
    std::string table;
    std::string runTable;
    std::string exists;
    std::string locate;
    std::string locateSmall;  // with the value of a small blob
    std::string insert;
    std::string replace;
    std::string remove;
    std::string runsOf;
    std::string pieced;
    std::string insertRun;
    std::string removeRuns;

    explicit Volume(const module::BlobModule::AbstractVolumeTable& definition)
        : table(definition.name), runTable(definition.runs) {
        const std::string quoted = "\"" + table + "\"";
        const std::string runs = "\"" + runTable + "\"";
        const std::string where = " WHERE \"LAYER\" = ? AND \"HANDLE\" = ?";
        exists = "SELECT EXISTS (SELECT 1 FROM " + quoted + where + ")";
        locate = "SELECT rowid, length(\"DATA\") FROM " + quoted + where;
        locateSmall = "SELECT rowid, length(\"DATA\"), CASE WHEN length(\"DATA\") <= " + std::to_string(inlineBytes) +
                      " THEN \"DATA\" END FROM " + quoted + where;
        insert = "INSERT INTO " + quoted + " (\"LAYER\", \"HANDLE\", \"DATA\") VALUES (?, ?, ?)";
        replace = "INSERT OR REPLACE INTO " + quoted + " (\"LAYER\", \"HANDLE\", \"DATA\") VALUES (?, ?, zeroblob(?))";
        remove = "DELETE FROM " + quoted + where;
        runsOf = "SELECT \"RUN\", \"SIZE\" FROM " + runs + where + " ORDER BY \"ORDINAL\"";
        pieced = "SELECT 1 FROM " + runs + where + " LIMIT 1";
        insertRun =
            "INSERT INTO " + runs + " (\"LAYER\", \"HANDLE\", \"ORDINAL\", \"RUN\", \"SIZE\") VALUES (?, ?, ?, ?, ?)";
        removeRuns = "DELETE FROM " + runs + where;
    }
};

const Volume& durable() {
    static const Volume volume(module::BlobModule::durableVolumeTable());
    return volume;
}

const Volume& volatileVolume() {
    static const Volume volume(module::BlobModule::volatileVolumeTable());
    return volume;
}

// Whether the blob is kept in one value.
bool valueIn(Connection& connection, const Volume& volume, const std::string& layer, const std::string& handle) {
    bool found = false;
    connection.query(volume.exists, {layer, handle},
                     [&](SQLite::Statement& row) { found = row.getColumn(0).getInt() != 0; });
    return found;
}

const std::string insertPiece = "INSERT INTO \"BLOB_PIECE\" (\"RUN\", \"PIECE\", \"DATA\") VALUES (?, ?, ?)";
const std::string locatePiece = "SELECT rowid FROM \"BLOB_PIECE\" WHERE \"RUN\" = ? AND \"PIECE\" = ?";
const std::string removePieces = "DELETE FROM \"BLOB_PIECE\" WHERE \"RUN\" = ?";

std::vector<PieceRun> runsIn(Connection& connection, const Volume& volume, const std::string& layer,
                             const std::string& handle) {
    std::vector<PieceRun> runs;
    connection.query(volume.runsOf, {layer, handle}, [&](SQLite::Statement& row) {
        runs.push_back(PieceRun{row.getColumn(0).getString(), static_cast<std::uint64_t>(row.getColumn(1).getInt64())});
    });
    return runs;
}

bool piecedIn(Connection& connection, const Volume& volume, const std::string& layer, const std::string& handle) {
    bool found = false;
    connection.query(volume.pieced, {layer, handle}, [&](SQLite::Statement&) { found = true; });
    return found;
}

bool storedIn(Connection& connection, const Volume& volume, const std::string& layer, const std::string& handle) {
    return valueIn(connection, volume, layer, handle) || piecedIn(connection, volume, layer, handle);
}

// Deletes the runs of the blob with their pieces; true when it had any.
bool removeRunsOf(Connection& connection, const Volume& volume, const std::string& layer, const std::string& handle) {
    for (const auto& run : runsIn(connection, volume, layer, handle)) connection.execute(removePieces, {run.id});
    return connection.execute(volume.removeRuns, {layer, handle}) != 0;
}

// Deletes the blob wherever it is kept; true when there was one.
bool removeFrom(Connection& connection, const Volume& volume, const std::string& layer, const std::string& handle) {
    const bool removed = connection.execute(volume.remove, {layer, handle}) != 0;
    return removeRunsOf(connection, volume, layer, handle) || removed;
}

// Names the runs, in this order, as the blob's. A run whose loose pieces a start-time collection of another process
// took is refused, never named.
void nameRuns(Connection& connection, const Volume& volume, const std::string& layer, const std::string& handle,
              const std::vector<PieceRun>& runs) {
    for (const auto& run : runs) {
        std::uint64_t stored = 0;
        connection.query(
            "SELECT COALESCE(SUM(length(\"DATA\")), 0) FROM \"BLOB_PIECE\" WHERE \"RUN\" = ?", {run.id},
            [&](SQLite::Statement& row) { stored = static_cast<std::uint64_t>(row.getColumn(0).getInt64()); });
        if (stored != run.size) throw std::runtime_error("The pieces of the blob " + handle + " are not all stored");
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        connection.execute(volume.insertRun, {layer, handle, static_cast<std::int64_t>(i), runs[i].id,
                                              static_cast<std::int64_t>(runs[i].size)});
    }
}

std::uint64_t total(const std::vector<PieceRun>& runs) {
    std::uint64_t size = 0;
    for (const auto& run : runs) size += run.size;
    return size;
}

// Where a blob is kept: its one value's row and length, or its runs. A blob in one value of at most a piece is read
// with its layout, in the same snapshot.
struct Layout {
    std::uint64_t size = 0;
    std::int64_t rowid = 0;      // of a blob in one value
    std::vector<PieceRun> runs;  // empty for a blob in one value
    std::optional<Bytes> bytes;  // the whole blob, when it was read with the layout
};

// The layout of a blob in one value, nothing when there is none.
std::optional<Layout> valueLayoutOf(Connection& connection, const Volume& volume, const std::string& layer,
                                    const std::string& handle, bool readSmall) {
    std::optional<Layout> layout;
    connection.query(readSmall ? volume.locateSmall : volume.locate, {layer, handle}, [&](SQLite::Statement& row) {
        layout = Layout{
            static_cast<std::uint64_t>(row.getColumn(1).getInt64()), row.getColumn(0).getInt64(), {}, std::nullopt};
        if (!readSmall || layout->size > PieceBytes) return;
        const SQLite::Column value = row.getColumn(2);
        if (value.isNull()) {
            layout->bytes = readBlob(connection, volume.table, "DATA", layout->rowid);
            return;
        }
        const auto* data = static_cast<const std::byte*>(value.getBlob());
        layout->bytes.emplace(data, data + value.getBytes());
    });
    return layout;
}

std::optional<Layout> layoutOf(Connection& connection, const Volume& volume, const std::string& layer,
                               const std::string& handle, bool readSmall = false) {
    if (auto layout = valueLayoutOf(connection, volume, layer, handle, readSmall)) return layout;
    // Not in one value: looked for again with its runs in one snapshot, since a write may have replaced one form by
    // the other between two reads.
    return common::db::transactionally<std::optional<Layout>>([&](Connection& c) -> std::optional<Layout> {
        if (auto layout = valueLayoutOf(c, volume, layer, handle, readSmall)) return layout;
        auto runs = runsIn(c, volume, layer, handle);
        if (runs.empty()) return std::nullopt;
        return Layout{total(runs), 0, std::move(runs), std::nullopt};
    })(connection);
}

// The chunks of one blob: a blob in one value in slices of PieceBytes, a pieced one piece by piece, each chunk in
// its own short action. A pieced blob's read holds its runs (HeldRead) from before its first chunk until it ends:
// their pieces stay though the blob is replaced or removed meanwhile. A blob in one value that is replaced or removed
// ends the source with a failure: a slice is read only from the row of the same id and length.
class BlobSource final : public base::runtime::Source {
public:
    BlobSource(std::shared_ptr<CatalogDatabase> database, const Volume& volume, std::string layer, std::string handle,
               Layout layout, std::unique_ptr<HeldRead> read)
        : database_(std::move(database)),
          volume_(volume),
          layer_(std::move(layer)),
          handle_(std::move(handle)),
          layout_(std::move(layout)),
          read_(std::move(read)) {}

    ~BlobSource() override { endRead(); }

    // Reads the first piece of a pieced blob, and checks that the pieces of its other runs are there: false when a
    // write deleted a run since the layout was read. On `on` when given and in no transaction (a snapshot begun
    // after the runs were held), else in an action of the read.
    bool readFirst(Connection* on) {
        const Action<Bytes> first = [&](Connection& connection) {
            for (std::size_t i = 1; i < layout_.runs.size(); ++i) {
                if (layout_.runs[i].size == 0) continue;
                bool found = false;
                connection.query(locatePiece, {layout_.runs[i].id, std::int64_t{0}},
                                 [&](SQLite::Statement&) { found = true; });
                if (!found) return Bytes{};
            }
            return pieceOn(connection);
        };
        first_ = on != nullptr && on->autocommit() ? first(*on) : read(first);
        return !first_.empty();
    }

    std::optional<base::runtime::Chunk> next() override {
        if (sent_ >= layout_.size) {
            endRead();
            return std::nullopt;
        }
        auto chunk = layout_.bytes          ? std::move(*layout_.bytes)
                     : !first_.empty()      ? std::move(first_)
                     : layout_.runs.empty() ? slice()
                                            : read([&](Connection& connection) { return pieceOn(connection); });
        layout_.bytes.reset();
        first_.clear();
        if (chunk.empty() || chunk.size() > layout_.size - sent_) {
            read_.reset();
            throw std::runtime_error("The blob " + handle_ + " changed while it was read");
        }
        sent_ += chunk.size();
        // The last chunk is out of the file: the read ends (and what was retired for it goes aside) as it is sent.
        if (sent_ >= layout_.size) endRead();
        return chunk;
    }

private:
    // Each chunk but one read with the layout is read as part of the held read.
    Bytes read(const Action<Bytes>& action) {
        if (!read_) throw std::runtime_error("The read of the blob " + handle_ + " was ended by an earlier failure");
        return read_->run(action);
    }

    void endRead() noexcept { read_.reset(); }

    Bytes slice() {
        const auto size = static_cast<std::int64_t>(std::min<std::uint64_t>(PieceBytes, layout_.size - sent_));
        return read([&](Connection& connection) {
            Bytes data;
            connection.query(volume_.locate, {layer_, handle_}, [&](SQLite::Statement& row) {
                const auto rowid = row.getColumn(0).getInt64();
                if (rowid != layout_.rowid || static_cast<std::uint64_t>(row.getColumn(1).getInt64()) != layout_.size)
                    return;
                data = readBlob(connection, volume_.table, "DATA", rowid, static_cast<std::int64_t>(sent_), size);
            });
            return data;
        });
    }

    // The next piece, read on the connection of an action of the read (in no transaction).
    Bytes pieceOn(Connection& connection) {
        for (;;) {
            if (run_ >= layout_.runs.size()) return {};
            const auto& run = layout_.runs[run_];
            if (inRun_ < run.size) break;
            ++run_;
            inRun_ = 0;
            piece_ = 0;
        }
        const auto& run = layout_.runs[run_];
        Bytes data;
        connection.query(locatePiece, {run.id, piece_}, [&](SQLite::Statement& row) {
            data = readBlob(connection, "BLOB_PIECE", "DATA", row.getColumn(0).getInt64());
        });
        if (data.empty() || data.size() > run.size - inRun_) return {};
        inRun_ += data.size();
        ++piece_;
        // The last piece is out of the file: the read lets go of its runs in this action.
        if (sent_ + data.size() >= layout_.size && read_) read_->release(connection);
        return data;
    }

    std::shared_ptr<CatalogDatabase> database_;
    const Volume& volume_;
    std::string layer_;
    std::string handle_;
    Layout layout_;
    Bytes first_;
    std::uint64_t sent_ = 0;
    std::size_t run_ = 0;
    std::uint64_t inRun_ = 0;
    std::int64_t piece_ = 0;
    std::unique_ptr<HeldRead> read_;
};

using Opened = std::optional<std::pair<std::uint64_t, base::runtime::SourcePtr>>;

// The reader gets the blob stored when its layout was read (by `readLayout`, in a fresh snapshot each time). Runs
// gone since then, or held by a write that deletes them, belong to a blob replaced or removed meanwhile: its layout
// is read again (OpenLooks).
template <class ReadLayout>
Opened openWith(CatalogDatabase& database, const Volume& volume, const std::string& layer, const std::string& handle,
                ReadLayout&& readLayout, Connection* on = nullptr) {
    for (OpenLooks looks(database, handle);;) {
        auto layout = readLayout();
        if (!layout) return std::nullopt;
        const auto size = layout->size;
        if (layout->bytes || layout->runs.empty()) {
            // Read whole with its layout, or in slices of its one value (which a replacement cuts off).
            auto read = layout->bytes ? nullptr : HeldRead::of(database, {});
            return std::make_pair(size, std::make_unique<BlobSource>(database.shared_from_this(), volume, layer, handle,
                                                                     std::move(*layout), std::move(read)));
        }
        HeldRows rows;
        std::vector<std::string> named;
        for (const auto& run : layout->runs) {
            named.push_back(run.id);
            if (run.size > 0) rows.runs.push_back(run.id);
        }
        auto read = HeldRead::of(database, std::move(rows));
        if (!read) {
            looks.held();
            continue;
        }
        auto source = std::make_unique<BlobSource>(database.shared_from_this(), volume, layer, handle,
                                                   std::move(*layout), std::move(read));
        if (source->readFirst(on)) return std::make_pair(size, std::move(source));
        looks.gone(named);
    }
}

Opened openIn(CatalogDatabase& database, Connection& connection, const Volume& volume, const std::string& layer,
              const std::string& handle) {
    return openWith(
        database, volume, layer, handle, [&] { return layoutOf(connection, volume, layer, handle, true); },
        &connection);
}

// `openIn` with each layout read in an action of its own.
Opened openAlone(CatalogDatabase& database, const Volume& volume, const std::string& layer, const std::string& handle) {
    return openWith(database, volume, layer, handle, [&] {
        return database.run<std::optional<Layout>>(
            [&](Connection& c) { return layoutOf(c, volume, layer, handle, true); });
    });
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

// The whole blob, wherever it is kept.
std::optional<Bytes> readWhole(CatalogDatabase& database, const Volume& volume, const std::string& layer,
                               const std::string& handle) {
    auto data = database.run<std::optional<Bytes>>([&](Connection& c) { return read(c, volume, layer, handle); });
    if (data) return data;
    auto opened = openAlone(database, volume, layer, handle);
    if (!opened) return std::nullopt;
    return base::runtime::readAll(*opened->second);
}

Bytes orNoneGet(std::optional<Bytes> data) {
    if (!data) throw common::NoSuchElementException("None.get");
    return std::move(*data);
}

// Replaces the volatile blob with one value: bound as zeros of its length, which then take the bytes in place. The
// replacing insert gives the row a new id, which a slice of the replaced value being read does not find.
void replaceVolatile(Connection& connection, const std::string& layer, const std::string& handle, const Bytes& bytes) {
    removeRunsOf(connection, volatileVolume(), layer, handle);
    insertBlob(connection, volatileVolume().replace, {layer, handle}, volatileVolume().table, "DATA", bytes);
}

// Replaces the volatile blob with a run of pieces stored already.
void replaceVolatile(Connection& connection, const std::string& layer, const std::string& handle, const PieceRun& run) {
    removeFrom(connection, volatileVolume(), layer, handle);
    nameRuns(connection, volatileVolume(), layer, handle, {run});
}

}  // namespace

bool BlobApi::exists(const std::string& layer, const std::string& handle) {
    return database_.run<bool>([&](Connection& c) { return storedIn(c, durable(), layer, handle); });
}

bool BlobApi::existsOn(Connection& connection, const std::string& layer, const std::string& handle) {
    return storedIn(connection, durable(), layer, handle);
}

std::optional<Bytes> BlobApi::getOption(const std::string& layer, const std::string& handle) {
    return readWhole(database_, durable(), layer, handle);
}

std::optional<std::uint64_t> BlobApi::sizeOf(const std::string& layer, const std::string& handle) {
    const auto layout =
        database_.run<std::optional<Layout>>([&](Connection& c) { return layoutOf(c, durable(), layer, handle); });
    if (!layout) return std::nullopt;
    return layout->size;
}

std::optional<std::pair<std::uint64_t, base::runtime::SourcePtr>> BlobApi::open(const std::string& layer,
                                                                                const std::string& handle) {
    return openAlone(database_, durable(), layer, handle);
}

std::optional<std::pair<std::uint64_t, base::runtime::SourcePtr>> BlobApi::openOn(Connection& connection,
                                                                                  const std::string& layer,
                                                                                  const std::string& handle) {
    return openIn(database_, connection, durable(), layer, handle);
}

bool BlobApi::putRuns(const std::string& layer, const std::string& handle, const std::vector<PieceRun>& runs) {
    if (runs.empty()) return put(layer, handle, Bytes{});
    auto store = common::db::transactionally<bool>([&](Connection& connection) {
        if (storedIn(connection, durable(), layer, handle)) return false;
        nameRuns(connection, durable(), layer, handle, runs);
        return true;
    });
    return database_.write(config::ConfigApi::intoLayer(layer, std::move(store)));
}

void BlobApi::discardRun(const std::string& run) {
    database_.write<void>([&](Connection& c) { c.execute(removePieces, {run}); });
}

bool BlobApi::discardRunOrLeave(const std::string& run) noexcept {
    try {
        discardRun(run);
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<std::string> BlobApi::firstMissing(const std::string& layer, const std::vector<std::string>& handles) {
    return database_.run<std::optional<std::string>>([&](Connection& connection) -> std::optional<std::string> {
        for (const auto& handle : handles) {
            if (!storedIn(connection, durable(), layer, handle)) return handle;
        }
        return std::nullopt;
    });
}

Action<bool> BlobApi::removeAction(const std::string& layer, const std::string& handle) {
    return [layer, handle](Connection& connection) { return removeFrom(connection, durable(), layer, handle); };
}

PieceWriter::PieceWriter(CatalogDatabase& database) : database_(database) {}

const std::string& PieceWriter::run() {
    if (run_.empty()) run_ = RunWriters::newRun(database_);
    return run_;
}

PieceWriter::~PieceWriter() {
    if (!finished_) discard();
}

void PieceWriter::write(const std::byte* data, std::size_t size) {
    constexpr std::size_t capacity = PieceBytes * PiecesPerCommit;
    // Past a small blob's size, the buffer takes its whole capacity at once rather than growing to it in steps on
    // every writer: blocks freed on a request's thread stay with that thread's allocator arena for a while.
    constexpr std::size_t small = std::size_t{64} << 10;
    while (size > 0) {
        // Stored only once more bytes follow: a blob of exactly one piece stays in `buffered`.
        if (buffer_.size() == capacity) flush(false);
        const std::size_t take = std::min(size, capacity - buffer_.size());
        if (buffer_.size() + take > small && buffer_.capacity() < capacity) buffer_.reserve(capacity);
        buffer_.insert(buffer_.end(), data, data + take);
        data += take;
        size -= take;
        size_ += take;
    }
}

void PieceWriter::flush(bool synced) {
    if (buffer_.empty()) return;
    std::optional<common::db::UnsyncedWrites> unsynced;
    if (!synced) unsynced.emplace();
    const common::db::LargeWrites large;
    const std::string& id = run();
    database_.write(common::db::transactionally<void>([&](Connection& connection) {
        std::int64_t piece = pieces_;
        for (std::size_t at = 0; at < buffer_.size(); at += PieceBytes, ++piece) {
            const std::size_t size = std::min(PieceBytes, buffer_.size() - at);
            // Bound in place: the buffer outlives the step.
            auto& statement = connection.prepare(insertPiece, {id, piece});
            statement.bindNoCopy(3, static_cast<const void*>(buffer_.data() + at), static_cast<int>(size));
            statement.exec();
            statement.reset();
        }
    }));
    pieces_ += static_cast<std::int64_t>((buffer_.size() + PieceBytes - 1) / PieceBytes);
    buffer_.clear();
}

PieceRun PieceWriter::finish() {
    // The last piece's commit syncs the log, and with it every piece before it: a finished run is durable.
    flush(true);
    finished_ = true;
    return PieceRun{run(), size_};
}

void PieceWriter::discard() noexcept {
    buffer_.clear();
    buffer_.shrink_to_fit();
    if (pieces_ != 0 && BlobApi(database_).discardRunOrLeave(run_)) pieces_ = 0;
}

Bytes BlobApi::get(const std::string& layer, const std::string& handle) {
    return orNoneGet(getOption(layer, handle));
}

Action<bool> BlobApi::putAction(const std::string& layer, const std::string& handle, const Bytes& bytes) const {
    return [layer, handle, &bytes](Connection& connection) {
        if (piecedIn(connection, durable(), layer, handle)) return false;
        try {
            // Bound in place: the bytes outlive the step.
            static const char none = 0;
            auto& statement = connection.prepare(durable().insert, {layer, handle});
            statement.bindNoCopy(3, bytes.empty() ? static_cast<const void*>(&none) : bytes.data(),
                                 static_cast<int>(bytes.size()));
            statement.exec();
            statement.reset();
            return true;
        } catch (const SQLite::Exception&) {
            if (valueIn(connection, durable(), layer, handle)) return false;
            throw;
        }
    };
}

bool BlobApi::put(const std::string& layer, const std::string& handle, const Bytes& bytes) {
    model::Validators::validateText(handle, "Data handle");
    const common::db::SingleStatementWrites singleStatement;
    return database_.write(
        config::ConfigApi::intoLayer(layer, common::db::transactionally<bool>(putAction(layer, handle, bytes))));
}

std::vector<bool> BlobApi::put(const std::vector<BlobTriple>& blobs) {
    for (const auto& blob : blobs) model::Validators::validateText(std::get<1>(blob), "Data handle");
    return database_.write(common::db::transactionally<std::vector<bool>>([&](Connection& connection) {
        std::vector<bool> stored;
        stored.reserve(blobs.size());
        for (const auto& [layer, handle, bytes] : blobs) stored.push_back(putAction(layer, handle, bytes)(connection));
        return stored;
    }));
}

bool BlobApi::remove(const std::string& layer, const std::string& handle) {
    return database_.write(common::db::transactionally<bool>(removeAction(layer, handle)));
}

std::int32_t BlobApi::removeBlobs(Connection& connection, const std::string& layer,
                                  const std::vector<std::string>& handles) {
    // Each blob goes with its pieces, wherever it is kept.
    std::int32_t deleted = 0;
    for (const auto& handle : handles) {
        if (removeAction(layer, handle)(connection)) ++deleted;
    }
    return deleted;
}

void BlobApi::removeBlobsIn(Connection& connection, const std::string& layer, const std::string& handleQuery,
                            const std::vector<common::db::Value>& params) {
    std::vector<common::db::Value> bound{layer};
    bound.insert(bound.end(), params.begin(), params.end());
    const std::string where = " WHERE \"LAYER\" = ? AND \"HANDLE\" IN (" + handleQuery + ")";
    connection.execute("DELETE FROM \"" + durable().table + "\"" + where, bound);
    connection.execute(
        "DELETE FROM \"BLOB_PIECE\" WHERE \"RUN\" IN (SELECT \"RUN\" FROM \"" + durable().runTable + "\"" + where + ")",
        bound);
    connection.execute("DELETE FROM \"" + durable().runTable + "\"" + where, bound);
}

bool VolatileBlobApi::exists(const std::string& layer, const std::string& handle) {
    return database_.run<bool>([&](Connection& c) { return storedIn(c, volatileVolume(), layer, handle); });
}

std::optional<Bytes> VolatileBlobApi::getOption(const std::string& layer, const std::string& handle) {
    return readWhole(database_, volatileVolume(), layer, handle);
}

Bytes VolatileBlobApi::get(const std::string& layer, const std::string& handle) {
    return orNoneGet(getOption(layer, handle));
}

std::optional<std::pair<std::uint64_t, base::runtime::SourcePtr>> VolatileBlobApi::open(const std::string& layer,
                                                                                        const std::string& handle) {
    return openAlone(database_, volatileVolume(), layer, handle);
}

namespace {

// Stores a volatile blob of the layer in a write of its own (see ConfigApi::intoLayer).
void writeVolatile(CatalogDatabase& database, const std::string& layer, Action<void> replace) {
    database.write(config::ConfigApi::intoLayer(layer, common::db::transactionally<void>(std::move(replace))));
}

}  // namespace

void VolatileBlobApi::put(const std::string& layer, const std::string& handle, const Bytes& bytes) {
    model::Validators::validateText(handle, "Data handle");
    if (bytes.size() > PieceBytes) {
        PieceWriter writer(database_);
        writer.write(bytes.data(), bytes.size());
        put(layer, handle, writer);
        return;
    }
    writeVolatile(database_, layer, [&](Connection& connection) { replaceVolatile(connection, layer, handle, bytes); });
}

void VolatileBlobApi::put(const std::string& layer, const std::string& handle, PieceWriter& writer) {
    model::Validators::validateText(handle, "Data handle");
    if (!writer.stored()) {
        writeVolatile(database_, layer,
                      [&](Connection& connection) { replaceVolatile(connection, layer, handle, writer.buffered()); });
        return;
    }
    const auto run = writer.finish();
    try {
        writeVolatile(database_, layer,
                      [&](Connection& connection) { replaceVolatile(connection, layer, handle, run); });
    } catch (...) {
        BlobApi(database_).discardRunOrLeave(run.id);
        throw;
    }
}

void VolatileBlobApi::put(const std::vector<BlobTriple>& blobs) {
    for (const auto& blob : blobs) model::Validators::validateText(std::get<1>(blob), "Data handle");
    // A blob beyond one piece is stored first as a run, which the one transaction below names.
    std::vector<std::optional<PieceRun>> runs(blobs.size());
    try {
        for (std::size_t i = 0; i < blobs.size(); ++i) {
            const auto& bytes = std::get<2>(blobs[i]);
            if (bytes.size() <= PieceBytes) continue;
            PieceWriter writer(database_);
            writer.write(bytes.data(), bytes.size());
            runs[i] = writer.finish();
        }
        database_.write(common::db::transactionally<void>([&](Connection& connection) {
            for (std::size_t i = 0; i < blobs.size(); ++i) {
                const auto& [layer, handle, bytes] = blobs[i];
                if (runs[i]) {
                    replaceVolatile(connection, layer, handle, *runs[i]);
                } else {
                    replaceVolatile(connection, layer, handle, bytes);
                }
            }
        }));
    } catch (...) {
        for (const auto& run : runs) {
            if (run) BlobApi(database_).discardRunOrLeave(run->id);
        }
        throw;
    }
}

bool VolatileBlobApi::remove(const std::string& layer, const std::string& handle) {
    return database_.write(common::db::transactionally<bool>(
        [&](Connection& connection) { return removeFrom(connection, volatileVolume(), layer, handle); }));
}

std::int32_t VolatileBlobApi::removeBlobs(Connection& connection, const std::string& layer,
                                          const std::string& handlesIn, const common::db::Value& handles) {
    const std::string where = " WHERE \"LAYER\" = ? AND \"HANDLE\"" + handlesIn;
    // A run's pieces go with its row (a trigger); a blob has one run at most.
    return connection.execute("DELETE FROM \"" + volatileVolume().table + "\"" + where, {layer, handles}) +
           connection.execute("DELETE FROM \"" + volatileVolume().runTable + "\"" + where, {layer, handles});
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
