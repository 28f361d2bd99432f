#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/runtime/Executor.h"
#include "base/runtime/Future.h"
#include "base/runtime/Source.h"
#include "platform/data/client/converters/PartitionConverter.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

using data::client::converters::StoredPartition;

// Partition ids in selection order, kept as the summary shows them (joined by commas). The text stays in memory up to
// HELD bytes; beyond that it goes into a temporary file of its own, removed as soon as it is open where the system
// allows (else when the ids are destroyed), so that memory stays flat however long the selection. Without such a
// file, or once a write to it failed, the rest stays in memory.
class PartitionIds {
public:
    static constexpr std::size_t HELD = std::size_t{1} << 20;

    explicit PartitionIds(std::size_t held = HELD);
    PartitionIds(PartitionIds&&) noexcept;
    PartitionIds& operator=(PartitionIds&&) noexcept;
    ~PartitionIds();

    void add(std::string_view id);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The joined ids written to the stream a block at a time.
    void writeTo(std::ostream& out) const;
    // The joined ids as one text.
    std::string joined() const;

private:
    class Spill;
    // The held text into the file; kept in memory when it cannot go there.
    void spill();

    std::size_t held_;
    std::size_t count_ = 0;
    std::string text_;                // the joined ids after the spilled ones
    std::unique_ptr<Spill> spilled_;  // the ones before, when a file holds them
    bool noFile_ = false;             // no file could be made or written: all stays in memory
};

// The partitions whose files were written and the ones whose data no longer exists, in selection order.
struct DownloadedPartitions {
    PartitionIds successfulDownloads;
    PartitionIds failedDownloads;
};

// Writes the payloads of selected partitions into files of one folder. The selection is pulled as the writes go,
// into a window of at most `window` partitions listed and not yet handed on, so that memory follows the window and
// not the length of the selection. Up to `parallelism` lanes run at once on the writers' executor, each taking the
// next partition of the window, opening its payload, waiting for it and streaming it to its file chunk by chunk, so
// that a partition is handed between threads only by its request; the writers' tasks wait on the network and must
// not be needed by the requests themselves. A small payload that a lane read whole (its first chunk of at most
// WHOLE_CHUNK bytes, then its end) is instead left in the window, up to HELD_PAYLOADS bytes of them, and the
// downloading thread writes its file as it reaches it: files of small partitions are created one after the other
// on one thread, as the lanes would otherwise wait for each other on the folder. Written files are reported in
// selection order. Every file name is
// checked as it is listed, and the lanes start once the first window is full or the selection ended: a selection
// that fits the window is never requested when one of its names is refused, and a refused name further on stops
// the download as any failure does. A partition whose data no longer exists (the data client's NotFoundException
// when it is opened) is listed as failed and the others go on; any other failure, of a write or of the listing,
// stops the download once the writes in flight have ended, and a file whose write failed is removed.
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
    // The selection, one partition a call in selection order, nothing at its end; called on the downloading thread.
    // It may block while the next page of a listing arrives, and it throws the failure that ended the listing.
    using Listing = std::function<std::optional<StoredPartition>()>;

    // Partitions listed and not yet handed on, at most.
    static constexpr std::size_t WINDOW = 256;
    // The largest first chunk after which a lane looks for the payload's end, and the bytes of the payloads read
    // whole that wait in the window, at most.
    static constexpr std::size_t WHOLE_CHUNK = 64 * 1024;
    static constexpr std::size_t HELD_PAYLOADS = 4 * 1024 * 1024;

    PartitionDownloader(base::runtime::Executor& writers, Open open, std::size_t parallelism,
                        std::size_t window = WINDOW);

    DownloadedPartitions download(const Listing& listing, const std::filesystem::path& folder,
                                  const std::string& suffix, const OnFileWritten& onFileWritten = {}) const;
    // A selection held in memory: all its names are checked before the first request.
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
    std::size_t window_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
