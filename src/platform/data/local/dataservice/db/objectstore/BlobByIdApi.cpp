#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <boost/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/ReadSnapshot.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/BlobIo.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/RunWriters.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "platform/data/local/dataservice/db/objectstore/TokenSigner.h"
#include "platform/data/local/dataservice/db/utils/Utils.h"

namespace ostrel::platform::data::local::dataservice::db::objectstore {

using common::db::Action;
using common::db::Bytes;
using common::db::Connection;
using common::db::DatabaseHandle;

namespace {

constexpr const char* purpose = "blob-by-id-upload";
constexpr const char* what = "multipart upload token";

const std::string partTable = "DURABLE_VOLUME_PART";
const std::string parts = "FROM \"" + partTable + "\" WHERE \"LAYER\" = ? AND \"ID\" = ?";
// The rows of the parts, each with the length of its bytes (read from the row by incremental blob I/O).
const std::string selectParts = "SELECT rowid, length(\"PART_DATA\") " + parts;

std::string notFound(const std::string& layer, const std::string& id) {
    return "Blob [" + id + "] does not exist in layer [" + layer + "]";
}

bool complete(Connection& connection, const std::string& layer, const std::string& id) {
    bool exists = false;
    connection.query("SELECT EXISTS (SELECT 1 " + parts + " AND \"PART_NUMBER\" = 0)", {layer, id},
                     [&](SQLite::Statement& row) { exists = row.getColumn(0).getInt() != 0; });
    return exists;
}

std::int64_t sizeOf(Connection& connection, const std::string& layer, const std::string& id) {
    std::int64_t size = 0;
    connection.query("SELECT COALESCE(SUM(length(\"PART_DATA\")), 0) " + parts, {layer, id},
                     [&](SQLite::Statement& row) { size = row.getColumn(0).getInt64(); });
    return size;
}

// An upload may only add to a blob that is not complete yet: a complete blob's size is recorded by its object.
void refuseComplete(Connection& connection, const std::string& layer, const std::string& id) {
    if (complete(connection, layer, id)) throw common::server::BlobConflictException(sizeOf(connection, layer, id));
}

std::string optionText(const std::optional<std::int64_t>& value) {
    return value ? "Some(" + std::to_string(*value) + ")" : "None";
}

// The part rows of one blob, pulled one at a time inside one read transaction on a connection of its own.
class PartSource final : public base::runtime::Source {
public:
    explicit PartSource(std::shared_ptr<DatabaseHandle> db) : db_(std::move(db)) {}
    ~PartSource() override { release(nullptr); }
    PartSource(const PartSource&) = delete;
    PartSource& operator=(const PartSource&) = delete;

    void start(const std::function<std::string(Connection&)>& resolve, const std::string& layer,
               std::optional<std::int64_t> start, std::optional<std::int64_t> end) {
        // The first read below fixes the snapshot that every later read of this stream sees.
        snapshot_ = std::make_unique<common::db::ReadSnapshot>(db_);
        try {
            auto& connection = snapshot_->connection();
            const std::string id = resolve(connection);
            if (!complete(connection, layer, id)) throw common::NoSuchElementException(notFound(layer, id));
            std::int64_t first = 0;
            std::int64_t last = 0;
            if (start) {
                if (*start < 0 || (end && *end < *start - 1)) {
                    throw std::invalid_argument("requirement failed: Invalid range [(" + std::to_string(*start) + ", " +
                                                optionText(end) + ")] for blob [" + id + "]");
                }
                if (!locate(id, layer, *start, end, first, last)) {
                    throw std::invalid_argument("requirement failed: Invalid empty range [(" + std::to_string(*start) +
                                                ", " + optionText(end) + ")] for blob [" + id + "]");
                }
                if (end) remaining_ = *end - *start + 1;
                data_ =
                    &connection.prepare(selectParts + " AND \"PART_NUMBER\" BETWEEN ? AND ? ORDER BY \"PART_NUMBER\"",
                                          {layer, id, first, last});
            } else {
                data_ = &connection.prepare(selectParts + " ORDER BY \"PART_NUMBER\"", {layer, id});
            }
        } catch (...) {
            release(std::current_exception());
            throw;
        }
    }

    std::optional<base::runtime::Chunk> next() override {
        try {
            while (data_ != nullptr) {
                // Only the bytes of the range are read, straight into the chunk, at most a piece at a time: a large
                // part is never held whole.
                if (rowLeft_ > 0) {
                    const auto take = std::min<std::int64_t>(rowLeft_, static_cast<std::int64_t>(blob::PieceBytes));
                    auto chunk = readBlob(snapshot_->connection(), partTable, "PART_DATA", rowid_, rowOffset_, take);
                    rowOffset_ += take;
                    rowLeft_ -= take;
                    return chunk;
                }
                if (remaining_ && *remaining_ <= 0) break;
                if (!data_->executeStep()) break;
                rowid_ = data_->getColumn(0).getInt64();
                const std::int64_t size = data_->getColumn(1).getInt64();
                rowOffset_ = std::min(skip_, size);
                skip_ -= rowOffset_;
                rowLeft_ = size - rowOffset_;
                if (remaining_) {
                    rowLeft_ = std::min(rowLeft_, *remaining_);
                    *remaining_ -= rowLeft_;
                }
            }
        } catch (...) {
            release(std::current_exception());
            throw;
        }
        release(nullptr);
        return std::nullopt;
    }

private:
    // Finds the parts that hold bytes of the range from their lengths alone; false when none does.
    bool locate(const std::string& id, const std::string& layer, std::int64_t start, std::optional<std::int64_t> end,
                std::int64_t& first, std::int64_t& last) {
        auto& rows = snapshot_->connection().prepare(
            "SELECT \"PART_NUMBER\", length(\"PART_DATA\") " + parts + " ORDER BY \"PART_NUMBER\"", {layer, id});
        bool found = false;
        std::int64_t offset = 0;
        while (rows.executeStep()) {
            const std::int64_t length = rows.getColumn(1).getInt64();
            if (length == 0) continue;
            const std::int64_t partStart = offset;
            offset += length;
            if (!found && offset < start) continue;
            if (end && *end < partStart) break;
            if (!found) {
                first = rows.getColumn(0).getInt64();
                skip_ = start - partStart;
                found = true;
            }
            last = rows.getColumn(0).getInt64();
        }
        rows.reset();
        return found;
    }

    void release(const std::exception_ptr& failure) {
        data_ = nullptr;
        if (snapshot_) snapshot_->release(failure);
    }

    std::shared_ptr<DatabaseHandle> db_;
    std::unique_ptr<common::db::ReadSnapshot> snapshot_;
    SQLite::Statement* data_ = nullptr;
    std::int64_t skip_ = 0;
    std::optional<std::int64_t> remaining_;
    // The part row being read: its id, where the next chunk starts and how many of its bytes are still to come.
    std::int64_t rowid_ = 0;
    std::int64_t rowOffset_ = 0;
    std::int64_t rowLeft_ = 0;
};

}  // namespace

BlobByIdApi::MultiPartUploadImpl BlobByIdApi::MultiPartUpload::create(const std::string& layer, const std::string& id) {
    // Tokens are JSON text: what they carry must be UTF-8.
    model::Validators::validateText(layer, "Upload names");
    model::Validators::validateText(id, "Upload names");
    return {layer, id, TokenSigner::sign(purpose, {layer, id})};
}

std::string BlobByIdApi::MultiPartUpload::toToken(const MultiPartUploadImpl& upload) {
    return utils::Utils::Tokenizer::toToken(
        boost::json::value{{"layer", upload.layer}, {"id", upload.id}, {"signature", upload.signature}});
}

BlobByIdApi::MultiPartUploadImpl BlobByIdApi::MultiPartUpload::apply(const std::string& token) {
    const auto json = TokenSigner::decode(token, what);
    MultiPartUploadImpl upload{TokenSigner::text(json, "layer", what), TokenSigner::text(json, "id", what),
                               TokenSigner::text(json, "signature", what)};
    verify(upload);
    return upload;
}

void BlobByIdApi::MultiPartUpload::verify(const MultiPartUploadImpl& upload) {
    if (!TokenSigner::verify(purpose, {upload.layer, upload.id}, upload.signature)) TokenSigner::invalid(what);
}

Action<void> BlobByIdApi::checkExists(const std::string& layer, const std::string& id) const {
    return [layer, id](Connection& connection) {
        if (!complete(connection, layer, id)) throw common::NoSuchElementException(notFound(layer, id));
    };
}

Action<void> BlobByIdApi::putAction(const std::string& layer, const std::string& id, ValueBytes content) const {
    return common::db::transactionally<void>([layer, id, content](Connection& connection) {
        connection.execute("DELETE " + parts, {layer, id});
        insertBlob(connection,
                   "INSERT INTO \"DURABLE_VOLUME_PART\" (\"LAYER\", \"ID\", \"PART_NUMBER\", \"PART_DATA\") "
                   "VALUES (?, ?, 0, zeroblob(?))",
                   {layer, id}, partTable, "PART_DATA", content);
    });
}

Action<void> BlobByIdApi::deleteAction(const std::string& layer, const std::string& id) const {
    return common::db::transactionally<void>([layer, id](Connection& connection) {
        connection.execute("DELETE " + parts, {layer, id});
    });
}

void BlobByIdApi::remove(const std::string& layer, const std::string& id) {
    database_.write(deleteAction(layer, id));
}

Action<std::int64_t> BlobByIdApi::totalSize(const std::string& layer, const std::string& id) const {
    return [check = checkExists(layer, id), layer, id](Connection& connection) {
        check(connection);
        return sizeOf(connection, layer, id);
    };
}

base::runtime::SourcePtr BlobByIdApi::open(std::function<std::string(Connection&)> resolve, const std::string& layer,
                                           std::optional<std::int64_t> start, std::optional<std::int64_t> end) {
    auto source =
        std::make_unique<PartSource>(std::shared_ptr<DatabaseHandle>(database_.shared_from_this(), &database_.db()));
    source->start(resolve, layer, start, end);
    return source;
}

base::runtime::SourcePtr BlobByIdApi::get(const std::string& layer, const std::string& id) {
    return open([id](Connection&) { return id; }, layer, std::nullopt, std::nullopt);
}

base::runtime::SourcePtr BlobByIdApi::get(const std::string& layer, const std::string& id, std::int64_t start,
                                          std::optional<std::int64_t> end) {
    return open([id](Connection&) { return id; }, layer, start, end);
}

void BlobByIdApi::uploadPart(const MultiPartUploadImpl& upload, std::int32_t partNumber, const ValueBytes& content) {
    if (partNumber < 1 || partNumber > 10000) {
        throw std::invalid_argument("requirement failed: Invalid part number [" + std::to_string(partNumber) + "]");
    }
    MultiPartUpload::verify(upload);
    // Taken before the write: the writer's lock is held from before its first part.
    const auto writer = blob::RunWriters::writerFor(database_);
    database_.write(common::db::transactionally<void>([&](Connection& connection) {
        refuseComplete(connection, upload.layer, upload.id);
        // The upload is open with this process as its writer: a start of another process collects its parts once
        // this one has ended without completing it.
        connection.execute(
            "INSERT INTO \"DURABLE_VOLUME_OPEN_UPLOAD\" (\"LAYER\", \"ID\", \"WRITER\") VALUES (?, ?, ?) ON CONFLICT "
            "(\"LAYER\", \"ID\") DO UPDATE SET \"WRITER\" = excluded.\"WRITER\"",
            {upload.layer, upload.id, common::db::toValue(writer)});
        insertBlob(connection,
                   "INSERT OR REPLACE INTO \"DURABLE_VOLUME_PART\" (\"LAYER\", \"ID\", \"PART_NUMBER\", "
                   "\"PART_DATA\") VALUES (?, ?, ?, zeroblob(?))",
                   {upload.layer, upload.id, std::int64_t{partNumber}}, partTable, "PART_DATA", content);
    }));
}

Action<void> BlobByIdApi::completeMultiPartUploadAction(const MultiPartUploadImpl& upload,
                                                        const std::optional<std::set<std::int32_t>>& keep) const {
    MultiPartUpload::verify(upload);
    return common::db::transactionally<void>([layer = upload.layer, id = upload.id, keep](Connection& connection) {
        refuseComplete(connection, layer, id);
        if (keep) {
            std::vector<std::int64_t> stored;
            connection.query("SELECT \"PART_NUMBER\" " + parts, {layer, id},
                             [&](SQLite::Statement& row) { stored.push_back(row.getColumn(0).getInt64()); });
            for (auto number : stored) {
                if (keep->count(static_cast<std::int32_t>(number)) == 0) {
                    connection.execute("DELETE " + parts + " AND \"PART_NUMBER\" = ?", {layer, id, number});
                }
            }
        }
        connection.execute(
            "INSERT INTO \"DURABLE_VOLUME_PART\" (\"LAYER\", \"ID\", \"PART_NUMBER\", \"PART_DATA\") "
            "VALUES (?, ?, 0, ?)",
            {layer, id, Bytes{}});
    });
}

void BlobByIdApi::cancelMultiPartUpload(const MultiPartUploadImpl& upload) {
    MultiPartUpload::verify(upload);
    database_.write(common::db::transactionally<void>([&](Connection& connection) {
        refuseComplete(connection, upload.layer, upload.id);
        connection.execute("DELETE " + parts, {upload.layer, upload.id});
    }));
}

}  // namespace ostrel::platform::data::local::dataservice::db::objectstore
