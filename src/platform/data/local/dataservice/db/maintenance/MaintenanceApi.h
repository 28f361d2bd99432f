#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::maintenance {

// Whole-database maintenance, each operation one transaction.
class MaintenanceApi : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    // Empties every table except the schema version, the configuration, the durable blobs and the index
    // definitions.
    void softReset();
    // Deletes the durable blobs that nothing in their own layer refers to; the number deleted.
    std::int32_t garbageCollect();

    // Blobs of versioned layers that no committed partition and no partition of the open publication has named for
    // longer than `retention`.
    static constexpr std::chrono::milliseconds DefaultUnnamedBlobRetention{std::chrono::hours(24)};

    // Deletes, within the caller's transaction, the recorded blobs of versioned layers that nothing has named since
    // `nowMillis` - `retention` (milliseconds since 1970): no committed partition names them, nor a partition of the
    // open publication; the number deleted. Only the blobs of the record of unnamed blobs are looked at, each by its
    // key; a blob recorded later again is kept until its latest record is that old.
    static common::db::Action<std::int32_t> collectUnnamedBlobs(std::chrono::milliseconds retention,
                                                                std::int64_t nowMillis);
    // Records the blobs that the open publication's partitions name and nothing committed names as unnamed from
    // now, within the caller's transaction, before the publication is discarded: their time starts anew.
    static common::db::Action<void> recordDiscardedBlobs();
    // Removes from the record of unnamed blobs the blobs of `layer` that a committed partition names, within the
    // caller's transaction (a publication's commit): the record keeps only what may be unnamed.
    static common::db::Action<void> forgetNamedBlobs(const std::string& layer);
    // A run or an upload whose writer cannot be told (see blob::RunWriters) and to which nothing was written for
    // this long.
    static constexpr std::chrono::milliseconds DefaultUploadExpiry{std::chrono::hours(24)};

    // That collection in one transaction of its own, with the loose pieces and parts of writers that are gone (at
    // service start) and the records of gone readers, then the unnamed parts (`collectUnnamedParts`); the number of
    // blobs, runs, uploads and records deleted. Nothing recorded: a read, no transaction.
    std::int32_t collectUnnamedBlobs(std::chrono::milliseconds retention = DefaultUnnamedBlobRetention,
                                     std::chrono::milliseconds uploadExpiry = DefaultUploadExpiry);
    // Deletes, within the caller's transaction, the pieces of the runs that no blob names (the record of open runs)
    // and whose writer is gone: a piece writer cut off by a crash leaves them behind. The runs of a writer that is
    // still alive, in this process or another, are left alone; a run whose writer cannot be told goes once nothing
    // was written to it since `nowMillis` - `uploadExpiry`, and never at the first collection that sees it (a run
    // recorded without a time gets `nowMillis`). The number of runs deleted.
    common::db::Action<std::int32_t> collectLoosePieces(std::chrono::milliseconds uploadExpiry,
                                                        std::int64_t nowMillis) const;
    // The same for the parts of the blobs by id that are not complete (the record of open uploads) and whose
    // writer is gone: an object upload cut off by an interrupt, a crash or a service stop leaves them behind. The
    // number of uploads deleted.
    common::db::Action<std::int32_t> collectLooseParts(std::chrono::milliseconds uploadExpiry,
                                                       std::int64_t nowMillis) const;
    // The same for the records of readers (blob::RecordedRead) whose process is gone, or, when their writer cannot
    // be told, that began before `nowMillis` - `uploadExpiry`: the pieces and parts kept for them go with them. The
    // number of records deleted.
    common::db::Action<std::int32_t> collectGoneReaders(std::chrono::milliseconds uploadExpiry,
                                                        std::int64_t nowMillis) const;

    // Deletes the parts of the complete blobs by id of the record of unnamed parts that no object names and nothing
    // holds: no kept row (blob::RetiredRows), no record of an open upload, no reader recorded by an earlier build,
    // and no reader of any process, whose key is taken without waiting (a blob whose key is held waits for a later
    // start). A server of an earlier build that shares the file leaves them: it drops the note of a retired blob, say.
    // Each transaction deletes at most `partRows` rows and, beyond its first row, `partBytes` bytes, part 0 last, so
    // that a blob cut off midway is still complete and recorded for the next start; the record of a blob that is not
    // complete any more, or that an object names, is forgotten. The number of blobs deleted. Those of blobs that are
    // not complete go first, in one transaction that writes about the record's own size, not a page per row.
    std::int32_t collectUnnamedParts();

    static constexpr int batchSize = 1000;
    static constexpr std::int64_t partRows = 16;
    static constexpr std::int64_t partBytes = std::int64_t{16} << 20;
};

}  // namespace ostrel::platform::data::local::dataservice::db::maintenance
