#include "platform/cli/commands/catalog/layer/partition/PartitionDownloader.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "base/fs/OutputFile.h"
#include "base/fs/TempFiles.h"
#include "base/fs/Utf8Path.h"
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

// What became of one partition of the selection. Held: its whole payload was read and waits in the slot for the
// downloading thread to write its file.
enum class Outcome { Pending, Held, Written, Missing, Failed };

// One listed partition, from its listing until its outcome is handed on.
struct Slot {
    StoredPartition partition;
    fs::path path;
    Outcome outcome = Outcome::Pending;  // guarded by `Progress::mutex`
    std::exception_ptr failure;          // of a Failed one; guarded by `Progress::mutex`
    std::optional<Chunk> payload;        // of a Held one (none when empty); guarded by `Progress::mutex`
};

// The rest of a payload whose next chunk, or the failure in its place, was pulled ahead.
class Resumed final : public Source {
public:
    Resumed(Source& rest, std::optional<Chunk> ahead, std::exception_ptr failure)
        : rest_(rest), ahead_(std::move(ahead)), failure_(std::move(failure)) {}

    std::optional<Chunk> next() override {
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
        if (ahead_) return std::exchange(ahead_, std::nullopt);
        return rest_.next();
    }

private:
    Source& rest_;
    std::optional<Chunk> ahead_;
    std::exception_ptr failure_;
};

// The window shared by the lanes and the downloading thread. Selection index i is `window[i - first]`; a slot
// stays where it is until its outcome was handed on (a deque keeps the others in place as it grows and shrinks).
struct Progress {
    std::mutex mutex;
    std::condition_variable changed;  // for the downloading thread
    std::condition_variable work;     // for the lanes
    std::deque<Slot> window;          // guarded by `mutex`
    std::size_t first = 0;            // the selection index of the window's front; guarded by `mutex`
    std::size_t next = 0;             // the first partition no lane has taken; guarded by `mutex`
    std::size_t lanes = 0;            // lanes that have not ended; guarded by `mutex`
    std::size_t held = 0;             // bytes of the Held payloads; guarded by `mutex`
    bool open = false;                // lanes may take partitions; guarded by `mutex`
    bool listed = false;              // the listing ended; guarded by `mutex`
    bool stopped = false;             // a failure ends the taking of partitions; guarded by `mutex`
    // The partition whose outcome the downloading thread waits for, while it waits; guarded by `mutex`. Lanes wake
    // it only for that one, for a failure, or when they end.
    std::optional<std::size_t> awaited;

    std::size_t end() const { return first + window.size(); }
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

// The file of the ids spilled so far: the first `size_` bytes are theirs (a failed write may leave more behind them).
class PartitionIds::Spill {
public:
    // None when no temporary file can be made.
    static std::unique_ptr<Spill> make() {
        std::unique_ptr<Spill> spill;
        try {
            spill.reset(new Spill(base::fs::createPrivateTempFile("qev-partition-ids-")));
        } catch (const std::exception&) {
            return nullptr;
        }
        if (!spill->file_.is_open()) return nullptr;
        // Nothing is left behind should the run end early; where an open file cannot be removed, that waits.
        std::error_code error;
        if (fs::remove(spill->path_, error)) spill->path_.clear();
        return spill;
    }

    ~Spill() {
        file_.close();
        std::error_code ignored;
        if (!path_.empty()) fs::remove(path_, ignored);
    }
    Spill(const Spill&) = delete;
    Spill& operator=(const Spill&) = delete;

    // False when the text could not be written whole.
    bool append(std::string_view text) {
        file_.clear();
        file_.seekp(static_cast<std::streamoff>(size_));
        file_.write(text.data(), static_cast<std::streamsize>(text.size()));
        file_.flush();
        if (!file_) {
            file_.clear();
            return false;
        }
        size_ += text.size();
        return true;
    }

    void writeTo(std::ostream& out) {
        file_.clear();
        file_.seekg(0);
        std::vector<char> block(64 * 1024);
        for (std::uint64_t left = size_; left > 0;) {
            const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size()));
            file_.read(block.data(), want);
            if (file_.gcount() != want) throw std::runtime_error("Failed to read back the ids of the partitions");
            out.write(block.data(), want);
            left -= static_cast<std::uint64_t>(want);
        }
    }

private:
    explicit Spill(fs::path path)
        : path_(std::move(path)), file_(path_, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc) {}

    fs::path path_;  // while the file could not be removed
    std::fstream file_;
    std::uint64_t size_ = 0;
};

PartitionIds::PartitionIds(std::size_t held) : held_(held == 0 ? 1 : held) {}
PartitionIds::PartitionIds(PartitionIds&&) noexcept = default;
PartitionIds& PartitionIds::operator=(PartitionIds&&) noexcept = default;
PartitionIds::~PartitionIds() = default;

void PartitionIds::add(std::string_view id) {
    if (count_++ > 0) text_ += ',';
    text_ += id;
    if (text_.size() >= held_ && !noFile_) spill();
}

void PartitionIds::spill() {
    if (!spilled_) spilled_ = Spill::make();
    if (spilled_ && spilled_->append(text_)) {
        text_.clear();
        return;
    }
    noFile_ = true;
}

void PartitionIds::writeTo(std::ostream& out) const {
    if (spilled_) spilled_->writeTo(out);
    out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
}

std::string PartitionIds::joined() const {
    if (!spilled_) return text_;
    std::ostringstream out;
    writeTo(out);
    return std::move(out).str();
}

PartitionDownloader::PartitionDownloader(base::runtime::Executor& writers, Open open, std::size_t parallelism,
                                         std::size_t window)
    : writers_(writers),
      open_(std::move(open)),
      parallelism_(parallelism == 0 ? 1 : parallelism),
      window_(window == 0 ? 1 : window) {}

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

// The chunks go straight to the file's descriptor: a payload of one chunk is one write call.
void PartitionDownloader::writeFile(const fs::path& path, Source& source, const std::optional<Chunk>& first) {
    auto out = base::fs::OutputFile::create(path);
    // Nothing is removed when the file could not be made: whatever is there is not ours.
    if (!out) throw std::runtime_error("Failed to create the file " + base::fs::utf8FromPath(path));
    try {
        const auto put = [&](const Chunk& chunk) {
            if (!out->write(chunk.data(), chunk.size()))
                throw std::runtime_error("Failed to write the file " + base::fs::utf8FromPath(path));
        };
        if (first) put(*first);
        while (auto chunk = source.next()) put(*chunk);
        if (!out->close()) throw std::runtime_error("Failed to write the file " + base::fs::utf8FromPath(path));
    } catch (...) {
        out.reset();
        std::error_code ignored;
        fs::remove(path, ignored);
        throw;
    }
}

DownloadedPartitions PartitionDownloader::download(const std::vector<StoredPartition>& partitions,
                                                   const fs::path& folder, const std::string& suffix,
                                                   const OnFileWritten& onFileWritten) const {
    for (const auto& partition : partitions) Utils::outputPathOf(folder, fileNameOf(partition, suffix));
    std::size_t index = 0;
    const Listing listing = [&]() -> std::optional<StoredPartition> {
        if (index == partitions.size()) return std::nullopt;
        return partitions[index++];
    };
    return download(listing, folder, suffix, onFileWritten);
}

DownloadedPartitions PartitionDownloader::download(const Listing& listing, const fs::path& folder,
                                                   const std::string& suffix,
                                                   const OnFileWritten& onFileWritten) const {
    DownloadedPartitions result;
    auto progress = std::make_shared<Progress>();
    // Opens the payload of a taken partition, waits for it and writes the file; the outcome is recorded under the
    // lock, after which the slot is not touched again here.
    const auto process = [this, progress](std::size_t index) {
        Slot* slot = nullptr;
        {
            std::lock_guard lock(progress->mutex);
            slot = &progress->window[index - progress->first];
        }
        const StoredPartition& partition = slot->partition;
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
        // A small payload read whole is left in the window: its file is made by the downloading thread, so that
        // the lanes do not contend for the folder. The chunk after a small first one is pulled to know that.
        std::optional<Chunk> ahead;
        std::exception_ptr broken;
        bool whole = outcome == Outcome::Written && !first;
        if (outcome == Outcome::Written && first && first->size() <= WHOLE_CHUNK) {
            try {
                ahead = source->next();
            } catch (...) {
                broken = std::current_exception();
            }
            whole = !ahead && !broken;
        }
        if (whole) {
            const std::size_t size = first ? first->size() : 0;
            bool kept = false;
            bool wake = false;
            {
                std::lock_guard lock(progress->mutex);
                if (progress->held + size <= HELD_PAYLOADS) {
                    progress->held += size;
                    slot->payload = std::move(first);
                    slot->outcome = Outcome::Held;
                    kept = true;
                    wake = progress->awaited == index;
                }
            }
            // The slot is the downloading thread's once held.
            if (kept) {
                if (wake) progress->changed.notify_all();
                return;
            }
        }
        if (outcome == Outcome::Written) {
            try {
                Resumed rest(*source, std::move(ahead), std::move(broken));
                writeFile(slot->path, rest, first);
            } catch (...) {
                failure = std::current_exception();
                outcome = Outcome::Failed;
            }
        }
        source.reset();
        bool wake = false;
        {
            std::lock_guard lock(progress->mutex);
            slot->outcome = outcome;
            if (outcome == Outcome::Failed) {
                slot->failure = failure;
                progress->stopped = true;
            }
            wake = outcome == Outcome::Failed || progress->awaited == index;
        }
        if (outcome == Outcome::Failed) progress->work.notify_all();
        if (wake) progress->changed.notify_all();
    };
    // A lane takes the next listed partition and downloads it, then takes the next: each partition stays on one
    // thread from its request to its file.
    const auto lane = [progress, process] {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(progress->mutex);
                progress->work.wait(lock, [&] {
                    return progress->stopped || (progress->open && progress->next < progress->end()) ||
                           progress->listed;
                });
                if (progress->stopped || progress->next == progress->end()) break;
                index = progress->next++;
            }
            process(index);
        }
        {
            std::lock_guard lock(progress->mutex);
            --progress->lanes;
        }
        progress->changed.notify_all();
    };
    // Lanes that start after the first window was checked; none when the writers take no work, which leaves the
    // downloads to this thread.
    std::size_t started = 0;
    const std::size_t batch = std::max<std::size_t>(1, window_ / 8);
    const auto startLanes = [&](std::size_t listed) {
        const std::size_t lanes = std::min(parallelism_, listed);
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
    };

    std::unique_lock lock(progress->mutex);
    // Ends the lanes and raises the failure once none writes any more.
    const auto stop = [&](const std::exception_ptr& failure) {
        progress->stopped = true;
        progress->work.notify_all();
        progress->changed.wait(lock, [&] { return progress->lanes == 0; });
        std::rethrow_exception(failure);
    };
    // The outcomes are handed on in selection order, listing more whenever the front is not done and the window
    // has room.
    for (;;) {
        const Outcome state = progress->window.empty() ? Outcome::Pending : progress->window.front().outcome;
        if (state != Outcome::Pending && state != Outcome::Held) {
            Slot& front = progress->window.front();
            if (front.outcome == Outcome::Failed) stop(front.failure);
            StoredPartition partition = std::move(front.partition);
            const Outcome outcome = front.outcome;
            progress->window.pop_front();
            ++progress->first;
            if (outcome == Outcome::Missing) {
                result.failedDownloads.add(idOf(partition));
                continue;
            }
            result.successfulDownloads.add(idOf(partition));
            if (onFileWritten) {
                lock.unlock();
                try {
                    onFileWritten(partition);
                } catch (...) {
                    lock.lock();
                    stop(std::current_exception());
                }
                lock.lock();
            }
            continue;
        }
        if (!progress->listed && !progress->stopped && progress->window.size() < window_) {
            lock.unlock();
            std::optional<Slot> slot;
            std::exception_ptr failure;
            try {
                if (auto partition = listing()) {
                    fs::path path = Utils::outputPathOf(folder, fileNameOf(*partition, suffix));
                    slot.emplace(Slot{std::move(*partition), std::move(path)});
                }
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure) stop(failure);
            if (slot) {
                progress->window.push_back(std::move(*slot));
            } else {
                progress->listed = true;
            }
            if (!progress->open && (progress->listed || progress->window.size() == window_)) {
                progress->open = true;
                const std::size_t listed = progress->window.size();
                lock.unlock();
                startLanes(listed);
                lock.lock();
            }
            // Idle lanes are woken for a batch of listed partitions, not for each one.
            if (started > 0 && (progress->listed || progress->end() - progress->next >= batch)) {
                progress->work.notify_all();
            }
            continue;
        }
        if (progress->window.empty()) break;
        if (state == Outcome::Held) {
            Slot& slot = progress->window.front();
            std::optional<Chunk> payload = std::move(slot.payload);
            lock.unlock();
            std::exception_ptr failure;
            try {
                base::runtime::MemorySource none({});
                writeFile(slot.path, none, payload);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            progress->held -= payload ? payload->size() : 0;
            if (failure) stop(failure);
            slot.outcome = Outcome::Written;
            continue;
        }
        if (started == 0) {
            // No lane: this thread downloads the front itself.
            const std::size_t index = progress->next++;
            lock.unlock();
            process(index);
            lock.lock();
            continue;
        }
        if (progress->next < progress->end()) progress->work.notify_all();
        progress->awaited = progress->first;
        progress->changed.wait(lock, [&] { return progress->window.front().outcome != Outcome::Pending; });
        progress->awaited.reset();
    }
    progress->work.notify_all();
    progress->changed.wait(lock, [&] { return progress->lanes == 0; });
    return result;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
