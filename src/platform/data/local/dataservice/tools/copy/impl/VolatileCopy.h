#pragma once

#include <boost/describe.hpp>
#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyStep.h"
#include "platform/data/local/dataservice/tools/copy/impl/MetadataPublicationUtils.h"

namespace ostrel::platform::data::client::facade {
class QueryApi;
}

// The copy of volatile layers by time: each pull takes the partitions changed since the start of the previous pull.
namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// The `volatile` section of the copy state: when the last successful volatile pull started (milliseconds since the
// epoch; 0 before the first). JSON {"updateTime":T}.
struct CopyVolatileConfig {
    std::int64_t updateTime = 0;
    static constexpr const char* sectionKey = CopyStateKeys::Volatile;
    bool operator==(const CopyVolatileConfig&) const = default;
};
BOOST_DESCRIBE_STRUCT(CopyVolatileConfig, (), (updateTime))

// Whether a failure is the source's answer that the payload is gone (not found), looking through its causes.
bool isNotFound(const std::exception_ptr& failure);

// Stores {"updateTime":0} on a file that has no volatile section.
class VolatileInit : public CopyStep {
public:
    using CopyStep::CopyStep;
    void execute() override;
};

// Copies the volatile partitions changed since the stored update time, removes the expired local ones and stores the
// start time of this pull. A failure leaves the stored time as it was.
class VolatilePull : public CopyStep {
public:
    using Now = std::function<std::chrono::system_clock::time_point()>;

    explicit VolatilePull(CopyCommand& command, Now now = {}) : CopyStep(command), now_(std::move(now)) {}
    void execute() override;

    // The changes function of one layer (never NoChanges).
    Changes sourcePartitions(client::facade::QueryApi& queryApi, std::int64_t since, const Filters& filters,
                             const std::string& layerId);

    // Volatile storage: payloads always fetched again, rows stamped with the pull's start time. A payload that the
    // source no longer has (not found) prints "Warning: partition <id> has expired" and drops the local partition;
    // any other download failure fails the pull.
    class VolatilePublicationAdapter final : public MetadataPublicationAdapter {
    public:
        VolatilePublicationAdapter(db::CatalogDatabase& database, utils::OutputConsole& console,
                                   db::model::Metadata::Instant timestamp)
            : database_(database), console_(console), timestamp_(timestamp) {}
        bool blobExists(const std::string&, const std::string&) override { return false; }
        LocalPartition convertPartition(const ReferencePartition& partition) const override;
        void onGetBlobError(const ReferencePartition& partition, std::exception_ptr error) override;
        void putBlobs(const std::vector<BlobTriple>& blobs) override;
        void updatePublication(const std::vector<LocalPartition>& partitions) override;

    private:
        db::CatalogDatabase& database_;
        utils::OutputConsole& console_;
        db::model::Metadata::Instant timestamp_;
        mutable std::mutex mutex_;
        // (layer, partition, data handle) of payloads found expired in this pull.
        std::set<std::tuple<std::string, std::string, std::string>> expired_;
    };

private:
    Now now_;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
