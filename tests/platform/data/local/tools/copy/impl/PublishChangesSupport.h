/*
 * Lets a test run the publication engine in memory and inspect afterwards what it did. A test
 * fills the payload maps and settings of TestContext first, passes the context to the code under
 * test, and reads lines, downloads and bars once that call has returned. Partitions made by
 * partition() reach the engine through listOf(), which yields them one per pull, and the
 * dataHandle of a partition is the key under which the read engine finds its payload or its
 * failure. The context gives out a thread pool as its executor, so the console, the download
 * counter and the step counter accept concurrent calls.
 */
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/runtime/ThreadPool.h"
#include "platform/data/client/engine/ReadEngine.h"
#include "platform/data/local/dataservice/tools/copy/impl/MetadataPublicationUtils.h"

// Test parts for the publication engine: a console that keeps its lines, a read engine that serves payloads from
// memory (and fails for chosen handles), and a context over them with a recorded progress bar.
namespace publish_test {

namespace impl = ostrel::platform::data::local::dataservice::tools::copy::impl;
namespace utils = ostrel::platform::data::local::dataservice::tools::utils;
namespace engine = ostrel::platform::data::client::engine;
namespace model = ostrel::platform::data::client::model;
using Bytes = std::vector<std::byte>;

inline Bytes bytesOf(std::size_t size, char fill = 'x') {
    return Bytes(size, static_cast<std::byte>(fill));
}

class LinesConsole final : public utils::OutputConsole {
public:
    using utils::OutputConsole::info;
    using utils::OutputConsole::warn;
    // The message is a callable that builds its text; it runs here, before add() takes the lock,
    // so building a text never holds up other threads.
    void info(const Message& message) override { add("info", message()); }
    void warn(const Message& message) override { add("warn", message()); }
    // Returns a copy made under the lock, so the caller can go through it while other threads
    // still add lines.
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    void add(const std::string& kind, std::string text) {
        std::lock_guard lock(mutex_);
        lines_.push_back(kind + ":" + text);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Payloads by data handle; a handle in `failing` fails its download with its text.
class MemoryReadEngine final : public engine::ReadEngine {
public:
    std::map<std::string, Bytes> payloads;
    std::map<std::string, std::string> failing;
    std::atomic<int> downloads{0};

    // The byte range and the decoder are ignored: the whole stored payload is the answer. Failures
    // travel in the returned future, not as a throw from the call. std::get throws if the
    // partition is not a ReferencePartition.
    engine::Future<Bytes> getDataAsBytes(const engine::StoredPartition& partition, const model::ByteRange&,
                                         engine::DecoderPtr, std::optional<bool>) override {
        const auto& handle = std::get<model::ReferencePartition>(partition).dataHandle;
        // Counted before the lookup, so failed downloads and unknown handles count too.
        ++downloads;
        std::lock_guard lock(mutex_);
        // Looked up before the payloads, so a handle present in both maps fails.
        if (auto f = failing.find(handle); f != failing.end())
            return engine::Future<Bytes>::failedWith(std::runtime_error(f->second));
        auto p = payloads.find(handle);
        if (p == payloads.end()) return engine::Future<Bytes>::failedWith(std::runtime_error("no payload " + handle));
        return engine::Future<Bytes>::ready(p->second);
    }
    engine::Future<engine::ByteSource> getDataAsSource(const engine::StoredPartition&, const model::ByteRange&,
                                                       engine::DecoderPtr, std::optional<bool>) override {
        throw std::logic_error("unused");
    }
    engine::Future<engine::ByteSource> getObjectDataAsSource2(const std::string&, const std::string&, bool,
                                                              const model::ByteRange&) override {
        throw std::logic_error("unused");
    }
    engine::Future<Bytes> getObjectDataAsBytes2(const std::string&, const std::string&, bool,
                                                const model::ByteRange&) override {
        throw std::logic_error("unused");
    }
    engine::Future<model::ObjectMetadata> getObjectMetadata(const std::string&, const std::string&) override {
        throw std::logic_error("unused");
    }
    engine::ObjectListSource listObjects(const std::string&, const std::optional<std::string>&, bool,
                                         std::optional<std::int32_t>) override {
        throw std::logic_error("unused");
    }
    std::shared_ptr<engine::FeaturePageSource> exportIMLFeatures(const std::string&,
                                                                 std::optional<std::int32_t>) override {
        throw std::logic_error("unused");
    }

protected:
    base::runtime::Executor& executionContext() override { return base::runtime::InlineExecutor::instance(); }

private:
    std::mutex mutex_;
};

// One progress bar as the engine used it.
struct BarRecord {
    std::string label;
    std::optional<std::int64_t> max;
    std::int64_t count = 0;
    bool closed = false;
};

class TestContext final : public impl::PublicationContext {
public:
    LinesConsole lines;
    MemoryReadEngine engine;
    base::runtime::ThreadPool pool{"publish-test", 8};
    impl::PublicationSettings settings;
    std::vector<BarRecord> bars;

    utils::OutputConsole& console() override { return lines; }
    // The record is added before the body runs and gets its count only when the body ends, by
    // return or by exception; the exception then goes on to the caller. bars.back() relies on one
    // bar being open at a time.
    void withProgressBar(const utils::AnsiColorString& label, std::optional<std::int64_t> max,
                         const std::function<void(const Step&)>& body) override {
        bars.push_back(BarRecord{label.toString(), max});
        // Atomic because the body may report steps from pool threads. It lives on this stack
        // frame, so no step may be reported after the body has ended.
        std::atomic<std::int64_t> count{0};
        try {
            body([&count] { ++count; });
        } catch (...) {
            bars.back().count = count;
            bars.back().closed = true;
            throw;
        }
        bars.back().count = count;
        bars.back().closed = true;
    }
    engine::ReadEngine& readEngine() override { return engine; }
    base::runtime::Executor& executionContext() override { return pool; }
    impl::PublicationSettings publicationSettings() override { return settings; }
};

// An empty handle stands for a deleted partition and leaves the checksum unset; with a handle, the
// checksum is the same fixed text for each partition.
inline model::ReferencePartition partition(const std::string& layer, const std::string& id, const std::string& handle,
                                           std::optional<std::int64_t> size, std::int64_t version = 1) {
    model::ReferencePartition p;
    p.layer = layer;
    p.partition = id;
    p.dataHandle = handle;
    p.dataSize = size;
    p.version = version;
    p.checksum = handle.empty() ? std::nullopt : std::optional<std::string>("0123abcd");
    return p;
}

// The list and the position are shared, so copies of the function continue one sequence instead of
// restarting it. Two partitions give first, second, then nullopt on each further pull. The
// position has no lock: pulls must come one at a time.
inline impl::ElementSourcePtr<model::ReferencePartition> listOf(std::vector<model::ReferencePartition> partitions) {
    auto shared = std::make_shared<std::vector<model::ReferencePartition>>(std::move(partitions));
    auto index = std::make_shared<std::size_t>(0);
    return impl::elementSource<model::ReferencePartition>(
        [shared, index]() -> std::optional<model::ReferencePartition> {
            if (*index >= shared->size()) return std::nullopt;
            return (*shared)[(*index)++];
        });
}

}  // namespace publish_test
