#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/client/model/VersionInfo.h"
#include "platform/data/local/dataservice/tools/copy/CheckExistingDatabase.h"
#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyStep.h"
#include "platform/data/local/dataservice/tools/copy/impl/MetadataPublicationUtils.h"

namespace ostrel::platform::data::client::facade {
class QueryApi;
}

// The copy of versioned layers: every source version from the copy's minimum version on becomes one local version
// with the same number, holding the partitions that changed in it.
namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// The `versioned` section of the copy state: the first source version the copy takes (fixed at creation) and the last
// one whose local publication was submitted (absent until one was). JSON {"minimumVersion":M,"lastVersion":V}.
struct CopyVersionedConfig {
    std::int64_t minimumVersion = 0;
    std::optional<std::int64_t> lastVersion;
    static constexpr const char* sectionKey = CopyStateKeys::Versioned;
    bool operator==(const CopyVersionedConfig&) const = default;
};
BOOST_DESCRIBE_STRUCT(CopyVersionedConfig, (), (minimumVersion, lastVersion))

// The stored state checked against the file's highest version. Equal: the state as stored. The file exactly one
// version ahead of the state (the version the copy takes next: lastVersion + 1, or minimumVersion before the first):
// that version was submitted by the copy and its state write was lost, so the state is advanced to it, stored and
// returned. Anything else fails with std::invalid_argument "requirement failed: Unexpected version in catalog
// database. Expected <Some(n)|None> but <Some(n)|None> found.\nThis may happen if a versioned publication is performed
// without using the copy command."
CopyVersionedConfig checkVersionedState(db::CatalogDatabase& database, const CopyVersionedConfig& stored);
// The same decision without reading or writing: the state that holds for a file whose highest version is `highest`,
// nothing when the two cannot be reconciled.
std::optional<CopyVersionedConfig> reconcileVersionedState(const CopyVersionedConfig& stored,
                                                           std::optional<std::int64_t> highest);

// Fixes the copy's minimum version and stores the versioned section on a file that has none.
class VersionedInit : public CopyStep, public CheckExistingDatabase {
public:
    using CopyStep::CopyStep;
    void execute() override;
    // No section: `Yes` when the file holds no version, else No("database is not initialized for copy"); with one,
    // `Yes` unless a requested minimum version differs from the stored one (No("different minimumVersion")).
    CanUse canUseExistingDatabase(db::CatalogDatabase& database) override;
    bool canSoftResetExistingDatabase(db::CatalogDatabase&) override { return true; }
};

// Copies the source versions the file lacks, one local publication per version, and records each in the state.
class VersionedPull : public CopyStep {
public:
    using LayerVersionMap = std::map<std::string, std::int64_t>;

    using CopyStep::CopyStep;
    void execute() override;

    // The changes of layer `layerId` in `version` (previous: the version copied before, absent at the copy's first
    // version, when every layer is read whole).
    Changes sourcePartitions(client::facade::QueryApi& queryApi, std::optional<std::int64_t> previous,
                             std::int64_t version, const client::model::VersionInfo& versionInfo,
                             const LayerVersionMap& layerVersions, const Filters& filters, const std::string& layerId);

    // The storage of one copied version: blobs in the durable volume, rows in the open publication `token`; rows of
    // partitions older than the copy's minimum version carry the minimum version. A failed download aborts.
    class VersionedPublicationAdapter final : public MetadataPublicationAdapter {
    public:
        VersionedPublicationAdapter(db::CatalogDatabase& database, std::string token, std::int64_t minimumVersion)
            : database_(database), token_(std::move(token)), minimumVersion_(minimumVersion) {}
        bool blobExists(const std::string& layerId, const std::string& dataHandle) override;
        LocalPartition convertPartition(const ReferencePartition& partition) const override;
        void onGetBlobError(const ReferencePartition& partition, std::exception_ptr error) override;
        void putBlobs(const std::vector<BlobTriple>& blobs) override;
        void updatePublication(const std::vector<LocalPartition>& partitions) override;

    private:
        db::CatalogDatabase& database_;
        std::string token_;
        std::int64_t minimumVersion_;
    };

private:
    ElementSourcePtr<ReferencePartition> getPartitions(client::facade::QueryApi& queryApi,
                                                       std::optional<std::int64_t> previous, std::int64_t version,
                                                       const std::string& layerId);
    ElementSourcePtr<ReferencePartition> getPartitionsById(client::facade::QueryApi& queryApi,
                                                           std::optional<std::int64_t> previous, std::int64_t version,
                                                           const std::string& layerId, const PartitionIds& ids);
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
