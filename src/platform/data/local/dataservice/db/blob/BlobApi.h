#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/runtime/Source.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::blob {

// (layer id, data handle, bytes): one element of a batch write.
using BlobTriple = std::tuple<std::string, std::string, common::db::Bytes>;

// The bytes of one piece row; a blob larger than one piece is kept as runs of pieces.
inline constexpr std::size_t PieceBytes = std::size_t{1} << 20;

// A run of pieces written by one PieceWriter: its id and the bytes its pieces hold together.
struct PieceRun {
    std::string id;
    std::uint64_t size = 0;
};

// Writes one run of pieces as its bytes arrive, a piece per transaction, holding at most one piece in memory. The
// pieces before the last are committed without a sync of their own; the last one's commit, in `finish`, syncs them
// all. The run belongs to no blob until BlobApi::putRuns names it; a writer destroyed before `finish` deletes the
// pieces it stored (after a crash they stay behind, named by no blob, until a start collects them: the run names
// its writer, see RunWriters).
class PieceWriter {
public:
    static constexpr std::size_t PiecesPerCommit = 1;

    explicit PieceWriter(CatalogDatabase& database);
    ~PieceWriter();
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    void write(const std::byte* data, std::size_t size);
    std::uint64_t size() const { return size_; }
    // Whether pieces were stored already; until then every byte written is in `buffered`.
    bool stored() const { return pieces_ > 0; }
    const common::db::Bytes& buffered() const { return buffer_; }
    // Stores what is buffered and hands the run over: the writer no longer deletes it.
    PieceRun finish();
    // Deletes the pieces stored so far and forgets the buffered bytes.
    void discard() noexcept;

private:
    // Stores what is buffered as pieces; `synced`: with a sync of the log.
    void flush(bool synced);
    // The run's id, made when first needed: a blob kept as one value has none.
    const std::string& run();

    CatalogDatabase& database_;
    std::string run_;
    common::db::Bytes buffer_;
    std::int64_t pieces_ = 0;
    std::uint64_t size_ = 0;
    bool finished_ = false;
};

// Whole blobs by layer id and data handle in the durable volume: one value in BLOB_DURABLE_VOLUME, or runs of
// pieces named in BLOB_DURABLE_VOLUME_RUN (a blob is in one of the two, never both). A stored blob is never
// replaced: a second write of the same layer and handle answers false and leaves the first bytes.
class BlobApi : public OnCatalogDatabase {
public:
    using OnCatalogDatabase::OnCatalogDatabase;

    bool exists(const std::string& layer, const std::string& handle);
    // `exists` on the connection of an action.
    static bool existsOn(common::db::Connection& connection, const std::string& layer, const std::string& handle);
    // The first of the handles under which the layer holds no blob, read in one snapshot; nothing when all are held.
    std::optional<std::string> firstMissing(const std::string& layer, const std::vector<std::string>& handles);
    std::optional<common::db::Bytes> getOption(const std::string& layer, const std::string& handle);
    // "None.get" (not found) for a missing blob.
    common::db::Bytes get(const std::string& layer, const std::string& handle);
    // True when stored, false when the blob existed; a layer the catalog lacks fails with DatabaseException.
    bool put(const std::string& layer, const std::string& handle, const common::db::Bytes& bytes);
    // One answer per triple, in one transaction: any failure stores none of them.
    std::vector<bool> put(const std::vector<BlobTriple>& blobs);
    // Deletes the blob wherever it is kept, with all its pieces.
    bool remove(const std::string& layer, const std::string& handle);
    // The blob's length, nothing when there is none.
    std::optional<std::uint64_t> sizeOf(const std::string& layer, const std::string& handle);
    // The blob's bytes in chunks of at most PieceBytes, read as they are pulled; nothing when there is none. The
    // source keeps the database alive (it must be held by a shared pointer) and reads the blob whole though it is
    // removed meanwhile (see HeldRead); one kept in one value larger than a piece (an earlier build's) ends the
    // source with a failure then.
    std::optional<std::pair<std::uint64_t, base::runtime::SourcePtr>> open(const std::string& layer,
                                                                           const std::string& handle);
    // `open` with the layout (and a small blob's bytes) read on the connection of an action of this database.
    std::optional<std::pair<std::uint64_t, base::runtime::SourcePtr>> openOn(common::db::Connection& connection,
                                                                             const std::string& layer,
                                                                             const std::string& handle);
    // Makes the runs, in this order, the blob of that layer and handle, in one transaction: false (and nothing
    // written) when the handle holds a blob already. No runs make an empty blob of one value.
    bool putRuns(const std::string& layer, const std::string& handle, const std::vector<PieceRun>& runs);
    // Deletes the pieces of a run that no blob names.
    void discardRun(const std::string& run);
    // The same where a failure cannot be reported: a run that stays is left behind like the pieces of a crashed
    // write, named by no blob (a start collects it). False when it stayed.
    bool discardRunOrLeave(const std::string& run) noexcept;

    // The action that deletes a blob with all its pieces; true when there was one.
    static common::db::Action<bool> removeAction(const std::string& layer, const std::string& handle);

    // The store's one way of deleting durable blobs: every row that holds bytes of the blobs of `layer` with these
    // handles goes, inside the caller's transaction; the number of blobs deleted.
    static std::int32_t removeBlobs(common::db::Connection& connection, const std::string& layer,
                                    const std::vector<std::string>& handles);
    // The same for the handles that `handleQuery` (a SELECT of one column, bound to `params`) gives.
    static void removeBlobsIn(common::db::Connection& connection, const std::string& layer,
                              const std::string& handleQuery, const std::vector<common::db::Value>& params);

    // One plain insert; after a failed insert, false when the row exists, else the insert's failure. The bytes must
    // outlive the action.
    common::db::Action<bool> putAction(const std::string& layer, const std::string& handle,
                                       const common::db::Bytes& bytes) const;
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
