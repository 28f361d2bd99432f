#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <boost/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/BlobIo.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/blob/HeldRead.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/RunWriters.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "platform/data/local/dataservice/db/objectstore/TokenSigner.h"
#include "platform/data/local/dataservice/db/utils/Utils.h"

namespace ostrel::platform::data::local::dataservice::db::objectstore {

using common::db::Action;
using common::db::Bytes;
using common::db::Connection;

namespace {

constexpr const char* purpose = "blob-by-id-upload";
constexpr const char* what = "multipart upload token";

const std::string partTable = "DURABLE_VOLUME_PART";
const std::string retiredPartTable = "DURABLE_VOLUME_PART_RETIRED";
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

// The byte count of a complete blob's parts, in one query that reads none of their data; nothing when the blob is
// not complete.
std::optional<std::int64_t> completeSize(Connection& connection, const std::string& layer, const std::string& id) {
    std::optional<std::int64_t> size;
    connection.query("SELECT COALESCE(SUM(length(\"PART_DATA\")), 0), MAX(\"PART_NUMBER\" = 0) " + parts, {layer, id},
                     [&](SQLite::Statement& row) {
                         if (row.getColumn(1).getInt() != 0) size = row.getColumn(0).getInt64();
                     });
    return size;
}

// An upload may only add to a blob that is not complete yet: a complete blob's size is recorded by its object.
void refuseComplete(Connection& connection, const std::string& layer, const std::string& id) {
    if (complete(connection, layer, id)) {
        throw common::server::BlobConflictException(completeSize(connection, layer, id).value_or(0));
    }
}

std::string optionText(const std::optional<std::int64_t>& value) {
    return value ? "Some(" + std::to_string(*value) + ")" : "None";
}

// The bytes of one part that a read takes: from `offset`, `length` of them.
struct PartSlice {
    std::int64_t part = 0;
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

// What a read of a complete blob takes from its parts, in order: all of them, or the range from `start` to `end`
// (inclusive) found from their lengths alone. Fails for an invalid range or one that holds no part's bytes; nothing
// when the lengths add up to another count than `size`, where given (the file lost some of the bytes).
std::optional<std::vector<PartSlice>> slicesOf(Connection& connection, const std::string& layer, const std::string& id,
                                               std::optional<std::int64_t> start, std::optional<std::int64_t> end,
                                               std::optional<std::int64_t> size) {
    if (start && (*start < 0 || (end && *end < *start - 1))) {
        throw std::invalid_argument("requirement failed: Invalid range [(" + std::to_string(*start) + ", " +
                                    optionText(end) + ")] for blob [" + id + "]");
    }
    std::vector<PartSlice> slices;
    bool found = !start;
    std::int64_t offset = 0;
    std::int64_t skip = 0;
    std::optional<std::int64_t> remaining;
    if (start && end) remaining = *end - *start + 1;
    connection.query("SELECT \"PART_NUMBER\", length(\"PART_DATA\") " + parts + " ORDER BY \"PART_NUMBER\"",
                     {layer, id}, [&](SQLite::Statement& row) {
                         const std::int64_t length = row.getColumn(1).getInt64();
                         if (length == 0) return;
                         const std::int64_t partStart = offset;
                         offset += length;
                         if (start && !found) {
                             if (offset < *start) return;
                             found = true;
                             skip = *start - partStart;
                         }
                         if (start && end && *end < partStart) return;
                         if (remaining && *remaining <= 0) return;
                         PartSlice slice{row.getColumn(0).getInt64(), std::min(skip, length), 0};
                         skip -= slice.offset;
                         slice.length = length - slice.offset;
                         if (remaining) {
                             slice.length = std::min(slice.length, *remaining);
                             *remaining -= slice.length;
                         }
                         slices.push_back(slice);
                     });
    if (size && offset != *size) return std::nullopt;
    if (!found) {
        throw std::invalid_argument("requirement failed: Invalid empty range [(" + std::to_string(*start) + ", " +
                                    optionText(end) + ")] for blob [" + id + "]");
    }
    return slices;
}

// At most `length` bytes of a part from `offset`, read straight into the chunk; empty when the part is not as
// it was (its blob went meanwhile). A part that an earlier build copied aside for its reader is read from there.
Bytes readPart(Connection& connection, const std::string& layer, const std::string& id, std::int64_t part,
               std::int64_t offset, std::int64_t length) {
    Bytes bytes;
    bool found = false;
    for (const auto* table : {&partTable, &retiredPartTable}) {
        connection.query("SELECT rowid, length(\"PART_DATA\") FROM \"" + *table +
                             "\" WHERE \"LAYER\" = ? AND \"ID\" = ? AND \"PART_NUMBER\" = ?",
                         {layer, id, part}, [&](SQLite::Statement& row) {
                             found = true;
                             if (row.getColumn(1).getInt64() < offset + length) return;
                             bytes =
                                 readBlob(connection, *table, "PART_DATA", row.getColumn(0).getInt64(), offset, length);
                         });
        if (found) break;
    }
    return bytes;
}

// The looks of a read at a blob that it takes in a fresh snapshot each time (blob::OpenLooks), with the hold taken
// for a look again at a blob whose parts did not add up to its size: one that still does not while held is refused.
class UnevenLooks {
public:
    UnevenLooks(CatalogDatabase& database, std::string layer) : database_(database), layer_(std::move(layer)) {}

    blob::OpenLooks& of(const BlobByIdApi::Target& target) {
        if (!looks_) looks_.emplace(database_, target.id, target.asked);
        return *looks_;
    }

    // The parts of `target` did not add up to its size: holds it for the next look, or refuses it when they did not
    // while it was held already.
    void uneven(const BlobByIdApi::Target& target) {
        auto& looks = of(target);
        forgetOthers(target);
        if (checking_) looks.lost();
        checking_ = blob::HeldRead::of(database_, {{}, {{layer_, target.id}}});
        if (!checking_) {
            looks.held();
            return;
        }
        checked_ = target.id;
    }

    // A hold of `target`, whose parts add up, for a read of them: the one of the look again if it holds this blob;
    // nullptr (after the pause) while a write holds it to delete it.
    std::unique_ptr<blob::HeldRead> held(const BlobByIdApi::Target& target) {
        auto& looks = of(target);
        forgetOthers(target);
        auto hold = checking_ ? std::move(checking_) : blob::HeldRead::of(database_, {{}, {{layer_, target.id}}});
        if (!hold) looks.held();
        return hold;
    }

private:
    // The hold of a look again goes when the look finds another blob (the object was replaced meanwhile).
    void forgetOthers(const BlobByIdApi::Target& target) {
        if (checking_ && checked_ != target.id) checking_.reset();
    }

    CatalogDatabase& database_;
    std::string layer_;
    std::optional<blob::OpenLooks> looks_;
    std::unique_ptr<blob::HeldRead> checking_;
    std::string checked_;
};

// The parts of one blob, a slice of at most a piece at a time, each read in its own short action: a large part is
// never held whole. A read of at most a piece is read whole when it is opened, in one read transaction; a longer one
// holds its blob (blob::HeldRead), so that the parts stay though the blob is replaced or removed while they are
// read. A blob whose parts hold another count of bytes than its object records is looked at again while held (no
// collection of it is midway then), and refused when they still do: the file lost some of them.
class PartSource final : public base::runtime::Source {
public:
    static base::runtime::SourcePtr open(CatalogDatabase& database,
                                         const std::function<BlobByIdApi::Target(Connection&)>& resolve,
                                         const std::string& layer, std::optional<std::int64_t> start,
                                         std::optional<std::int64_t> end) {
        UnevenLooks looks(database, layer);
        for (;;) {
            std::unique_ptr<PartSource> source(new PartSource(layer));
            BlobByIdApi::Target target;
            std::int64_t total = 0;
            bool uneven = false;
            database.run<void>(common::db::transactionally<void>([&](Connection& connection) {
                target = resolve(connection);
                source->id_ = target.id;
                if (!complete(connection, layer, source->id_)) {
                    throw common::NoSuchElementException(notFound(layer, source->id_));
                }
                auto slices = slicesOf(connection, layer, source->id_, start, end, target.size);
                if (!slices) {
                    uneven = true;
                    return;
                }
                source->slices_ = std::move(*slices);
                for (const auto& slice : source->slices_) total += slice.length;
                if (total > static_cast<std::int64_t>(blob::PieceBytes)) return;
                for (const auto& slice : source->slices_) {
                    if (slice.length == 0) continue;
                    source->read_.push_back(
                        readPart(connection, layer, source->id_, slice.part, slice.offset, slice.length));
                }
                source->slices_.clear();
            }));
            if (!uneven && total <= static_cast<std::int64_t>(blob::PieceBytes)) {
                return std::make_unique<base::runtime::MemorySource>(std::move(source->read_));
            }
            if (uneven) {
                looks.uneven(target);
                continue;
            }
            source->held_ = looks.held(target);
            if (!source->held_) continue;
            // The first slice, read now: the blob is still there (no write deleted it before the hold).
            if (auto first = source->nextSlice()) {
                source->first_ = std::move(*first);
                return source;
            }
            looks.of(target).gone({source->id_});
        }
    }

    ~PartSource() override { endRead(); }

    std::optional<base::runtime::Chunk> next() override {
        if (!first_.empty()) return std::exchange(first_, {});
        auto chunk = nextSlice();
        if (!chunk) {
            endRead();
            throw std::runtime_error("The blob " + id_ + " changed while it was read");
        }
        if (chunk->empty()) endRead();
        if (chunk->empty()) return std::nullopt;
        return chunk;
    }

private:
    explicit PartSource(std::string layer) : layer_(std::move(layer)) {}

    void endRead() noexcept { held_.reset(); }

    // The next slice: empty at the end, nothing when the blob is not as it was.
    std::optional<Bytes> nextSlice() {
        while (at_ < slices_.size() && slices_[at_].length == 0) ++at_;
        if (at_ >= slices_.size()) return Bytes{};
        if (!held_) throw std::runtime_error("The read of the blob " + id_ + " was ended by an earlier failure");
        auto& slice = slices_[at_];
        const auto take = std::min<std::int64_t>(slice.length, static_cast<std::int64_t>(blob::PieceBytes));
        const bool last = at_ + 1 == slices_.size() && take == slice.length;
        auto chunk = held_->run<Bytes>([&](Connection& connection) {
            auto bytes = readPart(connection, layer_, id_, slice.part, slice.offset, take);
            // The last slice is out of the file: the read lets go of its blob in this action.
            if (last && static_cast<std::int64_t>(bytes.size()) == take) held_->release(connection);
            return bytes;
        });
        if (static_cast<std::int64_t>(chunk.size()) != take) return std::nullopt;
        slice.offset += take;
        slice.length -= take;
        // The last slice is out of the file: the read ends (and what was retired for it is collected) as it is sent.
        if (last) endRead();
        return chunk;
    }

    std::string layer_;
    std::string id_;
    std::vector<PartSlice> slices_;
    std::size_t at_ = 0;
    std::vector<Bytes> read_;
    Bytes first_;
    std::unique_ptr<blob::HeldRead> held_;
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

Action<void> BlobByIdApi::retireAction(const std::string& layer, const std::string& id) const {
    return [&database = database_, layer, id](Connection& connection) {
        database.retired().retireParts(connection, layer, id);
    };
}

void BlobByIdApi::remove(const std::string& layer, const std::string& id) {
    database_.write(deleteAction(layer, id));
}

Action<std::int64_t> BlobByIdApi::totalSize(const std::string& layer, const std::string& id) const {
    return [layer, id](Connection& connection) {
        const auto size = completeSize(connection, layer, id);
        if (!size) throw common::NoSuchElementException(notFound(layer, id));
        return *size;
    };
}

base::runtime::SourcePtr BlobByIdApi::open(std::function<Target(Connection&)> resolve, const std::string& layer,
                                           std::optional<std::int64_t> start, std::optional<std::int64_t> end) {
    return PartSource::open(database_, resolve, layer, start, end);
}

BlobByIdApi::Target BlobByIdApi::resolveWhole(const std::function<Target(Connection&)>& resolve,
                                              const std::string& layer) {
    UnevenLooks looks(database_, layer);
    for (;;) {
        Target target;
        bool uneven = false;
        database_.run<void>(common::db::transactionally<void>([&](Connection& connection) {
            target = resolve(connection);
            const auto size = totalSize(layer, target.id)(connection);
            uneven = target.size && size != *target.size;
        }));
        if (!uneven) return target;
        looks.uneven(target);
    }
}

base::runtime::SourcePtr BlobByIdApi::get(const std::string& layer, const std::string& id) {
    return open([id](Connection&) { return Target{id, std::nullopt, {}}; }, layer, std::nullopt, std::nullopt);
}

base::runtime::SourcePtr BlobByIdApi::get(const std::string& layer, const std::string& id, std::int64_t start,
                                          std::optional<std::int64_t> end) {
    return open([id](Connection&) { return Target{id, std::nullopt, {}}; }, layer, start, end);
}

void BlobByIdApi::uploadPart(const MultiPartUploadImpl& upload, std::int32_t partNumber, const ValueBytes& content) {
    if (partNumber < 1 || partNumber > 10000) {
        throw std::invalid_argument("requirement failed: Invalid part number [" + std::to_string(partNumber) + "]");
    }
    MultiPartUpload::verify(upload);
    // Taken before the write: the writer's lock is held from before its first part.
    const auto writer = blob::RunWriters::writerFor(database_);
    auto store = common::db::transactionally<void>([&](Connection& connection) {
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
    });
    database_.write(config::ConfigApi::intoLayer(upload.layer, std::move(store)));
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
