#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/runtime/Clock.h"
#include "platform/data/client/model/PublishPartition.h"

namespace ostrel::platform::data::client::service::index {

// A pull stream of index rows to write. `pull` gives the next row, waiting at most until `deadline` (no limit when
// empty) on the source's clock; `TimedOut` when the deadline came first, `Ended` once the input is over. It throws
// the failure that ended the input.
class IndexingPartitionSource {
public:
    enum class Pull { Element, TimedOut, Ended };
    virtual ~IndexingPartitionSource() = default;
    virtual Pull pull(std::optional<base::runtime::SteadyTime> deadline,
                      std::optional<model::IndexingPartition>& out) = 0;
};

// The rows of a list, never waiting.
class IndexingPartitionList final : public IndexingPartitionSource {
public:
    explicit IndexingPartitionList(std::vector<model::IndexingPartition> rows) : rows_(rows.begin(), rows.end()) {}
    Pull pull(std::optional<base::runtime::SteadyTime>, std::optional<model::IndexingPartition>& out) override;

private:
    std::deque<model::IndexingPartition> rows_;
};

// A bounded hand-off from a producer that pushes rows to the writer that pulls them: `push` blocks while `capacity`
// rows wait, so the producer runs no further ahead than that.
class IndexingPartitionChannel final : public IndexingPartitionSource {
public:
    IndexingPartitionChannel(std::shared_ptr<base::runtime::Clock> clock, std::size_t capacity);

    void push(model::IndexingPartition row);
    void finish();
    void fail(std::exception_ptr error);

    Pull pull(std::optional<base::runtime::SteadyTime> deadline, std::optional<model::IndexingPartition>& out) override;

private:
    std::shared_ptr<base::runtime::Clock> clock_;
    const std::size_t capacity_;
    std::shared_ptr<base::runtime::Waitable> waitable_ = std::make_shared<base::runtime::Waitable>();
    std::deque<model::IndexingPartition> queue_;
    bool finished_ = false;
    std::exception_ptr error_;
};

}  // namespace ostrel::platform::data::client::service::index
