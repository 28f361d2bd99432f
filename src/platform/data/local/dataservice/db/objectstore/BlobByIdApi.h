#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/runtime/Source.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/BlobIo.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::objectstore {

// Blobs addressed by a layer id and a blob id, stored as numbered rows of DURABLE_VOLUME_PART. Part 0 marks a
// complete blob (a blob written whole is its part 0 alone; a completed upload adds an empty part 0); parts 1 to
// 10000 are uploaded parts. Missing blobs fail with common::NoSuchElementException, bad arguments with
// std::invalid_argument ("requirement failed: ..."), writes into a complete blob with
// common::server::BlobConflictException.
class BlobByIdApi : public OnCatalogDatabase {
public:
    // The handle of one upload, carried by clients as a token and signed (see TokenSigner).
    struct MultiPartUploadImpl {
        std::string layer;
        std::string id;
        std::string signature;
        bool operator==(const MultiPartUploadImpl&) const = default;
    };
    struct MultiPartUpload {
        // A signed handle of the blob.
        static MultiPartUploadImpl create(const std::string& layer, const std::string& id);
        // The token text of a handle.
        static std::string toToken(const MultiPartUploadImpl& upload);
        // The handle of a token; std::invalid_argument when the text does not decode or its signature does not
        // match.
        static MultiPartUploadImpl apply(const std::string& token);
        // std::invalid_argument unless the handle's signature matches its fields.
        static void verify(const MultiPartUploadImpl& upload);
    };

    using OnCatalogDatabase::OnCatalogDatabase;

    // Fails with the not-found failure unless the blob has part 0.
    common::db::Action<void> checkExists(const std::string& layer, const std::string& id) const;
    // Replaces every row of the blob with part 0 holding the content (which must outlive the action).
    common::db::Action<void> putAction(const std::string& layer, const std::string& id, ValueBytes content) const;
    // Removes every row of the blob at once: for a blob that no reader holds (an upload; its readers would be cut).
    common::db::Action<void> deleteAction(const std::string& layer, const std::string& id) const;
    // Retires the rows of a complete blob whose id is never stored again (an object's former blob): they stay for
    // its readers and go once none holds them (blob::RetiredRows).
    common::db::Action<void> retireAction(const std::string& layer, const std::string& id) const;
    void remove(const std::string& layer, const std::string& id);
    // The byte count of a complete blob, without reading its data.
    common::db::Action<std::int64_t> totalSize(const std::string& layer, const std::string& id) const;

    // The content of a complete blob, pulled in chunks of at most blob::PieceBytes. The existence check and the reads
    // run in one read transaction on one connection, which the stream holds until its end or its destruction.
    base::runtime::SourcePtr get(const std::string& layer, const std::string& id);
    // The bytes `start` to `end` (inclusive; to the end of the blob without `end`). `start` below 0 or `end` below
    // `start` - 1 is refused; a range that selects no non-empty part fails with the empty-range failure. Location
    // and reads share one read transaction, so the stream gives exactly the located bytes.
    base::runtime::SourcePtr get(const std::string& layer, const std::string& id, std::int64_t start,
                                 std::optional<std::int64_t> end);

    // Stores one part (1 to 10000) of an incomplete blob, replacing a part with the same number, and records the
    // upload as open with this process as its writer (DURABLE_VOLUME_OPEN_UPLOAD): once the writer has ended, a
    // start collects the parts of an upload it left open (MaintenanceApi::collectLooseParts).
    void uploadPart(const MultiPartUploadImpl& upload, std::int32_t partNumber, const ValueBytes& content);
    // Keeps only the listed parts (all without a list) and marks the blob complete; refused for a complete blob.
    common::db::Action<void> completeMultiPartUploadAction(const MultiPartUploadImpl& upload,
                                                           const std::optional<std::set<std::int32_t>>& keep) const;
    // Removes the parts of an incomplete blob; refused for a complete blob.
    void cancelMultiPartUpload(const MultiPartUploadImpl& upload);

    // The blob that a read takes, as found inside its read transaction.
    struct Target {
        std::string id;
        // The byte count that the blob's object records: parts that hold another count lost some from the file, and
        // the blob is refused before its first byte.
        std::optional<std::int64_t> size;
        // What the client asked for, as a read held past the lock bound names it ("the object <key> of layer
        // <layer>"); the blob by its id when empty.
        std::string asked;
    };

    // The blob that `resolve` finds inside a read transaction, with none of its data read: refused as `open` refuses
    // it when its parts hold another count of bytes than it records, or when it is not complete.
    Target resolveWhole(const std::function<Target(common::db::Connection&)>& resolve, const std::string& layer);
    // The reads of `get` for the blob that `resolve` finds inside the read transaction.
    base::runtime::SourcePtr open(std::function<Target(common::db::Connection&)> resolve, const std::string& layer,
                                  std::optional<std::int64_t> start, std::optional<std::int64_t> end);
};

}  // namespace ostrel::platform::data::local::dataservice::db::objectstore
