#include "platform/cli/commands/catalog/layer/partition/PartitionDownloader.h"

#include <deque>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "platform/cli/commands/catalog/layer/Utils.h"
#include "platform/cli/exception/PartitionDownloadException.h"
#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

namespace fs = std::filesystem;
using base::runtime::Chunk;
using base::runtime::Future;
using base::runtime::Source;
using base::runtime::Unit;

namespace {

struct Write {
    StoredPartition partition;
    Future<Unit> done;
};

// A payload being opened: its future, or the failure of the call that should have given it.
struct Opening {
    StoredPartition partition;
    fs::path path;
    std::optional<Future<std::shared_ptr<Source>>> opened;
    std::exception_ptr failure;
};

}  // namespace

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
    for (const auto& partition : partitions) paths.push_back(Utils::outputPathOf(folder, fileNameOf(partition, suffix)));
    std::deque<Opening> opening;
    std::deque<Write> inFlight;
    std::size_t next = 0;
    // Up to `parallelism` payloads are being opened ahead of the one handed on next.
    const auto openAhead = [&] {
        while (next < partitions.size() && opening.size() < parallelism_) {
            Opening pending{partitions[next], paths[next], std::nullopt, nullptr};
            ++next;
            try {
                pending.opened.emplace(open_(pending.partition));
            } catch (...) {
                pending.failure = std::current_exception();
            }
            opening.push_back(std::move(pending));
        }
    };
    // Hands on the oldest write once it ended; its failure stops the download.
    const auto finishOldest = [&] {
        Write oldest = std::move(inFlight.front());
        inFlight.pop_front();
        oldest.done.get();
        if (onFileWritten) onFileWritten(oldest.partition);
    };
    try {
        openAhead();
        while (!opening.empty()) {
            Opening current = std::move(opening.front());
            opening.pop_front();
            const auto& partition = current.partition;
            const fs::path& path = current.path;
            std::shared_ptr<Source> source;
            std::optional<Chunk> first;
            try {
                if (current.failure) std::rethrow_exception(current.failure);
                // The first chunk is read here, so that data gone from the store is known before the write starts.
                source = current.opened->get();
                if (!source) throw std::runtime_error("No data for the partition " + idOf(partition));
                first = source->next();
            } catch (...) {
                const std::exception_ptr failure =
                    std::make_exception_ptr(PartitionDownloadException(partition, std::current_exception()));
                if (!isNotFound(failure)) std::rethrow_exception(failure);
                result.failedDownloads.push_back(partition);
                openAhead();
                continue;
            }
            openAhead();
            Future<Unit> done = base::runtime::async(writers_, [path, source, first = std::move(first)] {
                writeFile(path, *source, first);
                return Unit{};
            });
            result.successfulDownloads.push_back(partition);
            inFlight.push_back(Write{partition, std::move(done)});
            while (inFlight.size() >= parallelism_) finishOldest();
        }
        while (!inFlight.empty()) finishOldest();
    } catch (...) {
        // Nothing writes into the folder once the download has failed; payloads opened ahead are dropped.
        for (auto& write : inFlight) {
            try {
                write.done.get();
            } catch (...) {
            }
        }
        for (auto& pending : opening) {
            try {
                if (pending.opened) pending.opened->get();
            } catch (...) {
            }
        }
        throw;
    }
    return result;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
