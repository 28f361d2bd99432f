#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// A pull source of elements: `next` gives the next element or nothing at the end, and may throw; `cancel` gives
// up (the source is not pulled again). The copy tool's stages all have this shape, so a slow consumer slows its
// producers by itself.
template <class T>
class ElementSource {
public:
    virtual ~ElementSource() = default;
    virtual std::optional<T> next() = 0;
    virtual void cancel() {}
};

template <class T>
using ElementSourcePtr = std::unique_ptr<ElementSource<T>>;

// An element source over two callables (any pull source of the data client fits: wrap its `next`).
template <class T>
ElementSourcePtr<T> elementSource(std::function<std::optional<T>()> pull, std::function<void()> cancel = {}) {
    struct FunctionSource final : ElementSource<T> {
        FunctionSource(std::function<std::optional<T>()> p, std::function<void()> c)
            : pullFn(std::move(p)), cancelFn(std::move(c)) {}
        std::optional<T> next() override { return pullFn(); }
        void cancel() override {
            if (cancelFn) cancelFn();
        }
        std::function<std::optional<T>()> pullFn;
        std::function<void()> cancelFn;
    };
    return std::make_unique<FunctionSource>(std::move(pull), std::move(cancel));
}

// The stage that packs consecutive elements into groups bounded by a count and by a total weight.
//
// Each `next` of a materialisation pulls upstream elements one at a time, appending each to the open group; the
// weight of each element is asked of `costFn` exactly once. The group is given out as soon as it holds `n`
// elements or its total weight reaches `maxWeight` (the element that reaches a bound belongs to the group it
// closes), and nothing more is pulled until the next `next`. At the upstream end a non-empty open group is given
// out, then the end. An upstream failure is thrown at once (the open group is dropped) and again by every later
// `next`; `cancel` cancels upstream and drops the open group. Memory: one group.
//
// Construction fails with std::invalid_argument "requirement failed: n must be greater than 0" (n < 1), then
// "requirement failed: maxWeight must be greater than 0" (maxWeight < 1). The record can be materialised any
// number of times, each with fresh state; one materialisation is pulled by one thread at a time.
template <class T>
class GroupedWeighted {
public:
    using CostFn = std::function<std::int64_t(const T&)>;
    using Group = std::vector<T>;

    static constexpr std::string_view inName = "GroupedWeighted.in";
    static constexpr std::string_view outName = "GroupedWeighted.out";

    GroupedWeighted(std::int32_t n, std::int64_t maxWeight, CostFn costFn)
        : n_(n), maxWeight_(maxWeight), costFn_(std::move(costFn)) {
        if (n_ < 1) throw std::invalid_argument("requirement failed: n must be greater than 0");
        if (maxWeight_ < 1) throw std::invalid_argument("requirement failed: maxWeight must be greater than 0");
    }

    std::int32_t n() const { return n_; }
    std::int64_t maxWeight() const { return maxWeight_; }

    // The groups of `upstream`, which the result owns.
    ElementSourcePtr<Group> apply(ElementSourcePtr<T> upstream) const {
        return std::make_unique<Materialized>(*this, std::move(upstream));
    }

private:
    class Materialized final : public ElementSource<Group> {
    public:
        Materialized(const GroupedWeighted& stage, ElementSourcePtr<T> upstream)
            : n_(stage.n_), maxWeight_(stage.maxWeight_), costFn_(stage.costFn_), upstream_(std::move(upstream)),
              left_(n_), remaining_(maxWeight_) {}

        std::optional<Group> next() override {
            if (failure_) std::rethrow_exception(failure_);
            if (ended_) return std::nullopt;
            try {
                while (true) {
                    auto element = upstream_->next();
                    if (!element) {
                        ended_ = true;
                        if (left_ < n_) return take();
                        return std::nullopt;
                    }
                    const auto weight = costFn_ ? costFn_(*element) : 0;
                    current_.push_back(std::move(*element));
                    --left_;
                    remaining_ = saturatingSubtract(remaining_, weight);
                    if (left_ == 0 || remaining_ <= 0) return take();
                }
            } catch (...) {
                failure_ = std::current_exception();
                current_.clear();
                throw;
            }
        }

        void cancel() override {
            if (ended_ || failure_) return;
            ended_ = true;
            current_.clear();
            upstream_->cancel();
        }

    private:
        static std::int64_t saturatingSubtract(std::int64_t value, std::int64_t weight) {
            using Limits = std::numeric_limits<std::int64_t>;
            if (weight > 0 && value < Limits::min() + weight) return Limits::min();
            if (weight < 0 && value > Limits::max() + weight) return Limits::max();
            return value - weight;
        }

        Group take() {
            Group group;
            group.swap(current_);
            left_ = n_;
            remaining_ = maxWeight_;
            return group;
        }

        const std::int32_t n_;
        const std::int64_t maxWeight_;
        const CostFn costFn_;
        ElementSourcePtr<T> upstream_;
        Group current_;
        std::int32_t left_;
        std::int64_t remaining_;
        bool ended_ = false;
        std::exception_ptr failure_;
    };

    std::int32_t n_;
    std::int64_t maxWeight_;
    CostFn costFn_;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
