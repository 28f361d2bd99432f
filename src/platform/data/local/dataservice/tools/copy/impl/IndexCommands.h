#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/data/client/facade/IndexPartition.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"
#include "platform/data/local/dataservice/tools/copy/CheckExistingDatabase.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyStep.h"

// The index steps of a copy: the partitions of the source's index layers (payload blob and index row each), copied
// incrementally by timestamp.
namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// The `index` section. `sinceTime`: the create command's --index-since (never changed by a pull). `lastTime`: the
// inclusive lower bound of the next query of a layer without an entry in `lastTimes` (starts at `sinceTime`).
// `lastTimes`: per index layer, the inclusive lower bound of its next query: the newest timestamp stored in that
// layer so far (each layer keeps its own, so a lagging layer never skips its own partitions).
struct CopyIndexConfig {
    std::int64_t sinceTime = 0;
    std::int64_t lastTime = 0;
    std::map<std::string, std::int64_t> lastTimes;
    static constexpr const char* sectionKey = CopyStateKeys::Index;
    bool operator==(const CopyIndexConfig&) const = default;

    // The lower bound of the next query of `layer`.
    std::int64_t lastTimeOf(const std::string& layer) const;
};
BOOST_DESCRIBE_STRUCT(CopyIndexConfig, (), (sinceTime, lastTime, lastTimes))

// Typed access to the index fields of one source partition; every failure is a std::runtime_error naming the
// partition and the field.
class RichIndexPartition {
public:
    explicit RichIndexPartition(client::facade::IndexPartition partition) : partition_(std::move(partition)) {}

    // "Partition <p> doesn't contain any fields" without a field map.
    const client::model::IndexFields& theFields() const;
    const client::model::IndexValue& get(const std::string& field) const;
    bool getBoolean(const std::string& field) const;
    std::int64_t getInt(const std::string& field) const;
    const std::string& getString(const std::string& field) const;
    std::int64_t getOstrelTile(const std::string& field) const;
    std::int64_t getTimeWindow(const std::string& field) const;

    // The local index row: id = data handle, size, checksum, crc, metadata as compact JSON, timestamp, and one
    // field per local definition ("Missing timestamp in partition <p>" without a timestamp).
    db::index::IndexApi::Partition toLocal(const db::index::IndexApi::Definitions& definitions) const;

    std::string text() const;

private:
    client::facade::IndexPartition partition_;
};

// The create step that records the start of the index copy and judges an existing file by its since-time.
class IndexInit : public CopyStep, public CheckExistingDatabase {
public:
    using CopyStep::CopyStep;
    // Stores {sinceTime, lastTime = sinceTime} unless a section is stored.
    void execute() override;
    // `Yes` without a stored section or with the same since-time, else No("different sinceTime").
    CanUse canUseExistingDatabase(db::CatalogDatabase& database) override;
    bool canSoftResetExistingDatabase(db::CatalogDatabase&) override { return true; }
};

// The pull step of both commands: per index layer, the partitions at or after that layer's bound that the local
// file lacks are downloaded (128 at once), grouped (GroupedWeighted) and stored (two groups at once, blobs then
// rows); the layer's bound moves to the newest timestamp it stored, written after the layer completed. A file
// without the `index` section fails with std::invalid_argument "Database file <path> has not been initialized.".
class IndexPull : public CopyStep {
public:
    static constexpr const char* loggerName = "com.ostrel.platform.data.local.dataservice.tools.copy.impl.IndexPull";

    using CopyStep::CopyStep;
    void execute() override;

    // "year-month-day hours:minutes:seconds.fraction" in the local time zone, the fraction the milliseconds
    // without trailing zeros (one 0 when there are none): 1970-01-01 00:00:00.0 for 0 at UTC.
    static std::string localDateTimeText(std::int64_t millis);
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
