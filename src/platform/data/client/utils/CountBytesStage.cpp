/*
 * Passes each chunk through while adding up its size, and completes a promise with the total when
 * the upstream reports its end.
 */
#include "platform/data/client/utils/CountBytesStage.h"

namespace ostrel::platform::data::client {

using base::runtime::Chunk;

namespace {

class CountSource final : public base::runtime::StageSource {
public:
    CountSource(base::runtime::SourcePtr upstream, base::runtime::Promise<std::int64_t> promise)
        : StageSource(std::move(upstream)), promise_(std::move(promise)) {}
    // Dropping the stream before its end fails the future, so nobody waits for ever on the total.
    // This runs after a normal end too and relies on the completed promise keeping its value.
    ~CountSource() override { promise_.setException(std::make_exception_ptr(base::runtime::CancelledException())); }

    std::optional<Chunk> next() override {
        std::optional<Chunk> c;
        try {
            c = upstream().next();
        } catch (...) {
            // Whoever waits for the total sees the same failure as the reader of the stream.
            promise_.setException(std::current_exception());
            throw;
        }
        if (c) {
            size_ += static_cast<std::int64_t>(c->size());
        } else {
            promise_.setValue(size_);
        }
        return c;
    }

private:
    base::runtime::Promise<std::int64_t> promise_;
    std::int64_t size_ = 0;
};

}  // namespace

StageRun<std::int64_t> CountBytesStage::apply(base::runtime::SourcePtr upstream) const {
    base::runtime::Promise<std::int64_t> promise;
    auto value = promise.future();
    return {std::make_unique<CountSource>(std::move(upstream), std::move(promise)), value};
}

}  // namespace ostrel::platform::data::client
