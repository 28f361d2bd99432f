/*
 * Turns command-line options into a list of partition descriptions, uploads their contents to one
 * catalog layer and publishes the resulting commit records with one publish call. The publication
 * pulls records from an upload stage, and that pulling is what first sets uploads going. Uploads
 * may end in any order and on several threads, yet their records leave in list order; a mutex
 * guards the state the threads share. The layer type has to be known before options are checked
 * and descriptions gathered, and the stage has to be stopped before the run returns, because
 * starting an upload uses the run's local objects.
 */
#include "platform/cli/commands/catalog/layer/partition/LayerPartitionPut.h"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <istream>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "base/LineSeparator.h"
#include "base/console/ProgressBar.h"
#include "base/fs/FileInput.h"
#include "base/fs/Utf8Path.h"
#include "base/runtime/Clock.h"
#include "base/runtime/Future.h"
#include "base/runtime/Runtime.h"
#include "base/runtime/ThreadPool.h"
#include "base/text/Text.h"
#include "platform/cli/ActorSystem.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/PartitionOptions.h"
#include "platform/cli/config/IndexConfigParser.h"
#include "platform/cli/converters/KeyValueMapConverter.h"
#include "platform/cli/converters/NotQuotedSpaceSplitter.h"
#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/converters/VersionDependencyConverter.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/InputStreamHelper.h"
#include "platform/cli/validators/IndexFieldsValidator.h"
#include "platform/cli/validators/OneLineKeyValueMapValidator.h"
#include "platform/cli/validators/PartitionPathValidator.h"
#include "platform/cli/validators/PathToDirectoryValidator.h"
#include "platform/cli/validators/VersionDependencyValidator.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/converters/protobuf/ProtobufPartitionConverter.h"
#include "platform/data/client/engine/DataEngine.h"
#include "platform/data/client/facade/PublishApi.h"
#include "platform/data/client/facade/QueryApi.h"
#include "zri/ZRI.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::catalog::layer::partition {

namespace fs = std::filesystem;
namespace model = data::client::model;
using data::client::facade::CommitPartition;
using data::client::facade::CommitPartitionSource;
using data::client::facade::NewPartition;
using model::LayerTypeName;

namespace {

const std::string kPutEol = base::LINE_SEPARATOR;

// The absolute form of a path for messages; the path itself when it has none.
std::string absoluteText(const fs::path& path) {
    // The error_code overload does not report a failed lookup by throwing, so an error message
    // being built from this text is not replaced by a filesystem exception.
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? base::fs::utf8FromPath(path) : base::fs::utf8FromPath(absolute);
}

// Whether `path` lies inside `folder` (both canonical where they exist), so that neither ".." nor a link leads out.
bool staysInside(const fs::path& folder, const fs::path& path) {
    // If either path cannot be resolved, the answer is false, so callers treat the path as lying
    // outside.
    std::error_code error;
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error) return false;
    const fs::path target = fs::weakly_canonical(path, error);
    if (error) return false;
    // Paths are compared component by component, not as text: for the folder /data/in, the target
    // /data/in/a matches both root components and has one left, so it is inside, while /data/in2/a
    // already differs at "in2". The folder itself has no component left over and does not count as
    // inside.
    const auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return rootEnd == root.end() && targetAt != target.end();
}

template <class I>
I parseDecimal(const std::string& text) {
    I value{};
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is skipped by hand.
    if (begin != end && *begin == '+') ++begin;
    const auto [at, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || at != end) {
        throw std::invalid_argument("For input string: \"" + text + "\"");
    }
    return value;
}

// Java's trim: leading and trailing blanks and control characters.
std::string trimmed(const std::string& text) {
    // Bytes are compared as unsigned; with a signed char, the bytes of a non-ASCII UTF-8 character
    // would be negative and be cut off as if they were blanks. A text of blanks only ends with
    // begin equal to end and gives an empty string.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

// Whether the partition's input is a file of at most `limit` bytes (standard input never is).
bool smallFile(const std::string& path, std::uintmax_t limit) {
    if (path == "-") return false;
    // When no size is available the input counts as not small, so it falls under the stricter
    // upload limit.
    const auto size = base::fs::regularFileSize(path);
    return size && *size <= limit;
}

// A stream that reads another one and counts the bytes it hands out on a progress bar.
class CountedInput final : public std::istream {
public:
    CountedInput(std::shared_ptr<std::istream> source, std::shared_ptr<base::console::ProgressBar> bar)
        : std::istream(nullptr), buffer_(std::move(source), std::move(bar)) {
        // The base class is built before buffer_ exists, so it starts with a null buffer, which
        // sets badbit. Installing the real buffer here also clears that state; without this call
        // every read would fail.
        rdbuf(&buffer_);
    }

private:
    class Buffer final : public std::streambuf {
    public:
        Buffer(std::shared_ptr<std::istream> source, std::shared_ptr<base::console::ProgressBar> bar)
            : source_(std::move(source)), bar_(std::move(bar)), bytes_(64 * 1024) {}

    protected:
        int_type underflow() override {
            // Called when the buffered bytes are used up. The bar advances by what was fetched
            // from the source, not by what the reader has consumed so far.
            const std::streamsize got =
                source_->rdbuf()->sgetn(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
            if (got <= 0) return traits_type::eof();
            bar_->stepBy(got);
            setg(bytes_.data(), bytes_.data(), bytes_.data() + got);
            return traits_type::to_int_type(bytes_.front());
        }
        // Large reads go straight to the caller's buffer.
        std::streamsize xsgetn(char* out, std::streamsize n) override {
            // Bytes left over from underflow must go out first to keep the order, and they were
            // already counted there. With 100 bytes buffered and a read of 1000, 100 are copied,
            // up to 900 come from the source, and the bar advances only by those.
            std::streamsize done = std::min<std::streamsize>(n, egptr() - gptr());
            if (done > 0) {
                std::copy(gptr(), gptr() + done, out);
                // The cast cannot lose anything, since the get area never exceeds the 64 KiB
                // buffer.
                gbump(static_cast<int>(done));
            }
            if (done < n) {
                const std::streamsize got = source_->rdbuf()->sgetn(out + done, n - done);
                if (got > 0) {
                    bar_->stepBy(got);
                    done += got;
                }
            }
            return done;
        }

    private:
        std::shared_ptr<std::istream> source_;
        std::shared_ptr<base::console::ProgressBar> bar_;
        std::vector<char> bytes_;
    };

    Buffer buffer_;
};

// The upload stage as the publication pulls it: each description starts its upload when it enters the stage, and
// the commit records leave in the order of the descriptions. A small file enters while fewer than
// `smallParallelism` uploads run, any other input only while fewer than `parallelism` do; the stage holds at most
// twice `smallParallelism` records, those not yet pulled included. With `startsWhereUploadsEnd`, the end of an
// upload starts the next one on the thread it ended on, which takes that upload as its task ends (no wake of
// another worker); else uploads start only as the stage is pulled. `stop` starts no more and waits for those being
// started, so that none starts after the run that made the stage.
class OrderedUploads final : public CommitPartitionSource, public std::enable_shared_from_this<OrderedUploads> {
public:
    using Upload =
        std::function<base::runtime::Future<CommitPartition>(const LayerPartitionPut::PartitionDescription&)>;

    // smallParallelism is raised to at least parallelism. When the two are equal, room() never has
    // to ask for a file size, because the total limit is reached at the same moment as the
    // stricter one.
    OrderedUploads(std::vector<LayerPartitionPut::PartitionDescription> descriptions, Upload upload,
                   std::size_t parallelism, std::size_t smallParallelism, std::uintmax_t smallBytes,
                   bool startsWhereUploadsEnd, base::runtime::Clock& clock,
                   std::shared_ptr<base::console::ProgressBar> progress)
        : descriptions_(std::move(descriptions)),
          upload_(std::move(upload)),
          parallelism_(parallelism),
          smallParallelism_(std::max(parallelism, smallParallelism)),
          smallBytes_(smallBytes),
          startsWhereUploadsEnd_(startsWhereUploadsEnd),
          clock_(clock),
          progress_(std::move(progress)) {}
    ~OrderedUploads() override { closeProgress(); }

    // Waits for the oldest record and hands it out. On a timeout that record stays at the front,
    // so the next pull waits for the same one. Pulls have to come one at a time, because the front
    // is read and removed under separate locks. Any exception stops the stage before it reaches
    // the caller.
    Pull pull(std::optional<base::runtime::SteadyTime> deadline, std::optional<CommitPartition>& out) override {
        try {
            fill();
            base::runtime::Future<CommitPartition> head;
            {
                std::lock_guard lock(mutex_);
                // A failure to start an upload is thrown at once, ahead of records that are still
                // queued in front of it.
                if (failure_) std::rethrow_exception(failure_);
                if (stage_.empty()) {
                    closeProgress();
                    return Pull::Ended;
                }
                head = stage_.front();
            }
            if (deadline) {
                const auto now = clock_.now();
                // A record that is already there is delivered even when the deadline has passed;
                // the deadline only limits waiting.
                if (!head.isReady()) {
                    if (*deadline <= now) return Pull::TimedOut;
                    try {
                        head.get(*deadline - now, clock_);
                    } catch (const base::runtime::TimeoutException&) {
                        return Pull::TimedOut;
                    }
                }
            }
            // Waiting happens without the lock, because the completion of an upload takes the same
            // mutex before it fulfils its slot. A failed upload throws here and ends the pull
            // through the catch block.
            out = head.get();
            {
                std::lock_guard lock(mutex_);
                stage_.pop_front();
            }
            // Removing the record may have made room in the stage, so the next uploads start now
            // and not only at the following pull.
            fill();
            std::lock_guard lock(mutex_);
            if (failure_) std::rethrow_exception(failure_);
            return Pull::Element;
        } catch (...) {
            stop();
            closeProgress();
            throw;
        }
    }

    void stop() {
        // Moving next_ to the end makes room() refuse further entries, and clearing the stage
        // makes a later pull report the end unless a start has failed. Uploads already running are
        // not cancelled; their callbacks keep their own slots. Must not be called from inside the
        // upload function, as it would wait for that very start to end.
        std::unique_lock lock(mutex_);
        next_ = descriptions_.size();
        stage_.clear();
        startsEnded_.wait(lock, [this] { return starting_ == 0; });
    }

private:
    using Slot = base::runtime::Promise<CommitPartition>;

    // Starts uploads while the stage has room. An upload that ends while this thread starts it leaves the room it
    // made to this loop.
    void fill() {
        // An upload may complete while it is being started, which runs its callback on this thread
        // inside the loop below. Returning here avoids recursion that could grow with the number
        // of partitions; the outer loop sees the freed room on its next round.
        if (fillingHere) return;
        fillingHere = true;
        // Resets the flag on each way out, exceptions included; a flag left set would keep this
        // thread from filling again.
        const FillEnds fillEnds;
        for (;;) {
            std::size_t index = 0;
            std::shared_ptr<Slot> slot;
            {
                std::lock_guard lock(mutex_);
                // Room is judged afresh each round, since other threads may end or start uploads
                // between two rounds.
                const Room r = room();
                if (r == Room::None) return;
                index = next_;
                if (r == Room::Enter) {
                    slot = std::make_shared<Slot>();
                    ++next_;
                    ++running_;
                    ++starting_;
                    // The future is queued under the same lock that advances next_. That fixes the
                    // output order even when several threads fill at once and their uploads start
                    // in a different order.
                    stage_.push_back(slot->future());
                }
            }
            if (!slot) {
                // The size of the next file decides, read outside the lock.
                const bool small = smallFile(descriptions_[index].partitionPath, smallBytes_);
                // Another thread may have entered this description while the size was being read;
                // the answer is then out of date and is dropped. Either way the loop asks room()
                // again.
                std::lock_guard lock(mutex_);
                if (next_ == index) sized_ = {index, small};
                continue;
            }
            // Counts the start as ended when this round is left, also by an exception, so that
            // stop() does not wait forever.
            const Started started{*this};
            // Runs without the lock, because the upload can complete right away and its callback
            // locks the mutex itself.
            start(descriptions_[index], slot);
        }
    }

    // The end of a fill on this thread.
    struct FillEnds {
        ~FillEnds() { fillingHere = false; }
    };
    // The end of a start, however it went.
    struct Started {
        OrderedUploads& uploads;
        ~Started() {
            std::lock_guard lock(uploads.mutex_);
            // Notified while the lock is held, so a thread in stop() cannot return, and perhaps
            // let the stage go, before this thread has finished with the condition variable.
            if (--uploads.starting_ == 0) uploads.startsEnded_.notify_all();
        }
    };
    // Whether this thread runs a fill.
    static thread_local bool fillingHere;

    // AskSize means that only a small file may still enter and the size of the next one is not
    // known yet; fill() then reads it and asks again.
    enum class Room { None, Enter, AskSize };
    // Whether the next description enters the stage; under the lock.
    Room room() const {
        if (failure_ || next_ >= descriptions_.size()) return Room::None;
        // The second test bounds finished records that wait behind a slow one. With a small limit
        // of 16, nothing enters once 16 uploads run or 32 records are queued.
        if (running_ >= smallParallelism_ || stage_.size() >= 2 * smallParallelism_) return Room::None;
        // With limits of 4 and 16, any input enters while up to 3 uploads run; from 4 to 15 only a
        // small file does. A large file at the front also holds back the small ones behind it,
        // since descriptions are not overtaken.
        if (running_ < parallelism_) return Room::Enter;
        // The cached answer holds for one index only, so it is ignored as soon as next_ has moved
        // on.
        if (!sized_ || sized_->first != next_) return Room::AskSize;
        return sized_->second ? Room::Enter : Room::None;
    }

    // Every path ends with the slot fulfilled and running_ lowered once: here if the upload
    // function throws, otherwise in the completion callback.
    void start(const LayerPartitionPut::PartitionDescription& description, const std::shared_ptr<Slot>& slot) {
        if (progress_) progress_->step();
        base::runtime::Future<CommitPartition> upload;
        try {
            upload = upload_(description);
        } catch (...) {
            {
                std::lock_guard lock(mutex_);
                // Only the first failure is kept. Setting it makes room() refuse new entries and
                // the next check in pull() throw.
                if (!failure_) failure_ = std::current_exception();
                // No callback was registered for this upload, so the count taken in fill() is
                // given back here.
                --running_;
            }
            // The future is already queued, so it needs an outcome, or a pull waiting on it would
            // not wake.
            slot->setException(std::current_exception());
            return;
        }
        // The callback holds a shared pointer to the stage, so the stage outlives uploads that end
        // after the run has let go of it. This requires the stage to be owned by a shared_ptr
        // before it is first pulled.
        upload.onComplete([self = shared_from_this(), slot](const base::runtime::Future<CommitPartition>& done) {
            {
                std::lock_guard lock(self->mutex_);
                // Lowered before fill() is called, so that the room this upload leaves is visible
                // to it. The lock is released first, because fill() takes it again.
                --self->running_;
            }
            // If this thread is already inside a fill, that loop picks up the freed room.
            if (self->startsWhereUploadsEnd_ && !fillingHere) {
                const base::runtime::ThreadPool::TaskEndsNext endsNext;
                self->fill();
            }
            // The slot is fulfilled only after the next uploads were given their chance to start,
            // so a waiting pull wakes with the stage already refilled.
            if (auto error = done.error()) {
                slot->setException(error);
            } else {
                slot->setValue(done.get());
            }
        });
    }

    void closeProgress() {
        // Can run several times for one bar: at the end of the stage, after a failure and in the
        // destructor.
        if (progress_) progress_->close();
    }

    const std::vector<LayerPartitionPut::PartitionDescription> descriptions_;
    const Upload upload_;
    const std::size_t parallelism_;
    const std::size_t smallParallelism_;
    const std::uintmax_t smallBytes_;
    const bool startsWhereUploadsEnd_;
    base::runtime::Clock& clock_;
    const std::shared_ptr<base::console::ProgressBar> progress_;
    std::mutex mutex_;
    std::condition_variable startsEnded_;
    // Guarded by `mutex_`: the records in description order, the next description, the uploads running and being
    // started, the first failure to start one.
    std::deque<base::runtime::Future<CommitPartition>> stage_;
    std::size_t next_ = 0;
    std::size_t running_ = 0;
    std::size_t starting_ = 0;
    std::exception_ptr failure_;
    // The next description and whether it is a small file, once read.
    std::optional<std::pair<std::size_t, bool>> sized_;
};

// The flag belongs to the thread, not to one stage, so a running fill suppresses a nested one for
// any stage on that thread.
thread_local bool OrderedUploads::fillingHere = false;

// Stops the uploads when the scope ends, whatever its outcome.
struct StopOnExit {
    OrderedUploads& uploads;
    ~StopOnExit() { uploads.stop(); }
};

// Waits for a future when the scope ends, whatever its outcome.
template <class T>
struct AwaitOnExit {
    // Held by reference, so the future has to be declared before the guard. The value may have
    // been read by then; get() is simply called again.
    const base::runtime::Future<T>& future;
    ~AwaitOnExit() {
        try {
            future.get();
        } catch (...) {
            // Its failure is reported where the value is used, or does not matter.
        }
    }
};

}  // namespace

// The main parameter takes exactly two values, which the run later reads as catLayer_.at(0), the
// catalog, and catLayer_.at(1), the layer ID.
void LayerPartitionPut::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(catLayer_).arity(2).required().description("<catalog ZRI> <layer ID>");
    options.option("--partitions", partitionsPath_)
        .variableArity()
        .noSplit()
        .validateWith<PartitionPathValidator>()
        .description("Description of partitions as key/value pairs (<partition ID>:<path to file>)");
    options.option("--input", inputPath_)
        .validateWith<PathToDirectoryValidator>()
        .description("The source directory to upload files from");
    options.option("--dependency", dependencies_, std::make_shared<VersionDependencyConverter>())
        .variableArity()
        .noSplit()
        .validateWith<VersionDependencyValidator>()
        .description(
            "List of the dependencies for this publication in format catalog-zri:version[:direct], where `direct` is "
            "either true (default value) or false");
    options.option("--index-fields", indexFields_, std::make_shared<IndexFieldsConverter>())
        .variableArity()
        .noSplit()
        .validateWith<IndexFieldsValidator>()
        .description(
            "List of the index fields for this publication in format "
            "<bool|int|string|ostreltile|timewindow>:<index-key>:<index-value>");
    options.option("--metadata", metadata_, std::make_shared<KeyValueMapConverter>())
        .variableArity()
        .splitter(std::make_shared<NotQuotedSpaceSplitter>())
        .validateWith<OneLineKeyValueMapValidator>()
        .description("List of a user-defined fields that can store an extra information (key1=val1 key2=val2...)");
    declareEncode(options, codec_);
}

ClientConfigurationMode LayerPartitionPut::getClientConfigurationMode() const {
    return codecClientMode(local_, codec_);
}

// Runs before any input file is looked at, so an option that does not fit the layer type is
// reported first. For an index layer only an active codec is refused; one that is present but
// inactive passes.
void LayerPartitionPut::validateParametersApplicability(LayerTypeName layerType) const {
    if (layerType != LayerTypeName::Index && !indexFields_.empty()) {
        throw std::runtime_error("'--index-fields' parameter can be used only for an Index layer");
    }
    if (layerType == LayerTypeName::Index) {
        if (codec_ && codec_->active) {
            throw ParameterException("The parameter --encode is not applicable for index layer");
        }
        return;
    }
    if (layerType == LayerTypeName::Stream) {
        throw ParameterException("Cannot put partitions into the Stream layer" + kPutEol +
                                 "Use 'catalog layer stream put' command instead");
    }
}

std::vector<LayerPartitionPut::PartitionDescription> LayerPartitionPut::parsePartitionDescriptions(
    LayerTypeName layerType) const {
    // With both options, --partitions selects files below the --input folder; with --partitions
    // alone its paths are used as given; with --input alone each eligible file in the folder
    // becomes a partition. With neither, the list is empty and the run still publishes.
    std::vector<PartitionDescription> descriptions;
    if (inputPath_ && !partitionsPath_.empty()) {
        descriptions = getSelectedPartitionsFromInputDirectory(layerType);
    } else if (!partitionsPath_.empty()) {
        descriptions = getPartitionsByName(layerType);
    } else if (inputPath_) {
        descriptions = getPartitionsFromInputDirectory(layerType);
    } else {
        return descriptions;
    }
    if (layerType == LayerTypeName::Index) applyIndexFields(descriptions);
    return descriptions;
}

std::vector<LayerPartitionPut::PartitionDescription> LayerPartitionPut::getSelectedPartitionsFromInputDirectory(
    LayerTypeName layerType) const {
    // Each path is resolved against the input folder, so "-" here names a file called "-" in it
    // and not standard input.
    std::vector<PartitionDescription> descriptions;
    std::vector<std::string> missing;
    const fs::path folder(base::fs::pathFromUtf8(*inputPath_));
    for (const auto& entry : partitionsPath_) {
        const auto [id, relative] = option_text::splitAtFirst(entry, ':');
        const fs::path rel(base::fs::pathFromUtf8(relative.value_or("")));
        // Joining with an absolute path drops the folder: "/in" / "/etc/x" is "/etc/x". The check
        // below must therefore come before the joined path is used.
        const fs::path joined = folder / rel;
        // Only a path that stays inside the input folder, neither absolute nor led out by ".." or a link.
        if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory() || !staysInside(folder, joined)) {
            throw ParameterException("Path specified in --partitions should be relative to --input value");
        }
        std::error_code error;
        // Missing files are collected, so that one message can name all of them, whereas a path
        // that leaves the folder ends the run at once.
        if (!fs::exists(joined, error)) missing.push_back(base::fs::utf8FromPath(joined));
        descriptions.push_back(PartitionDescription{base::fs::utf8FromPath(joined), id, layerType, {}});
    }
    if (missing.size() == 1) throw ParameterException("File " + missing.front() + " doesn't exist");
    if (missing.size() > 1) throw ParameterException("Files " + base::text::join(missing, ",") + " don't exist");
    return descriptions;
}

std::vector<LayerPartitionPut::PartitionDescription> LayerPartitionPut::getPartitionsByName(
    LayerTypeName layerType) const {
    std::vector<PartitionDescription> descriptions;
    for (const auto& entry : partitionsPath_) {
        const auto [id, path] = option_text::splitAtFirst(entry, ':');
        // An entry without a path arrives here as an empty string, which names no existing file
        // and is refused. For "p1:-" the check passes and the upload reads standard input.
        checkPartitionPath(path.value_or(""));
        descriptions.push_back(PartitionDescription{path.value_or(""), id, layerType, {}});
    }
    return descriptions;
}

void LayerPartitionPut::checkPartitionPath(const std::string& path) {
    if (path == "-") return;
    std::error_code error;
    // When the status cannot be read, its type is unknown and fs::exists is false, so such a path
    // is reported as not existing. Links are followed, and anything that exists and is not a
    // directory is accepted.
    const fs::file_status status = fs::status(base::fs::pathFromUtf8(path), error);
    if (!fs::exists(status)) {
        throw ParameterException("The file with partition contents " + absoluteText(base::fs::pathFromUtf8(path)) +
                                 " does not exist");
    }
    if (fs::is_directory(status)) {
        throw ParameterException(absoluteText(base::fs::pathFromUtf8(path)) +
                                 " is a directory. A partition content should be a file");
    }
}

std::vector<LayerPartitionPut::PartitionDescription> LayerPartitionPut::getPartitionsFromInputDirectory(
    LayerTypeName layerType) const {
    // The file name becomes the partition name. Subfolders are not entered: with a.bin, .hidden
    // and sub/b.bin in the folder, the only partition is a.bin.
    const fs::path folder = fs::absolute(base::fs::pathFromUtf8(*inputPath_));
    // (file name, path) of each file; the paths of one folder sort as their names do.
    std::vector<std::pair<std::string, std::string>> files;
    try {
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = base::fs::utf8FromPath(entry.path().filename());
            // The index rules file is configuration, so it is not uploaded, whatever the type of
            // the layer.
            if (name.empty() || name.front() == '.' || name == INDEX_PROPERTIES) continue;
            // A link counts as the regular file it names, as long as that file is inside the folder.
            if (!entry.is_regular_file()) continue;
            if (entry.is_symlink() && !staysInside(folder, entry.path())) continue;
            files.emplace_back(std::move(name), base::fs::utf8FromPath(entry.path()));
        }
    } catch (const std::exception&) {
        // The original filesystem error stays attached as the nested cause.
        std::throw_with_nested(
            std::runtime_error("Error while trying to list input files in " + base::fs::utf8FromPath(folder)));
    }
    // Directory iteration has no defined order; sorting makes the upload and publication order the
    // same on each run. Names sort as text, so "10" comes before "2".
    std::sort(files.begin(), files.end());
    std::vector<PartitionDescription> descriptions;
    descriptions.reserve(files.size());
    for (auto& [name, path] : files) {
        descriptions.push_back(PartitionDescription{std::move(path), std::move(name), layerType, {}});
    }
    return descriptions;
}

void LayerPartitionPut::applyIndexFields(std::vector<PartitionDescription>& descriptions) const {
    // Fields from the command line go to every partition and replace the rules file entirely; the
    // two are not merged. Without an input folder there is no rules file to read, so this branch
    // is taken even with no fields at all.
    if (!inputPath_ || !indexFields_.empty()) {
        for (auto& description : descriptions) {
            description.indexFields.insert(description.indexFields.end(), indexFields_.begin(), indexFields_.end());
        }
        return;
    }
    const auto rules =
        config::IndexConfigParser::loadIndexConfig(base::fs::pathFromUtf8(*inputPath_) / INDEX_PROPERTIES);
    for (const auto& rule : rules) {
        RE2::Options options;
        // RE2 would otherwise log a bad pattern itself; the exception below already reports it.
        options.set_log_errors(false);
        const RE2 mask(rule.fileMask, options);
        if (!mask.ok()) {
            throw ParameterException("Invalid fileMask '" + rule.fileMask + "' in " + INDEX_PROPERTIES + ": " +
                                     mask.error());
        }
        // The type is resolved once per rule, while the value stays text until indexValueOf
        // converts it at upload time.
        const IndexField field{model::valueOfIgnoreCase<model::IndexType>(rule.indexType), rule.indexKey,
                               rule.indexValue};
        for (auto& description : descriptions) {
            // The mask has to cover the whole file name, without its folder: "a.*" matches
            // "a1.bin", but "a" does not. A file that matches several rules collects a field from
            // each.
            if (RE2::FullMatch(base::fs::utf8FromPath(base::fs::pathFromUtf8(description.partitionPath).filename()),
                               mask)) {
                description.indexFields.push_back(field);
            }
        }
    }
    // A file that no rule matched is left out of the publication. If none matched, the list
    // becomes empty and the summary says so.
    std::erase_if(descriptions, [](const PartitionDescription& d) { return d.indexFields.empty(); });
}

model::IndexValue LayerPartitionPut::indexValueOf(const IndexField& field) {
    // Called while an upload starts, so a malformed number throws inside the stage's start() and
    // fails the whole publication.
    switch (field.type) {
        case model::IndexType::Bool:
            // Any text other than "true", compared without regard to case, gives false; "yes" is
            // false as well.
            return model::BooleanIndexValue{base::text::equalsIgnoreCase(field.value, "true")};
        case model::IndexType::Int:
            return model::IntIndexValue{parseDecimal<std::int32_t>(field.value)};
        case model::IndexType::String:
            return model::StringIndexValue{field.value};
        case model::IndexType::OstrelTile:
            return model::OstrelTileIndexValue{parseDecimal<std::int64_t>(field.value)};
        case model::IndexType::TimeWindow:
            return model::TimeWindowIndexValue{parseDecimal<std::int64_t>(field.value)};
        case model::IndexType::Unsupported:
            break;
    }
    throw std::runtime_error("Incorrect index filed type");
}

std::string LayerPartitionPut::summary(const std::vector<PartitionDescription>& descriptions,
                                       const ConsoleFormatHelper& format) {
    // The text is composed before the upload, while the descriptions are still at hand, and shown
    // only if publishing succeeds. Names are trimmed for the message alone; the partitions keep
    // theirs as given.
    if (descriptions.empty()) {
        return format.formatWarningMessage(
            "No partition was found to upload. Only the catalog metadata version has been incremented");
    }
    std::vector<std::string> ids;
    for (const auto& description : descriptions) ids.push_back(trimmed(description.partitionName));
    std::sort(ids.begin(), ids.end());
    if (ids.size() == 1) return kPutEol + "Partition " + ids.front() + " was successfully uploaded";
    return kPutEol + "Partitions " + base::text::join(ids, ", ") + " were successfully uploaded";
}

std::optional<std::uintmax_t> LayerPartitionPut::byteProgressSize(
    const std::vector<PartitionDescription>& descriptions) {
    // Bytes are tracked only for a single file whose size can be read and reaches the threshold; a
    // size equal to BYTE_PROGRESS_BYTES qualifies. Standard input has no size known in advance.
    if (descriptions.size() != 1 || descriptions.front().partitionPath == "-") return std::nullopt;
    std::error_code error;
    const auto size = fs::file_size(base::fs::pathFromUtf8(descriptions.front().partitionPath), error);
    if (error || size < BYTE_PROGRESS_BYTES) return std::nullopt;
    return size;
}

std::string LayerPartitionPut::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(catLayer_.at(0));
    const std::string layerId = catLayer_.at(1);
    zri::ZriUtil::validateLocal(catalog, local_);

    base::runtime::Runtime& runtime = context.supplyActorSystem()->runtime();
    auto& client = DataClientSettingsHelper::getDataClient(context);
    const auto settings = DataClientSettingsHelper::getSettings(context, client);
    DataCommandUtil::checkIfCatalogExists(*client.adminApi(settings), catalog, context.console().format());
    auto queryApi = client.queryApi(catalog, settings);
    const auto latestVersion = queryApi->getLatestVersion(std::nullopt);
    // The request runs while the layer is read and the inputs are gathered; it is waited for on every way out, so
    // that no answer arrives after the run has ended.
    const AwaitOnExit<std::optional<std::int64_t>> awaitLatestVersion{latestVersion};
    auto writeEngine = data::client::engine::DataEngine::get(runtime).writeEngine(catalog, settings);
    auto publishApi = client.publishApi(catalog, settings);
    const LayerTypeName layerType = DataCommandUtil::getLayerType(*queryApi, layerId);

    validateParametersApplicability(layerType);
    std::vector<PartitionDescription> descriptions = parsePartitionDescriptions(layerType);
    // Has to be built here, because the descriptions are moved into the stage further down.
    const std::string result = summary(descriptions, context.console().format());

    // One converter for the run: the schema bundle is read (or downloaded) and parsed once, whatever the number of
    // partitions. It converts every payload kind, file contents included.
    std::shared_ptr<const data::client::converters::PartitionEncoder> encoder;
    // Without an active codec the encoder stays null, which also lets the stage start uploads on
    // the threads where others end.
    if (codec_ && codec_->active) {
        std::optional<fs::path> schema;
        if (codec_->pathToSchema) schema = base::fs::pathFromUtf8(*codec_->pathToSchema);
        encoder = data::client::converters::ProtobufPartitionConverter::forCodec(schema, catalog, settings, runtime);
    }

    // The bar: the bytes of one large file as they are read for the upload, else the partitions as they start.
    std::shared_ptr<base::console::ProgressBar> progress;
    std::shared_ptr<base::console::ProgressBar> bytes;
    // At most one of the two bars exists: `bytes` is advanced by CountedInput, `progress` by the
    // stage. With no descriptions there is neither.
    if (const auto size = byteProgressSize(descriptions)) {
        bytes = base::console::ProgressBar::newProgressBar("Uploading " + trimmed(descriptions.front().partitionName),
                                                           static_cast<std::int64_t>(*size), "MiB", 1024 * 1024);
    } else if (!descriptions.empty()) {
        progress = base::console::ProgressBar::newProgressBar(static_cast<std::int64_t>(descriptions.size()));
    }
    const auto metadata = metadata_;
    std::istream& standardInput = context.input();
    // The write engine and standard input are captured by reference. This works because the
    // function is called only while an upload is being started, and stopUploads waits for such
    // calls before these objects go out of scope.
    OrderedUploads::Upload upload = [&writeEngine, layerId, metadata, encoder, &standardInput,
                                     bytes](const PartitionDescription& description) {
        std::shared_ptr<std::istream> input = InputStreamHelper::open(description.partitionPath, standardInput);
        if (bytes) input = std::make_shared<CountedInput>(std::move(input), bytes);
        NewPartition partition{description.partitionName, layerId, NewPartition::InputStreamData{input}};
        if (!metadata.empty()) {
            partition.metadata.emplace();
            for (const auto& [key, value] : metadata) (*partition.metadata)[key] = value;
        }
        if (!description.indexFields.empty()) {
            partition.fields.emplace();
            for (const auto& field : description.indexFields) {
                // When a key occurs more than once, the last field wins: int:k:1 followed by
                // int:k:2 stores 2.
                partition.fields->insert_or_assign(field.key, indexValueOf(field));
            }
        }
        // A conflict names what it is about; the stored object's description, its cause, follows on a line of its
        // own.
        return writeEngine.put(partition, encoder)
            .recover([name = description.partitionName](std::exception_ptr failure) -> CommitPartition {
                try {
                    // Rethrowing is how the type of the failure is found out. Only a conflict is
                    // given a new message; other exceptions leave this handler unchanged, and no
                    // failure is turned into a record.
                    std::rethrow_exception(failure);
                } catch (const data::client::ConflictException& conflict) {
                    std::throw_with_nested(std::runtime_error("Conflict: the data handle " + conflict.dataHandle() +
                                                              " of partition " + name +
                                                              " is already taken in the durable blob store."));
                }
            });
    };
    // An encoder converts on the thread that pulls the stage only.
    auto uploads = std::make_shared<OrderedUploads>(
        std::move(descriptions), std::move(upload), local_ ? LOCAL_PARALLELISM : PARALLELISM,
        local_ ? LOCAL_SMALL_PARALLELISM : PARALLELISM, SMALL_FILE_BYTES, encoder == nullptr, runtime.clock(),
        progress);
    // Declared after everything the upload function refers to, so it is destroyed first and no
    // upload starts against objects that are already gone.
    const StopOnExit stopUploads{*uploads};

    try {
        if (layerType == LayerTypeName::Index) {
            // Waiting on the result keeps this frame alive while the publication pulls the stage.
            publishApi->publishIndex(layerId, uploads).get();
        } else {
            // Read inside the try block, so a failed version request is also reported as a failed
            // publication. An index layer does not use the version.
            const std::optional<std::int64_t> baseVersion = latestVersion.get();
            publishApi->publishBatch2(baseVersion, std::vector<std::string>{layerId}, dependencies_, uploads).get();
        }
    } catch (const std::exception& failure) {
        if (progress) progress->close();
        if (bytes) bytes->close();
        // The message repeats the text of the cause, and the cause itself stays nested for callers
        // that unwind it.
        std::throw_with_nested(std::runtime_error(std::string("Partition publishing failed. ") + failure.what()));
    }
    if (progress) progress->close();
    if (bytes) bytes->close();
    return result;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::partition
