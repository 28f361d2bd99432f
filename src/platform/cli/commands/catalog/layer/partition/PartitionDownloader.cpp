#include "platform/cli/commands/catalog/layer/partition/PartitionDownloader.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "base/runtime/ThreadName.h"
#include "base/runtime/WaitClaim.h"
#include "platform/cli/commands/catalog/layer/Utils.h"
#include "platform/cli/exception/PartitionDownloadException.h"
#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

namespace fs = std::filesystem;
using base::runtime::Chunk;
using base::runtime::Source;

namespace {

// What became of one partition of the selection.
enum class Outcome { Pending, Written, Missing, Failed };

// The selection shared by the lanes and the downloading thread.
struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Outcome> outcomes;             // guarded by `mutex`
    std::vector<std::exception_ptr> failures;  // of the Failed ones; guarded by `mutex`
    std::size_t next = 0;                      // the first partition no lane has taken; guarded by `mutex`
    std::size_t lanes = 0;                     // lanes that have not ended; guarded by `mutex`
    bool stopped = false;                      // a failure ends the taking of partitions; guarded by `mutex`
    // The partition whose outcome the downloading thread waits for, while it waits; guarded by `mutex`. Lanes wake
    // it only for that one, for a failure, or when they end.
    std::optional<std::size_t> awaited;
};

}  // namespace

LaneThreads::~LaneThreads() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        threads.swap(threads_);
    }
    for (auto& thread : threads) thread.join();
}

void LaneThreads::execute(base::runtime::Task task) {
    std::lock_guard lock(mutex_);
    threads_.emplace_back([name = name_ + "-" + std::to_string(threads_.size() + 1), task = std::move(task)] {
        base::runtime::setCurrentThreadName(name);
        try {
            task();
        } catch (...) {
            // A task reports its own failures.
        }
    });
}

PartitionDownloader::PartitionDownloader(base::runtime::Executor& writers, Open open, std::size_t parallelism)
    : writers_(writers), open_(std::move(open)), parallelism_(parallelism == 0 ? 1 : parallelism) {}

std::string PartitionDownloader::idOf(const StoredPartition& partition) {
    if (const auto* index = std::get_if<data::client::facade::IndexPartition>(&partition)) return index->dataHandle;
    return data::client::converters::partitionName(partition);
}

std::string PartitionDownloader::fileNameOf(const StoredPartition& partition, const std::string& suffix) {
    if (const auto* index = std::get_if<data::client::facade::IndexPartition>(&partition)) return index->dataHandle;
    return data::client::converters::partitionName(partition) + suffix;
}

bool PartitionDownloader::isNotFound(const std::exception_ptr& failure) {
    std::exception_ptr current = failure;
    // Bounded: a chain of causes never needs more steps, and a cycle must not hang the download.
    for (int depth = 0; current && depth < 100; ++depth) {
        try {
            std::rethrow_exception(current);
        } catch (const data::client::NotFoundException&) {
            return true;
        } catch (const PartitionDownloadException& wrapped) {
            current = wrapped.cause();
        } catch (const data::client::DataClientException& client) {
            current = client.cause();
        } catch (const std::nested_exception& nested) {
            current = nested.nested_ptr();
        } catch (...) {
            return false;
        }
    }
    return false;
}

void PartitionDownloader::writeFile(const fs::path& path, Source& source, const std::optional<Chunk>& first) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Nothing is removed when the file could not be made: whatever is there is not ours.
    if (!out) throw std::runtime_error("Failed to create the file " + path.string());
    try {
        const auto put = [&](const Chunk& chunk) {
            out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
            if (!out) throw std::runtime_error("Failed to write the file " + path.string());
        };
        if (first) put(*first);
        while (auto chunk = source.next()) put(*chunk);
        out.close();
        if (!out) throw std::runtime_error("Failed to write the file " + path.string());
    } catch (...) {
        if (out.is_open()) out.close();
        std::error_code ignored;
        fs::remove(path, ignored);
        throw;
    }
}

DownloadedPartitions PartitionDownloader::download(const std::vector<StoredPartition>& partitions,
                                                   const fs::path& folder, const std::string& suffix,
                                                   const OnFileWritten& onFileWritten) const {
    DownloadedPartitions result;
    // Every file name is checked before the first request, so that an unsafe name stops the download with
    // nothing requested or written.
    std::vector<fs::path> paths;
    paths.reserve(partitions.size());
    for (const auto& partition : partitions)
        paths.push_back(Utils::outputPathOf(folder, fileNameOf(partition, suffix)));
    if (partitions.empty()) return result;

    auto progress = std::make_shared<Progress>();
    progress->outcomes.assign(partitions.size(), Outcome::Pending);
    progress->failures.resize(partitions.size());
    // A lane takes the next partition, opens its payload, waits for it and writes the file, and then takes the next:
    // each partition stays on one thread from its request to its file.
    const auto lane = [this, progress, &partitions, &paths] {
        for (;;) {
            std::size_t index = 0;
            {
                std::lock_guard lock(progress->mutex);
                if (progress->stopped || progress->next == partitions.size()) break;
                index = progress->next++;
            }
            const StoredPartition& partition = partitions[index];
            Outcome outcome = Outcome::Written;
            std::exception_ptr failure;
            std::shared_ptr<Source> source;
            std::optional<Chunk> first;
            try {
                // The first chunk is read before the file is made, so that data gone from the store is known first.
                auto opened = open_(partition);
                // A lane outside the runtime may drive the request of the payload while it waits for it.
                if (auto& claim = base::runtime::claimOfThisThread()) claim->alsoServes(opened.identity());
                source = opened.get();
                if (!source) throw std::runtime_error("No data for the partition " + idOf(partition));
                first = source->next();
            } catch (...) {
                failure = std::make_exception_ptr(PartitionDownloadException(partition, std::current_exception()));
                outcome = isNotFound(failure) ? Outcome::Missing : Outcome::Failed;
            }
            if (outcome == Outcome::Written) {
                try {
                    writeFile(paths[index], *source, first);
                } catch (...) {
                    failure = std::current_exception();
                    outcome = Outcome::Failed;
                }
            }
            source.reset();
            bool wake = false;
            {
                std::lock_guard lock(progress->mutex);
                progress->outcomes[index] = outcome;
                if (outcome == Outcome::Failed) {
                    progress->failures[index] = failure;
                    progress->stopped = true;
                }
                wake = outcome == Outcome::Failed || progress->awaited == index;
            }
            if (wake) progress->changed.notify_all();
        }
        {
            std::lock_guard lock(progress->mutex);
            --progress->lanes;
        }
        progress->changed.notify_all();
    };
    const std::size_t lanes = std::min(parallelism_, partitions.size());
    std::size_t started = 0;
    for (; started < lanes; ++started) {
        {
            std::lock_guard lock(progress->mutex);
            ++progress->lanes;
        }
        try {
            writers_.execute(lane);
        } catch (...) {
            std::lock_guard lock(progress->mutex);
            --progress->lanes;
            break;
        }
    }
    // Writers that take no work leave the download to this thread.
    if (started == 0) {
        {
            std::lock_guard lock(progress->mutex);
            ++progress->lanes;
        }
        lane();
    }

    // The outcomes are handed on in selection order; a failure is raised once no lane writes any more.
    std::unique_lock lock(progress->mutex);
    for (std::size_t index = 0; index < partitions.size(); ++index) {
        progress->awaited = index;
        progress->changed.wait(lock, [&] { return progress->outcomes[index] != Outcome::Pending; });
        progress->awaited.reset();
        const Outcome outcome = progress->outcomes[index];
        if (outcome == Outcome::Failed) {
            progress->changed.wait(lock, [&] { return progress->lanes == 0; });
            std::rethrow_exception(progress->failures[index]);
        }
        if (outcome == Outcome::Missing) {
            result.failedDownloads.push_back(partitions[index]);
            continue;
        }
        result.successfulDownloads.push_back(partitions[index]);
        if (onFileWritten) {
            lock.unlock();
            try {
                onFileWritten(partitions[index]);
            } catch (...) {
                lock.lock();
                progress->stopped = true;
                progress->changed.wait(lock, [&] { return progress->lanes == 0; });
                throw;
            }
            lock.lock();
        }
    }
    progress->changed.wait(lock, [&] { return progress->lanes == 0; });
    return result;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
