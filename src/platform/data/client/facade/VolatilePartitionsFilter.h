#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace ostrel::platform::data::client::facade {

class VolatilePartitionsFilter;

// Every partition of the layer.
struct EmptyFilter {
    bool operator==(const EmptyFilter&) const = default;
};
// Partitions changed since `since` (milliseconds since the epoch).
struct SinceFilter {
    std::int64_t since = 0;
    bool operator==(const SinceFilter&) const = default;
};
// The partitions with these ids.
struct IdsFilter {
    std::set<std::string> ids;
    bool operator==(const IdsFilter&) const = default;
};
// The partitions that every member selects.
struct AndFilter {
    std::vector<VolatilePartitionsFilter> filters;
    bool operator==(const AndFilter&) const;
};

// A narrowing of a volatile layer's partitions: a small tree of immutable values, reduced by `toParameters` to the
// two terms a request can carry.
class VolatilePartitionsFilter {
public:
    using Kind = std::variant<EmptyFilter, SinceFilter, IdsFilter, AndFilter>;

    // The reduced form: the ids to ask for and the time to ask since.
    struct Terms {
        std::optional<std::set<std::string>> ids;
        std::optional<std::int64_t> since;
        bool operator==(const Terms&) const = default;
    };

    VolatilePartitionsFilter() : kind_(EmptyFilter{}) {}
    VolatilePartitionsFilter(Kind kind) : kind_(std::move(kind)) {}  // NOLINT: every kind is a filter

    static VolatilePartitionsFilter empty() { return VolatilePartitionsFilter(); }
    static VolatilePartitionsFilter byIds(std::set<std::string> ids) { return Kind(IdsFilter{std::move(ids)}); }
    static VolatilePartitionsFilter since(std::int64_t since) { return Kind(SinceFilter{since}); }

    // The empty filter gives `other` itself; a since or ids filter an AndFilter of both; an AndFilter its members
    // with `other` appended. Two combinations join into one flat AndFilter (this one's members first).
    VolatilePartitionsFilter and_(const VolatilePartitionsFilter& other) const;

    // Opens only the top level: an AndFilter nested in an AndFilter fails with std::invalid_argument
    // "Unknown filter class AndFilter". Ids intersect, the later since-time wins.
    static Terms toParameters(const VolatilePartitionsFilter& filter);

    const Kind& kind() const { return kind_; }
    // "EmptyFilter", "SinceFilter(5)", "IdsFilter([a, b])", "AndFilter([SinceFilter(5), EmptyFilter])"
    std::string toString() const;
    bool operator==(const VolatilePartitionsFilter& o) const { return kind_ == o.kind_; }

    class Builder;

private:
    Kind kind_;
};

// Assembles a filter from a since-time and a set of ids; setting one again replaces it.
class VolatilePartitionsFilter::Builder {
public:
    Builder& withSinceTimestamp(std::int64_t since);
    Builder& withIds(const std::set<std::string>& ids);
    // The since part combined with the ids part, in that order.
    VolatilePartitionsFilter build() const;

private:
    VolatilePartitionsFilter timestampFilter_;
    VolatilePartitionsFilter idsFilter_;
};

inline bool AndFilter::operator==(const AndFilter& o) const {
    return filters == o.filters;
}

}  // namespace ostrel::platform::data::client::facade
