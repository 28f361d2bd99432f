#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/data/client/model/ObjectStoreRecords.h"
#include "platform/data/local/dataservice/tools/copy/Command.h"

namespace ostrel::platform::data::client::engine {
class ReadEngine;
}

namespace ostrel::platform::data::local::dataservice::db::objectstore {
class BlobByKeyApi;
}

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::local::dataservice::tools::copy {
class CopyCommand;
}

// The object-store steps of a copy: every object-store layer of the source mirrored into the local object store
// (deletions included), incrementally by last-modified time.
namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// The `objectstore` section: per object-store layer, the newest last-modified time copied (milliseconds since
// 1970-01-01 UTC); 0 for an excluded layer or one where nothing was copied.
struct CopyObjectstoreConfig {
    std::map<std::string, std::int64_t> latestLastModifiedEpochMillis;
    bool operator==(const CopyObjectstoreConfig&) const = default;
};
BOOST_DESCRIBE_STRUCT(CopyObjectstoreConfig, (), (latestLastModifiedEpochMillis))

std::optional<CopyObjectstoreConfig> readCopyObjectstoreConfig(db::CatalogDatabase& database);
void writeCopyObjectstoreConfig(db::CatalogDatabase& database, const CopyObjectstoreConfig& config);

// Objects above this size are copied in parts of this size (the last part holds the rest).
inline constexpr std::int64_t ObjectPartSize = 10485760;

// Stores an empty section unless one is stored (a reused file keeps its watermarks).
class ObjectstoreInit : public Command {
public:
    explicit ObjectstoreInit(CopyCommand& context) : context_(context) {}
    void execute() override;

private:
    CopyCommand& context_;
};

// Per object-store layer: deletes the local objects the (filtered) source listing lacks, then copies the listed
// objects newer than the layer's watermark (128 at once; above ObjectPartSize in parts, a failed copy in parts
// cancels its local upload), and writes the section once every layer is done. A file without the section fails
// with std::invalid_argument "Database file <path> has not been initialized.".
class ObjectstorePull : public Command {
public:
    explicit ObjectstorePull(CopyCommand& context) : context_(context) {}
    void execute() override;

    // Copies one listed object of `layer` into the local store (blocking): metadata, then one write, or above
    // ObjectPartSize a multipart upload that is cancelled when any part of the copy fails.
    static void copyObject(client::engine::ReadEngine& readEngine, db::objectstore::BlobByKeyApi& byKey,
                           const std::string& layer, const client::model::ObjectStoreListItem& entry);

private:
    CopyCommand& context_;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
