#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime/Executor.h"
#include "base/runtime/Future.h"
#include "base/runtime/Source.h"
#include "platform/data/client/converters/PartitionConverter.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

using data::client::converters::StoredPartition;

// The partitions whose files were written and the ones whose data no longer exists, in selection order.
struct DownloadedPartitions {
    std::vector<StoredPartition> successfulDownloads;
    std::vector<StoredPartition> failedDownloads;
};

// Writes the payloads of selected partitions into files of one folder. Up to `parallelism` lanes run at once on the
// writers' executor, each taking the next partition of the selection, opening its payload, waiting for it and
// streaming it to its file chunk by chunk, so that a partition is handed between threads only by its request; the
// writers' tasks wait on the network and must not be needed by the requests themselves. Written files are reported
// in selection order. A partition whose data no longer exists (the data client's NotFoundException when it is
// opened) is listed as failed and the others go on; any other failure stops the download once the writes in flight
// have ended, and a file whose write failed is removed.
// Runs each task on a thread of its own, outside the runtime's pools, so that a lane of a download waits for its
// payload by driving the request itself; the threads are joined when it is destroyed.
class LaneThreads final : public base::runtime::Executor {
public:
    explicit LaneThreads(std::string name) : name_(std::move(name)) {}
    ~LaneThreads() override;
    LaneThreads(const LaneThreads&) = delete;
    LaneThreads& operator=(const LaneThreads&) = delete;

    void execute(base::runtime::Task task) override;

private:
    std::string name_;
    std::mutex mutex_;
    std::vector<std::thread> threads_;  // guarded by `mutex_`
};

class PartitionDownloader {
public:
    using Open = std::function<base::runtime::Future<std::shared_ptr<base::runtime::Source>>(const StoredPartition&)>;
    // Called on the downloading thread for each written file, in selection order.
    using OnFileWritten = std::function<void(const StoredPartition&)>;

    PartitionDownloader(base::runtime::Executor& writers, Open open, std::size_t parallelism);

    DownloadedPartitions download(const std::vector<StoredPartition>& partitions, const std::filesystem::path& folder,
                                  const std::string& suffix, const OnFileWritten& onFileWritten = {}) const;

    // The file name of a partition: its data handle for an index row, else its id followed by `suffix`.
    static std::string fileNameOf(const StoredPartition& partition, const std::string& suffix);
    // The partition id, or the data handle of an index row.
    static std::string idOf(const StoredPartition& partition);
    // Writes `first` (when given) and the rest of the source into the file (created, or truncated); on any failure
    // the file is removed and the failure raised.
    static void writeFile(const std::filesystem::path& path, base::runtime::Source& source,
                          const std::optional<base::runtime::Chunk>& first = std::nullopt);
    // Whether the failure, or a cause carried under it, is the data client's NotFoundException.
    static bool isNotFound(const std::exception_ptr& failure);

private:
    base::runtime::Executor& writers_;
    Open open_;
    std::size_t parallelism_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
