#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// The pull streams of the data client's records.
namespace ostrel::platform::data::client {

// A pull stream of T: `next` gives the next one, or nothing at the end.
template <class T>
class PullSource {
public:
    virtual ~PullSource() = default;
    virtual std::optional<T> next() = 0;
};

// The items of a list, in order.
template <class T>
class ListSource final : public PullSource<T> {
public:
    explicit ListSource(std::vector<T> items) : items_(std::move(items)) {}
    std::optional<T> next() override {
        if (index_ >= items_.size()) return std::nullopt;
        return items_[index_++];
    }

private:
    std::vector<T> items_;
    std::size_t index_ = 0;
};

}  // namespace ostrel::platform::data::client
