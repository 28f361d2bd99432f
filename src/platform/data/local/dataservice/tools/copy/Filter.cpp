/*
 * Implements the filters that choose which partitions of a layer are copied, together with their
 * JSON form. Partition filters test single ids, and the enumerable ones can also list their ids
 * through PartitionIds, a sequence that is pulled on demand and remembered. Filter::expand turns
 * filters keyed by layer id or wildcard into one filter per layer, checks that it suits the layer
 * type and fills in missing zoom levels. This has to happen before a bounding box without levels
 * is asked for its partitions, because that call throws. Filters are shared as pointers to const
 * and compared by value.
 */
#include "platform/data/local/dataservice/tools/copy/Filter.h"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <ostream>
#include <stdexcept>
#include <unordered_set>

#include "base/json/JsonWriter.h"
#include "base/log/Log.h"
#include "platform/data/local/dataservice/tools/copy/GlobPattern.h"
#include "platform/data/local/dataservice/tools/copy/Wildcards.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

namespace {

const base::log::Logger& logger() {
    static const base::log::Logger instance = base::log::getLogger("Filter");
    return instance;
}

// The result depends on the order in which values are mixed in, so callers must feed equal objects
// in the same order.
std::size_t combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Texts are not quoted or escaped: "a" and "b" give "[a, b]", and an empty range gives "[]".
template <class Texts>
std::string joined(const Texts& texts) {
    std::string out = "[";
    bool first = true;
    for (const auto& text : texts) {
        if (!first) {
            out += ", ";
        }
        first = false;
        out += text;
    }
    return out + "]";
}

template <class Operands>
std::string operandsText(const Operands& operands) {
    std::vector<std::string> texts;
    for (const auto& operand : operands) {
        texts.push_back(operand->toString());
    }
    return joined(texts);
}

// Compares by value and by position. The four-iterator form of std::equal also compares the
// lengths, so a list is not equal to its own prefix, and the same operands in another order count
// as different.
template <class Operands>
bool sameOperands(const Operands& a, const Operands& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x->equals(*y); });
}

// Mixes operands in list order, which agrees with the positional comparison in sameOperands.
template <class Operands>
std::size_t operandsHash(std::size_t seed, const Operands& operands) {
    for (const auto& operand : operands) {
        seed = combine(seed, operand->hash());
    }
    return seed;
}

bool isIndex(const model::Layer& layer) {
    return layer.layerType.layerType() == model::LayerTypeName::Index;
}

// A signed decimal 64-bit integer: an optional "+" or "-", then digits only.
std::optional<std::int64_t> parseLongKey(std::string_view text) {
    // std::from_chars accepts a leading "-" but no "+", so the plus is cut off first. Without the
    // inner check "+-5" would then be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty() || text == "-") {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that is not a digit, so "12a" yields 12 with the end
    // short of the text and is rejected here. A number beyond 64 bits, such as
    // 9223372036854775808, sets the error code instead.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string layerTypeText(model::LayerTypeName name) {
    return std::string(base::text::enumText(name));
}

}  // namespace

// --- FilterPtr ---

bool FilterPtr::operator==(const FilterPtr& other) const {
    // A null pointer equals only another null pointer; past this block both sides can be
    // dereferenced.
    if (!filter_ || !other.filter_) {
        return !filter_ && !other.filter_;
    }
    // Pointers to the same object are equal without a comparison of their contents.
    return filter_ == other.filter_ || filter_->equals(*other.filter_);
}

std::ostream& operator<<(std::ostream& out, const FilterPtr& filter) {
    return out << (filter ? filter->toString() : std::string("null"));
}

// --- PartitionIds ---

struct PartitionIds::State {
    // The state sits behind a shared pointer, so everyone holding it draws from one source and
    // sees the same ids. The lock guards the fields below once the constructor has filled them.
    std::mutex lock;
    Source source;
    std::vector<std::string> produced;
    bool done = false;
    std::exception_ptr failure;
};

PartitionIds::PartitionIds(Source source) : state_(std::make_shared<State>()) {
    state_->source = std::move(source);
}

// A finished list starts out as done, so at() never reaches the source, which stays empty here.
PartitionIds::PartitionIds(std::vector<std::string> ids) : state_(std::make_shared<State>()) {
    state_->produced = std::move(ids);
    state_->done = true;
}

// Pulls from the source only as far as the index requires: with 2 ids produced, at(4) calls it up
// to three times. An index past the end gives nullopt. The source runs while the lock is held, so
// it must not read the same sequence. The id is returned as a copy, because the vector may
// reallocate as it grows.
std::optional<std::string> PartitionIds::at(std::size_t index) const {
    std::lock_guard guard(state_->lock);
    while (state_->produced.size() <= index && !state_->done) {
        // Sits inside the loop so that ids produced before a failure stay readable. Only a request
        // beyond them rethrows the stored exception, and the source is not called again after it
        // has failed.
        if (state_->failure) {
            std::rethrow_exception(state_->failure);
        }
        try {
            auto next = state_->source();
            if (next) {
                state_->produced.push_back(std::move(*next));
            } else {
                state_->done = true;
                // Releases whatever the source captured; with done set, the loop will not call it
                // again.
                state_->source = nullptr;
            }
        } catch (...) {
            state_->failure = std::current_exception();
            throw;
        }
    }
    if (index < state_->produced.size()) {
        return state_->produced[index];
    }
    return std::nullopt;
}

std::vector<std::string> PartitionIds::toVector() const {
    std::vector<std::string> ids;
    for (const auto& id : *this) {
        ids.push_back(id);
    }
    return ids;
}

// Not a plain lookup: it drives the source to its end and leaves all ids in memory. A failure of
// the source is thrown from here.
std::size_t PartitionIds::size() const {
    std::size_t count = 0;
    while (at(count)) {
        ++count;
    }
    return count;
}

// Tells whether there are at least so many ids without producing the rest. With limit 3 no more
// than 3 ids are requested, and with limit 0 none, as the limit is tested before at() is called.
std::size_t PartitionIds::sizeAtMost(std::size_t limit) const {
    std::size_t count = 0;
    while (count < limit && at(count)) {
        ++count;
    }
    return count;
}

// The iterator holds its own PartitionIds, so the shared state lives as long as the iterator does.
// The current id is fetched at construction and again on each increment, so both can run the
// source and throw.
PartitionIds::iterator::iterator(PartitionIds ids, std::size_t index)
    : ids_(std::make_shared<const PartitionIds>(std::move(ids))), index_(index), current_(ids_->at(index)) {}

PartitionIds::iterator& PartitionIds::iterator::operator++() {
    current_ = ids_->at(++index_);
    return *this;
}

// --- PartitionFilter ---

bool PartitionFilter::supports(const model::Layer& layer) const {
    // The default for partition filters. Index layers are selected by query instead, see
    // QueryFilter::supports.
    return !isIndex(layer);
}

// --- OrFilter ---

FilterPtr OrFilter::apply(const std::vector<std::shared_ptr<const PartitionFilter>>& operands) {
    // Collects the operands that can list their ids; the union can be listed only if that holds
    // for all of them. With one such operand out of two, the sizes 1 and 2 differ and the result
    // is a NonEnumerableOrFilter. An empty list compares 0 with 0 and gives an EnumerableOrFilter
    // that includes nothing.
    std::vector<std::shared_ptr<const EnumerablePartitionFilter>> enumerable;
    for (const auto& operand : operands) {
        if (auto asEnumerable = std::dynamic_pointer_cast<const EnumerablePartitionFilter>(operand)) {
            enumerable.push_back(std::move(asEnumerable));
        }
    }
    if (enumerable.size() == operands.size()) {
        return FilterPtr(std::make_shared<const EnumerableOrFilter>(std::move(enumerable)));
    }
    return FilterPtr(std::make_shared<const NonEnumerableOrFilter>(operands));
}

OrFilter::Builder& OrFilter::Builder::add(std::shared_ptr<const PartitionFilter> filter) {
    filters_.push_back(std::move(filter));
    return *this;
}

OrFilter::Builder& OrFilter::Builder::addAll(const std::vector<std::shared_ptr<const PartitionFilter>>& filters) {
    filters_.insert(filters_.end(), filters.begin(), filters.end());
    return *this;
}

FilterPtr OrFilter::Builder::build() const {
    return OrFilter::apply(filters_);
}

// --- ListFilter ---

ListFilter::ListFilter(std::set<std::string> partitions) : partitions_(std::move(partitions)) {}

FilterPtr ListFilter::of(std::set<std::string> partitions) {
    return FilterPtr(std::make_shared<const ListFilter>(std::move(partitions)));
}

bool ListFilter::includes(const std::string& partitionId) const {
    return partitions_.contains(partitionId);
}

// The ids come out in ascending text order without duplicates, since they are copied from a
// std::set; "10" therefore precedes "9".
PartitionIds ListFilter::partitions() const {
    return PartitionIds(std::vector<std::string>(partitions_.begin(), partitions_.end()));
}

std::string ListFilter::toString() const {
    return "ListFilter(" + joined(partitions_) + ")";
}

bool ListFilter::equals(const Filter& other) const {
    const auto* list = dynamic_cast<const ListFilter*>(&other);
    return list != nullptr && list->partitions_ == partitions_;
}

// The set is iterated in sorted order, so the hash does not depend on the order in which ids were
// added.
std::size_t ListFilter::hash() const {
    std::size_t seed = std::hash<std::string_view>()(kindName());
    for (const auto& id : partitions_) {
        seed = combine(seed, std::hash<std::string>()(id));
    }
    return seed;
}

ListFilter::Builder& ListFilter::Builder::add(std::string id) {
    ids_.push_back(std::move(id));
    return *this;
}

ListFilter::Builder& ListFilter::Builder::addAll(const std::vector<std::string>& ids) {
    ids_.insert(ids_.end(), ids.begin(), ids.end());
    return *this;
}

// Duplicates added to the builder disappear in the set. The builder keeps its ids, so it can be
// extended and built again.
std::shared_ptr<const ListFilter> ListFilter::Builder::build() const {
    return std::make_shared<const ListFilter>(std::set<std::string>(ids_.begin(), ids_.end()));
}

// --- PatternFilter, RegexFilter, GlobFilter ---

std::string PatternFilter::toString() const {
    return std::string(kindName()) + "(" + text_ + ")";
}

// Regex and glob filters share this class, so the kind has to be compared too: the text "a*" as a
// regex is not equal to "a*" as a glob.
bool PatternFilter::equals(const Filter& other) const {
    const auto* pattern = dynamic_cast<const PatternFilter*>(&other);
    return pattern != nullptr && pattern->kindName() == kindName() && pattern->text_ == text_;
}

std::size_t PatternFilter::hash() const {
    return combine(std::hash<std::string_view>()(kindName()), std::hash<std::string>()(text_));
}

namespace {

std::function<bool(const std::string&)> regexTest(const std::string& regex) {
    RE2::Options options;
    // Keeps RE2 from logging a bad expression itself, as the error is reported through the
    // exception below.
    options.set_log_errors(false);
    // Compiled once and then shared: std::function requires a copyable callable, and RE2 objects
    // cannot be copied.
    auto compiled = std::make_shared<const RE2>(regex, options);
    if (!compiled->ok()) {
        throw std::invalid_argument("Invalid regular expression [" + regex + "]: " + compiled->error());
    }
    // PartialMatch searches anywhere in the id, so the regex "12" accepts "3125". An expression
    // meant for the whole id needs its own "^" and "$".
    return [compiled](const std::string& id) { return RE2::PartialMatch(id, *compiled); };
}

std::function<bool(const std::string&)> globTest(const std::string& pattern) {
    auto compiled = std::make_shared<const GlobPattern>(pattern);
    return [compiled](const std::string& id) { return compiled->matches(id); };
}

}  // namespace

// The second text is the JSON member under which toJson stores the pattern. It has to stay the
// same as the name that fromJson reads for this kind.
const PatternKind regexFilterKind{"RegexFilter", "regex", regexTest};
const PatternKind globFilterKind{"GlobFilter", "pattern", globTest};

// --- BoundingBoxFilter ---

namespace {

// The long keys of the tiles covering a box, level after level, as a consumer pulls them.
class TileKeySource {
public:
    // The factory is kept as a pointer and not owned, so it has to outlive this source.
    TileKeySource(qev::util::BoundingBox box, const qev::util::MapQuadFactory& factory,
                  std::vector<std::int32_t> levels)
        : box_(box), factory_(&factory), levels_(std::move(levels)) {}

    // Loops rather than returning after a switch of level, because a level may yield no tile at
    // all. For levels {8, 9} it gives the tiles of 8, then those of 9, then nullopt. The levels
    // are taken in the given order, and a level listed twice is walked twice.
    std::optional<std::string> next() {
        while (true) {
            if (tiles_ && tiles_->hasNext()) {
                return std::to_string(tiles_->next()->getLongKey());
            }
            if (level_ >= levels_.size()) {
                return std::nullopt;
            }
            tiles_ = factory_->iterableBoundingBoxToMapQuad(box_, levels_[level_++])->iterator();
        }
    }

private:
    qev::util::BoundingBox box_;
    const qev::util::MapQuadFactory* factory_;
    std::vector<std::int32_t> levels_;
    std::size_t level_ = 0;
    std::unique_ptr<qev::util::MapQuadIterator> tiles_;
};

}  // namespace

// The bounds arrive as west, south, east, north, but box_ takes them as north, south, east, west.
// All are doubles, so the compiler would not notice a swap.
BoundingBoxFilter::BoundingBoxFilter(double west, double south, double east, double north, TilingScheme tilingScheme,
                                     std::vector<std::int32_t> zoomLevels)
    : west_(west),
      south_(south),
      east_(east),
      north_(north),
      tilingScheme_(tilingScheme),
      zoomLevels_(std::move(zoomLevels)),
      box_(north, south, east, west),
      factory_(&tilingSchemeFactory(tilingScheme)) {
    box_.isValid();
    if (!zoomLevels_.empty()) {
        // The source owns a unique_ptr and so cannot be copied into a std::function; the lambda
        // captures a shared pointer to it instead. Nothing is enumerated yet, as tiles are
        // computed only when ids are requested.
        auto source = std::make_shared<TileKeySource>(box_, *factory_, zoomLevels_);
        partitions_.emplace([source] { return source->next(); });
    }
}

FilterPtr BoundingBoxFilter::of(double west, double south, double east, double north, TilingScheme tilingScheme,
                                std::vector<std::int32_t> zoomLevels) {
    return FilterPtr(
        std::make_shared<const BoundingBoxFilter>(west, south, east, north, tilingScheme, std::move(zoomLevels)));
}

// An id counts as a tile key only if it is a whole decimal number. The tile's own box is then
// tested against the filter's box. The zoom levels play no part, so this works on a filter built
// without them.
bool BoundingBoxFilter::includes(const std::string& partitionId) const {
    const auto key = parseLongKey(partitionId);
    if (!key) {
        return false;
    }
    // A key that the tile library refuses with an exception is treated as an id outside the box,
    // so one odd id does not abort the copy.
    try {
        const auto tile = factory_->getMapQuadByLongKey(*key);
        return tile != nullptr && box_.intersects(tile->getBoundingBox());
    } catch (...) {
        return false;
    }
}

PartitionIds BoundingBoxFilter::partitions() const {
    // Without zoom levels there is no finite choice of tiles to list. Filter::expand replaces such
    // a filter by one with the layer's levels.
    if (!partitions_) {
        throw std::invalid_argument("requirement failed: Cannot apply BoundingBoxFilter with undefined zoom levels");
    }
    return *partitions_;
}

std::string BoundingBoxFilter::toString() const {
    std::vector<std::string> levels;
    for (auto level : zoomLevels_) {
        levels.push_back(std::to_string(level));
    }
    return "BoundingBoxFilter(" + base::json::doubleText(west_) + "," + base::json::doubleText(south_) + "," +
           base::json::doubleText(east_) + "," + base::json::doubleText(north_) + "," +
           std::string(tilingSchemeDisplayName(tilingScheme_)) + "," + joined(levels) + ")";
}

// Zoom levels are compared in order, so {8, 9} and {9, 8} make different filters although they
// cover the same tiles.
bool BoundingBoxFilter::equals(const Filter& other) const {
    const auto* box = dynamic_cast<const BoundingBoxFilter*>(&other);
    return box != nullptr && box->west_ == west_ && box->south_ == south_ && box->east_ == east_ &&
           box->north_ == north_ && box->tilingScheme_ == tilingScheme_ && box->zoomLevels_ == zoomLevels_;
}

std::size_t BoundingBoxFilter::hash() const {
    // 0.0 and -0.0 are equal and hash alike.
    auto bound = [](double value) { return std::hash<double>()(value == 0.0 ? 0.0 : value); };
    std::size_t seed = std::hash<std::string_view>()(kindName());
    for (double value : {west_, south_, east_, north_}) {
        seed = combine(seed, bound(value));
    }
    seed = combine(seed, static_cast<std::size_t>(tilingScheme_));
    for (auto level : zoomLevels_) {
        seed = combine(seed, std::hash<std::int32_t>()(level));
    }
    return seed;
}

BoundingBoxFilter::Builder::Builder(double west, double south, double east, double north)
    : west_(west), south_(south), east_(east), north_(north) {}

BoundingBoxFilter::Builder& BoundingBoxFilter::Builder::tilingScheme(TilingScheme scheme) {
    tilingScheme_ = scheme;
    return *this;
}

BoundingBoxFilter::Builder& BoundingBoxFilter::Builder::zoomLevels(std::vector<std::int32_t> levels) {
    zoomLevels_ = std::move(levels);
    return *this;
}

// Copies the levels, so the builder can be changed and used again. If none were set, the filter
// can test ids but not list them.
std::shared_ptr<const BoundingBoxFilter> BoundingBoxFilter::Builder::build() const {
    return std::make_shared<const BoundingBoxFilter>(west_, south_, east_, north_, tilingScheme_, zoomLevels_);
}

// --- QueryFilter ---

QueryFilter::QueryFilter(std::string query) : query_(std::move(query)) {}

FilterPtr QueryFilter::of(std::string query) {
    return FilterPtr(std::make_shared<const QueryFilter>(std::move(query)));
}

// The reverse of PartitionFilter::supports: a query applies to index layers only.
bool QueryFilter::supports(const model::Layer& layer) const {
    return isIndex(layer);
}

std::string QueryFilter::toString() const {
    return "QueryFilter(" + query_ + ")";
}

bool QueryFilter::equals(const Filter& other) const {
    const auto* query = dynamic_cast<const QueryFilter*>(&other);
    return query != nullptr && query->query_ == query_;
}

std::size_t QueryFilter::hash() const {
    return combine(std::hash<std::string_view>()(kindName()), std::hash<std::string>()(query_));
}

// --- OR filters ---

template <class Kind>
std::vector<std::shared_ptr<const PartitionFilter>> OrOf<Kind>::operands() const {
    // Copies the pointers and converts them to the base type; the operands themselves stay shared.
    return {operands_.begin(), operands_.end()};
}

// Stops at the first operand that accepts the id. Without operands the answer is false.
template <class Kind>
bool OrOf<Kind>::includes(const std::string& partitionId) const {
    return std::any_of(operands_.begin(), operands_.end(),
                       [&](const auto& operand) { return operand->includes(partitionId); });
}

template <class Kind>
std::string OrOf<Kind>::toString() const {
    return std::string(this->kindName()) + "(" + operandsText(operands_) + ")";
}

template <class Kind>
bool OrOf<Kind>::equals(const Filter& other) const {
    // OrOf here means this very instantiation, so an enumerable and a non-enumerable OR filter are
    // unequal even when their operands match.
    const auto* orFilter = dynamic_cast<const OrOf*>(&other);
    return orFilter != nullptr && sameOperands(orFilter->operands_, operands_);
}

template <class Kind>
std::size_t OrOf<Kind>::hash() const {
    return operandsHash(std::hash<std::string_view>()(this->kindName()), operands_);
}

// The member templates are defined in this source file, so each kind used elsewhere has to be
// instantiated here.
template class OrOf<EnumerablePartitionFilter>;
template class OrOf<PartitionFilter>;

// Merges the operands' ids in order of first appearance: [a, b] and [b, c] give a, b, c. The first
// call enumerates every operand completely, and later calls return the stored union. If an operand
// throws, union_ stays unset and the next call starts over.
PartitionIds EnumerableOrFilter::partitions() const {
    std::lock_guard guard(lock_);
    if (!union_) {
        std::unordered_set<std::string> seen;
        std::vector<std::string> ids;
        for (const auto& operand : operands_) {
            for (const auto& id : operand->partitions()) {
                if (seen.insert(id).second) {
                    ids.push_back(id);
                }
            }
        }
        union_.emplace(std::move(ids));
    }
    return *union_;
}

// --- expansion ---

Filters Filter::expand(const Filters& filters, const std::vector<model::Layer>& layers, const WarningSink& warn) {
    std::set<std::string> layerIds;
    for (const auto& layer : layers) {
        layerIds.insert(layer.id);
    }
    // An exact key without a layer is only reported, and only if a sink was given; it matches
    // nothing below. Wildcard keys are not checked, so one that matches no layer goes unnoticed.
    for (const auto& [key, filter] : filters) {
        if (!Wildcards::isWildcard(key) && !layerIds.contains(key)) {
            if (warn) {
                warn("Filter [" + filter->toString() + "] is applied to non-existing or deleted layer [" + key + "].");
            }
        }
    }
    // Copied into a vector for sorting by specificity. The sort is stable, so equally specific
    // keys keep their order in the input and the later one wins.
    std::vector<std::pair<std::string, FilterPtr>> entries(filters.begin(), filters.end());
    // Least specific first, so that more specific keys replace their filters below.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return Wildcards::wildcardsOrdering(b.first, a.first); });
    std::map<std::string, FilterPtr> byLayer;
    // Each match overwrites the previous one. If a wildcard key with filter F matches layers x and
    // y, and the exact key y has filter G, x ends with F and y with G. Filters are replaced, not
    // combined, and a layer that no key matches gets no entry.
    for (const auto& [key, filter] : entries) {
        for (const auto& layer : layers) {
            if (Wildcards::matches(key, layer)) {
                byLayer.insert_or_assign(layer.id, filter);
            }
        }
    }
    // Holds pointers into the caller's vector, which outlives this call. Every id in byLayer was
    // taken from that vector, so the lookup with at() below finds it.
    std::map<std::string, const model::Layer*> layersById;
    for (const auto& layer : layers) {
        layersById.emplace(layer.id, &layer);
    }
    Filters expanded;
    for (const auto& [layerId, filter] : byLayer) {
        const model::Layer& layer = *layersById.at(layerId);
        // Runs after the overwriting, so only the filter that finally applies to a layer is
        // checked. One misfit makes the whole expansion fail.
        if (!filter->supports(layer)) {
            throw std::invalid_argument("Invalid filter [" + filter->toString() + "] on layer [" + layerId +
                                        "]: this filter can't be used with " +
                                        layerTypeText(layer.layerType.layerType()) + " layers.");
        }
        // Only partition filters can hold a bounding box, directly or inside an OR filter; others
        // are passed on unchanged.
        expanded.emplace(layerId, filter.as<PartitionFilter>() ? expandZoomLevels(filter, layer) : filter);
    }
    // Avoids building the texts when debug output is off.
    if (logger()->should_log(spdlog::level::debug)) {
        std::vector<std::string> texts;
        for (const auto& [layerId, filter] : expanded) {
            texts.push_back(layerId + " -> " + filter->toString());
        }
        logger()->debug("Expanded filters: {}", joined(texts));
    }
    return expanded;
}

FilterPtr Filter::expandZoomLevels(const FilterPtr& filter, const model::Layer& layer) {
    // Operands are expanded recursively, since a box may sit at any depth of nested OR filters.
    // The result goes through OrFilter::apply, which chooses the OR type anew from the expanded
    // operands.
    if (const auto* orFilter = filter.as<OrFilter>()) {
        std::vector<std::shared_ptr<const PartitionFilter>> operands;
        for (const auto& operand : orFilter->operands()) {
            operands.push_back(expandZoomLevels(FilterPtr(operand), layer).sharedAs<PartitionFilter>());
        }
        return OrFilter::apply(operands);
    }
    const auto* box = filter.as<BoundingBoxFilter>();
    // Explicit zoom levels take precedence over those of the layer, and filters of other kinds
    // have none to fill in. Both come back as the same object.
    if (box == nullptr || !box->zoomLevels().empty()) {
        return filter;
    }
    const auto& partitioning = layer.partitioning.value();
    if (const auto* tiles = std::get_if<model::OstrelTilePartitioning>(&partitioning)) {
        // An empty list would produce another box without levels, which would fail only later in
        // partitions(). Throwing here lets the message name the layer.
        if (tiles->tileLevels.empty()) {
            throw std::invalid_argument("Cannot automatically evaluate zoom levels of layer [" + layer.id +
                                        "] because tile levels are not configured for the layer. You must specify "
                                        "the zoom levels in the bounding box filter configuration.");
        }
        std::vector<std::string> levels;
        for (auto level : tiles->tileLevels) {
            levels.push_back(std::to_string(level));
        }
        std::string levelText;
        for (const auto& level : levels) {
            levelText += (levelText.empty() ? "" : ",") + level;
        }
        logger()->debug("Layer [{}]: reading tile levels from configuration [{}].", layer.id, levelText);
        return BoundingBoxFilter::of(box->west(), box->south(), box->east(), box->north(), box->tilingScheme(),
                                     tiles->tileLevels);
    }
    // Any other partitioning carries no tile levels to take over, so the user has to give them.
    throw std::invalid_argument("Cannot automatically evaluate zoom levels of layer [" + layer.id +
                                "] from its partitioning type [" + layer.partitioning.toString() +
                                "]. You must specify the zoom levels in the bounding box filter configuration.");
}

// --- JSON form ---

namespace {

using base::json::JsonRecordException;

// A JSON null counts as missing, like an absent key. The result refers into the object, which has
// to stay alive while it is used.
const boost::json::value& member(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (value == nullptr || value->is_null()) {
        throw JsonRecordException(std::string(key), "missing required field");
    }
    return *value;
}

std::string stringMember(const boost::json::object& object, std::string_view key) {
    const auto& value = member(object, key);
    if (!value.is_string()) {
        throw JsonRecordException(std::string(key),
                                  "expected a text, found " + std::string(base::json::kindName(value)));
    }
    return std::string(value.get_string());
}

// The parser stores a number such as 10 as an integer and 10.5 as a double, so a bound written
// without a fraction needs the integer branches. Very large integers may be rounded in the
// conversion.
double numberMember(const boost::json::object& object, std::string_view key) {
    const auto& value = member(object, key);
    if (value.is_double()) {
        return value.get_double();
    }
    if (value.is_int64()) {
        return static_cast<double>(value.get_int64());
    }
    if (value.is_uint64()) {
        return static_cast<double>(value.get_uint64());
    }
    throw JsonRecordException(std::string(key), "expected a number, found " + std::string(base::json::kindName(value)));
}

const boost::json::array& arrayMember(const boost::json::object& object, std::string_view key) {
    const auto& value = member(object, key);
    if (!value.is_array()) {
        throw JsonRecordException(std::string(key),
                                  "expected an array, found " + std::string(base::json::kindName(value)));
    }
    return value.get_array();
}

// Calls Filter::fromJson for each item, which comes back here for nested OR filters. Each level
// puts its own position in front of the error path, so a failure deep inside still names every
// index on the way.
template <class T>
std::vector<std::shared_ptr<const T>> readOperands(const boost::json::object& object) {
    std::vector<std::shared_ptr<const T>> operands;
    const auto& items = arrayMember(object, "operands");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string path = "operands[" + std::to_string(i) + "]";
        FilterPtr operand;
        try {
            operand = Filter::fromJson(items[i]);
        } catch (const JsonRecordException& failure) {
            throw JsonRecordException(base::json::detail::joinPath(path, failure.path()), failure.detail());
        }
        auto typed = operand.sharedAs<T>();
        // The operand was readable but is of the wrong type for T. An EnumerableOrFilter, for
        // example, accepts only operands that can list their ids.
        if (!typed) {
            throw JsonRecordException(
                path, std::string("filter ") + std::string(operand->kindName()) + " cannot be an operand here");
        }
        operands.push_back(std::move(typed));
    }
    return operands;
}

}  // namespace

// The kind name goes into "jsonClass", by which fromJson picks the branch, so the names of the two
// sides must match. A new kind needs a branch in both functions; without one here, only its name
// would be written. Operands of OR filters are written recursively.
boost::json::value Filter::toJson(const Filter& filter) {
    boost::json::object object;
    object["jsonClass"] = filter.kindName();
    if (const auto* list = dynamic_cast<const ListFilter*>(&filter)) {
        boost::json::array ids;
        for (const auto& id : list->partitionIds()) {
            ids.emplace_back(id);
        }
        object["partitions"] = std::move(ids);
    } else if (const auto* pattern = dynamic_cast<const PatternFilter*>(&filter)) {
        object[pattern->kind().member] = pattern->text();
    } else if (const auto* box = dynamic_cast<const BoundingBoxFilter*>(&filter)) {
        object["west"] = box->west();
        object["south"] = box->south();
        object["east"] = box->east();
        object["north"] = box->north();
        object["tilingScheme"] = tilingSchemeValue(box->tilingScheme());
        boost::json::array levels;
        for (auto level : box->zoomLevels()) {
            levels.emplace_back(level);
        }
        object["zoomLevels"] = std::move(levels);
    } else if (const auto* query = dynamic_cast<const QueryFilter*>(&filter)) {
        object["query"] = query->query();
    } else if (const auto* orFilter = dynamic_cast<const OrFilter*>(&filter)) {
        boost::json::array operands;
        for (const auto& operand : orFilter->operands()) {
            operands.push_back(toJson(*operand));
        }
        object["operands"] = std::move(operands);
    }
    return object;
}

FilterPtr Filter::fromJson(const boost::json::value& json) {
    if (!json.is_object()) {
        throw JsonRecordException("", "expected a filter object, found " + std::string(base::json::kindName(json)));
    }
    const auto& object = json.get_object();
    const std::string kind = stringMember(object, "jsonClass");
    if (kind == "ListFilter") {
        // Repeated ids in the array collapse into one entry.
        std::set<std::string> ids;
        const auto& items = arrayMember(object, "partitions");
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].is_string()) {
                throw JsonRecordException("partitions[" + std::to_string(i) + "]",
                                          "expected a text, found " + std::string(base::json::kindName(items[i])));
            }
            ids.emplace(items[i].get_string());
        }
        return ListFilter::of(std::move(ids));
    }
    if (kind == "RegexFilter") {
        // The expression is compiled by regexTest, so a malformed one is reported as
        // std::invalid_argument and not as a JSON error.
        return RegexFilter::of(stringMember(object, "regex"));
    }
    if (kind == "GlobFilter") {
        return GlobFilter::of(stringMember(object, "pattern"));
    }
    if (kind == "QueryFilter") {
        return QueryFilter::of(stringMember(object, "query"));
    }
    if (kind == "BoundingBoxFilter") {
        const double west = numberMember(object, "west");
        const double south = numberMember(object, "south");
        const double east = numberMember(object, "east");
        const double north = numberMember(object, "north");
        const TilingScheme scheme = tilingSchemeFromValue(stringMember(object, "tilingScheme"));
        std::vector<std::int32_t> levels;
        // The member is required, but the array may be empty; that gives a box whose levels come
        // from the layer during expansion.
        const auto& items = arrayMember(object, "zoomLevels");
        for (std::size_t i = 0; i < items.size(); ++i) {
            try {
                if (items[i].is_null()) {
                    throw JsonRecordException("", "expected a number, found null");
                }
                levels.push_back(base::json::fromJson<std::int32_t>(items[i]));
            } catch (const JsonRecordException& failure) {
                // Puts the index into the path, so a bad third entry is reported as zoomLevels[2].
                throw JsonRecordException("zoomLevels[" + std::to_string(i) + "]", failure.detail());
            }
        }
        return BoundingBoxFilter::of(west, south, east, north, scheme, std::move(levels));
    }
    if (kind == "EnumerableOrFilter") {
        // The type comes from the stored name and not from OrFilter::apply, so a filter read back
        // has the kind it was written with. That matters because the two kinds never compare
        // equal.
        return FilterPtr(std::make_shared<const EnumerableOrFilter>(readOperands<EnumerablePartitionFilter>(object)));
    }
    if (kind == "NonEnumerableOrFilter") {
        return FilterPtr(std::make_shared<const NonEnumerableOrFilter>(readOperands<PartitionFilter>(object)));
    }
    throw JsonRecordException("jsonClass", "unknown filter kind \"" + kind + "\"");
}

boost::json::value FilterFormat::write(const FilterPtr& filter) const {
    // A null pointer becomes JSON null; it has to be caught here because toJson takes a reference.
    if (!filter) {
        return nullptr;
    }
    return Filter::toJson(*filter);
}

FilterPtr FilterFormat::read(const boost::json::value& json) const {
    return Filter::fromJson(json);
}

FilterFormat Filter::formats() {
    return {};
}

base::json::TextFormat<TilingScheme> Filter::tilingSchemeSerializer() {
    return jsonFormat(base::json::FormatTag<TilingScheme>{});
}

// Writing and reading must stay inverse to each other: tilingSchemeValue gives the text that
// tilingSchemeFromValue takes back. The bounding box JSON above uses the same pair.
base::json::TextFormat<TilingScheme> jsonFormat(base::json::FormatTag<TilingScheme>) {
    return base::json::TextFormat<TilingScheme>(
        [](const TilingScheme& scheme) { return std::string(tilingSchemeValue(scheme)); }, &tilingSchemeFromValue);
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
