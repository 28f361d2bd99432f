#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/local/dataservice/tools/copy/TilingScheme.h"
#include "qev/util/BoundingBox.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

namespace model = ostrel::platform::data::client::model;

class Filter;
struct FilterFormat;
class PartitionFilter;
class EnumerablePartitionFilter;

// A shared, immutable filter. Compared by value: == is true when both are empty or both hold equal filters (same
// kind, equal fields), so maps and records holding filters compare as the copy state needs.
class FilterPtr {
public:
    FilterPtr() = default;
    FilterPtr(std::shared_ptr<const Filter> filter) : filter_(std::move(filter)) {}
    // From a shared pointer to any kind of the family.
    template <class T>
    requires std::is_convertible_v<std::shared_ptr<T>, std::shared_ptr<const Filter>> FilterPtr(
        std::shared_ptr<T> filter)
        : filter_(std::move(filter)) {}

    const Filter* get() const { return filter_.get(); }
    const Filter& operator*() const { return *filter_; }
    const Filter* operator->() const { return filter_.get(); }
    explicit operator bool() const { return filter_ != nullptr; }
    const std::shared_ptr<const Filter>& shared() const { return filter_; }

    // The filter as a kind or an abstract type of the family, or null when it is not one.
    template <class T>
    const T* as() const {
        return dynamic_cast<const T*>(filter_.get());
    }
    // The same filter as a shared pointer of that type, or empty.
    template <class T>
    std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(filter_);
    }

    bool operator==(const FilterPtr& other) const;
    // The display text, or "null".
    friend std::ostream& operator<<(std::ostream& out, const FilterPtr& filter);

private:
    std::shared_ptr<const Filter> filter_;
};

// The filters of a copy: layer id or layer wildcard, exactly as the user wrote it, to its filter.
using Filters = std::map<std::string, FilterPtr>;

// Every id an enumerable filter selects. Ids are produced lazily as passes pull them and are kept, so a second
// pass gives the same ids in the same order without recomputation. Copies share the same ids; safe to use from
// several threads. A failure while producing (a zoom level outside the scheme's range) is raised by the pass that
// reaches it, and again by every later pass at that point.
class PartitionIds {
public:
    // Produces the next id, or nothing at the end; called under the sequence's lock.
    using Source = std::function<std::optional<std::string>()>;

    explicit PartitionIds(Source source);
    // A sequence of ids that are already known.
    explicit PartitionIds(std::vector<std::string> ids);

    // The id at a position of the sequence, producing up to it; nothing past the end.
    std::optional<std::string> at(std::size_t index) const;
    // Every id (enumerates all).
    std::vector<std::string> toVector() const;
    // The number of ids (enumerates all).
    std::size_t size() const;
    // The number of ids, counting no further than `limit` (produces at most that many): lets a caller compare the
    // count with an estimate without enumerating a large box whole.
    std::size_t sizeAtMost(std::size_t limit) const;

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        iterator() = default;
        reference operator*() const { return *current_; }
        pointer operator->() const { return &*current_; }
        iterator& operator++();
        void operator++(int) { ++*this; }
        // Equal at the end, or at the same position of the same ids.
        bool operator==(const iterator& other) const {
            return !current_ ? !other.current_
                             : other.current_ && index_ == other.index_ && ids_->state_ == other.ids_->state_;
        }

    private:
        friend class PartitionIds;
        iterator(PartitionIds ids, std::size_t index);
        // Shares the ids, so an iterator stays valid after the sequence object it came from is gone.
        std::shared_ptr<const PartitionIds> ids_;
        std::size_t index_ = 0;
        std::optional<std::string> current_;
    };
    iterator begin() const { return iterator(*this, 0); }
    iterator end() const { return {}; }

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Anything that can be attached to a layer. Immutable; two filters with equal fields are interchangeable.
class Filter {
public:
    virtual ~Filter() = default;

    // The kind name: "ListFilter", "RegexFilter", "GlobFilter", "BoundingBoxFilter", "QueryFilter",
    // "EnumerableOrFilter", "NonEnumerableOrFilter" (also the "jsonClass" of the JSON form).
    virtual std::string_view kindName() const = 0;
    // Whether the filter may be attached to the layer.
    virtual bool supports(const model::Layer& layer) const = 0;
    // Display text: the kind name and the fields in declaration order inside parentheses, separated by ","
    // ("RegexFilter(^a)", "BoundingBoxFilter(13.0,52.3,13.7,52.7,OstrelTile,[12])").
    virtual std::string toString() const = 0;
    // Same kind and equal fields (derived state takes no part).
    virtual bool equals(const Filter& other) const = 0;
    virtual std::size_t hash() const = 0;

    // Resolves the filters of a copy against the source layers: wildcard keys to layers, the most specific key of a
    // layer winning (layer id, then [type:scheme], [scheme], [type]); each filter checked with supports; bounding-box
    // filters without zoom levels take the layer's tile levels. Returns layer id -> filter for the layers that have
    // one. A well-formed layer id naming no layer gives the warning "Filter [<text>] is applied to non-existing or
    // deleted layer [<key>]." through `warn`. Fails with std::invalid_argument for a filter that does not fit its
    // layer or zoom levels that cannot be taken from the layer, and with the errors of Wildcards::decode for an
    // invalid key.
    using WarningSink = std::function<void(const std::string&)>;
    static Filters expand(const Filters& filters, const std::vector<model::Layer>& layers, const WarningSink& warn);
    // The same with the copy tool's console: its warn(text) gets the warnings.
    template <class Console>
    requires requires(Console& console, const std::string& text) { console.warn(text); }
    static Filters expand(const Filters& filters, const std::vector<model::Layer>& layers, Console& console) {
        return expand(filters, layers, WarningSink([&console](const std::string& text) { console.warn(text); }));
    }

    // The filter with every bounding-box filter inside it (OR operands included) given zoom levels: those it has,
    // or else the tile levels of a quad-tile layer; fails with std::invalid_argument when neither exists.
    static FilterPtr expandZoomLevels(const FilterPtr& filter, const model::Layer& layer);

    // The JSON form: {"jsonClass": <kind name>, <fields in declaration order>}; reading accepts any key order and
    // runs the creation checks of the kind. Failures: base::json::JsonRecordException for an unknown "jsonClass",
    // a missing field or a wrong JSON type; the creation checks' own errors; the tiling-scheme lookup's error.
    static boost::json::value toJson(const Filter& filter);
    static FilterPtr fromJson(const boost::json::value& json);
    // The JSON format set of filters and its tiling-scheme serializer (also found by base::json on its own).
    static FilterFormat formats();
    static base::json::TextFormat<TilingScheme> tilingSchemeSerializer();
};

// The JSON format set of filters (`Filter.formats`): FilterPtr fields, and maps and sequences of them, of records
// described for base::json travel in the JSON form above; TilingScheme travels as its text value.
struct FilterFormat {
    boost::json::value write(const FilterPtr& filter) const;
    FilterPtr read(const boost::json::value& json) const;
};
inline FilterFormat jsonFormat(base::json::FormatTag<FilterPtr>) {
    return {};
}
base::json::TextFormat<TilingScheme> jsonFormat(base::json::FormatTag<TilingScheme>);

// A filter that can test one partition id. Fits every layer type but index.
class PartitionFilter : public Filter {
public:
    bool supports(const model::Layer& layer) const override;
    // Whether the partition is to be copied; never fails (an error while testing counts as not included).
    virtual bool includes(const std::string& partitionId) const = 0;
};

// A partition filter that can also list every id it selects.
class EnumerablePartitionFilter : public PartitionFilter {
public:
    // Every id the filter selects. May fail (a bounding-box filter without zoom levels: std::invalid_argument).
    virtual PartitionIds partitions() const = 0;
};

// The OR of partition filters (either variant); operands in their given order, never flattened.
class OrFilter {
public:
    virtual ~OrFilter() = default;
    virtual std::vector<std::shared_ptr<const PartitionFilter>> operands() const = 0;

    // EnumerableOrFilter when every operand is enumerable (also for no operands), else NonEnumerableOrFilter.
    static FilterPtr apply(const std::vector<std::shared_ptr<const PartitionFilter>>& operands);

    class Builder {
    public:
        Builder& add(std::shared_ptr<const PartitionFilter> filter);
        Builder& addAll(const std::vector<std::shared_ptr<const PartitionFilter>>& filters);
        FilterPtr build() const;

    private:
        std::vector<std::shared_ptr<const PartitionFilter>> filters_;
    };
};

// Accepts the ids of its set (exact, case-sensitive); enumerates the set.
class ListFilter final : public EnumerablePartitionFilter {
public:
    explicit ListFilter(std::set<std::string> partitions);
    static FilterPtr of(std::set<std::string> partitions);

    const std::set<std::string>& partitionIds() const { return partitions_; }

    std::string_view kindName() const override { return "ListFilter"; }
    bool includes(const std::string& partitionId) const override;
    PartitionIds partitions() const override;
    std::string toString() const override;
    bool equals(const Filter& other) const override;
    std::size_t hash() const override;

    class Builder {
    public:
        Builder& add(std::string id);
        Builder& addAll(const std::vector<std::string>& ids);
        // A filter of the distinct ids.
        std::shared_ptr<const ListFilter> build() const;

    private:
        std::vector<std::string> ids_;
    };

private:
    std::set<std::string> partitions_;
};

// What tells the kinds of pattern filter apart: the kind name, the JSON member of the text, and how the text
// compiles into a test of ids (failing with std::invalid_argument for a text it refuses).
struct PatternKind {
    std::string_view name;
    std::string_view member;
    std::function<bool(const std::string&)> (*compile)(const std::string& text);
};

// A partition filter given by one text (its only field), compiled once into a test of ids.
class PatternFilter : public PartitionFilter {
public:
    bool includes(const std::string& partitionId) const override { return test_(partitionId); }
    std::string_view kindName() const override { return kind_.name; }
    std::string toString() const override;
    bool equals(const Filter& other) const override;
    std::size_t hash() const override;

    const PatternKind& kind() const { return kind_; }
    const std::string& text() const { return text_; }

protected:
    PatternFilter(const PatternKind& kind, std::string text)
        : kind_(kind), test_(kind.compile(text)), text_(std::move(text)) {}

private:
    const PatternKind& kind_;
    std::function<bool(const std::string&)> test_;
    std::string text_;
};

// The pattern filter of one kind; each kind is its own type.
template <const PatternKind& Kind>
class PatternFilterOf final : public PatternFilter {
public:
    explicit PatternFilterOf(std::string text) : PatternFilter(Kind, std::move(text)) {}
    static FilterPtr of(std::string text) {
        return FilterPtr(std::make_shared<const PatternFilterOf>(std::move(text)));
    }
};

// Accepts an id when the regular expression matches somewhere inside it (RE2 syntax, case-sensitive). Creation
// fails with std::invalid_argument carrying the engine's syntax error.
extern const PatternKind regexFilterKind;
using RegexFilter = PatternFilterOf<regexFilterKind>;

// Accepts an id that the path-style glob pattern matches whole (see GlobPattern), optionally followed by "/"
// characters. Creation fails with std::invalid_argument for a pattern the glob parser refuses.
extern const PatternKind globFilterKind;
using GlobFilter = PatternFilterOf<globFilterKind>;

// Accepts the long keys of the scheme's tiles whose area overlaps the box (inclusive, any level); enumerates the
// tiles covering the box at each zoom level in the given order. Creation runs the box check (std::invalid_argument
// with the messages of BoundingBox::isValid).
class BoundingBoxFilter final : public EnumerablePartitionFilter {
public:
    BoundingBoxFilter(double west, double south, double east, double north,
                      TilingScheme tilingScheme = defaultTilingScheme, std::vector<std::int32_t> zoomLevels = {});
    static FilterPtr of(double west, double south, double east, double north,
                        TilingScheme tilingScheme = defaultTilingScheme, std::vector<std::int32_t> zoomLevels = {});

    double west() const { return west_; }
    double south() const { return south_; }
    double east() const { return east_; }
    double north() const { return north_; }
    TilingScheme tilingScheme() const { return tilingScheme_; }
    const std::vector<std::int32_t>& zoomLevels() const { return zoomLevels_; }
    const qev::util::BoundingBox& boundingBox() const { return box_; }

    std::string_view kindName() const override { return "BoundingBoxFilter"; }
    bool includes(const std::string& partitionId) const override;
    // Fails with "requirement failed: Cannot apply BoundingBoxFilter with undefined zoom levels" without levels.
    PartitionIds partitions() const override;
    std::string toString() const override;
    bool equals(const Filter& other) const override;
    std::size_t hash() const override;

    class Builder {
    public:
        Builder(double west, double south, double east, double north);
        Builder& tilingScheme(TilingScheme scheme);
        Builder& zoomLevels(std::vector<std::int32_t> levels);
        std::shared_ptr<const BoundingBoxFilter> build() const;

    private:
        double west_, south_, east_, north_;
        TilingScheme tilingScheme_ = defaultTilingScheme;
        std::vector<std::int32_t> zoomLevels_;
    };

private:
    double west_, south_, east_, north_;
    TilingScheme tilingScheme_;
    std::vector<std::int32_t> zoomLevels_;
    qev::util::BoundingBox box_;
    const qev::util::MapQuadFactory* factory_;
    // The lazy enumeration, present when there are zoom levels.
    std::optional<PartitionIds> partitions_;
};

// A query on index fields, sent by the index pull to the source; fits index layers only, never tested here.
class QueryFilter final : public Filter {
public:
    explicit QueryFilter(std::string query);
    static FilterPtr of(std::string query);

    const std::string& query() const { return query_; }

    std::string_view kindName() const override { return "QueryFilter"; }
    bool supports(const model::Layer& layer) const override;
    std::string toString() const override;
    bool equals(const Filter& other) const override;
    std::size_t hash() const override;

private:
    std::string query_;
};

// The OR of filters of one kind (Kind, the kind of the OR itself); operands in their given order. Its text is the
// kind name and the operands' texts; it equals an OR of the same kind with equal operands in the same order.
template <class Kind>
class OrOf : public Kind, public OrFilter {
public:
    explicit OrOf(std::vector<std::shared_ptr<const Kind>> operands) : operands_(std::move(operands)) {}

    std::vector<std::shared_ptr<const PartitionFilter>> operands() const override;

    bool includes(const std::string& partitionId) const override;
    std::string toString() const override;
    bool equals(const Filter& other) const override;
    std::size_t hash() const override;

protected:
    std::vector<std::shared_ptr<const Kind>> operands_;
};

// OR of enumerable filters; enumerates the union of the operands' ids (memoized, no defined order).
class EnumerableOrFilter final : public OrOf<EnumerablePartitionFilter> {
public:
    using OrOf::OrOf;

    const std::vector<std::shared_ptr<const EnumerablePartitionFilter>>& enumerableOperands() const {
        return operands_;
    }

    std::string_view kindName() const override { return "EnumerableOrFilter"; }
    PartitionIds partitions() const override;

private:
    mutable std::mutex lock_;
    mutable std::optional<PartitionIds> union_;
};

// OR of partition filters of which at least one cannot enumerate.
class NonEnumerableOrFilter final : public OrOf<PartitionFilter> {
public:
    using OrOf::OrOf;

    std::string_view kindName() const override { return "NonEnumerableOrFilter"; }
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
