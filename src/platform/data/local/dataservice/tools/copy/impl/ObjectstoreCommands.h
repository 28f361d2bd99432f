#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/data/client/model/ObjectStoreRecords.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyStep.h"

namespace ostrel::platform::data::client::engine {
class ReadEngine;
}

namespace ostrel::platform::data::local::dataservice::db::objectstore {
class BlobByKeyApi;
}

// The object-store steps of a copy: every object-store layer of the source mirrored into the local object store
// (deletions included), incrementally by last-modified time.
namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// The `objectstore` section: per object-store layer, the newest last-modified time copied (milliseconds since
// 1970-01-01 UTC); 0 for an excluded layer or one where nothing was copied.
struct CopyObjectstoreConfig {
    std::map<std::string, std::int64_t> latestLastModifiedEpochMillis;
    static constexpr const char* sectionKey = CopyStateKeys::Objectstore;
    bool operator==(const CopyObjectstoreConfig&) const = default;
};
BOOST_DESCRIBE_STRUCT(CopyObjectstoreConfig, (), (latestLastModifiedEpochMillis))

// Objects above this size are copied in parts of this size (the last part holds the rest).
inline constexpr std::int64_t ObjectPartSize = 10485760;

// Stores an empty section unless one is stored (a reused file keeps its watermarks).
class ObjectstoreInit : public CopyStep {
public:
    using CopyStep::CopyStep;
    void execute() override;
};

// Per object-store layer: deletes the local objects the (filtered) source listing lacks, then copies the listed
// objects newer than the layer's watermark (128 at once; above ObjectPartSize in parts, a failed copy in parts
// cancels its local upload), and writes the section once every layer is done. A file without the section fails
// with std::invalid_argument "Database file <path> has not been initialized.".
class ObjectstorePull : public CopyStep {
public:
    using CopyStep::CopyStep;
    void execute() override;

    // Copies one listed object of `layer` into the local store (blocking): metadata, then one write, or above
    // ObjectPartSize a multipart upload that is cancelled when any part of the copy fails.
    static void copyObject(client::engine::ReadEngine& readEngine, db::objectstore::BlobByKeyApi& byKey,
                           const std::string& layer, const client::model::ObjectStoreListItem& entry);
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
