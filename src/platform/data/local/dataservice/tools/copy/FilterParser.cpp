/*
 * Turns filter arguments into one filter per layer text. Each value is split at its first "=", and
 * the part after it is offered to one kind's parser after another until a pattern matches. Results
 * are gathered by layer text, and a text with several filters gets an OR of them. The patterns
 * compiled in the constructor are the only state and are only read afterwards, so no order of
 * calls is needed. Bad input ends in an exception, with no partial result.
 */
#include "platform/data/local/dataservice/tools/copy/FilterParser.h"

#include <re2/re2.h>

#include <charconv>
#include <stdexcept>

#include "base/text/Utf8.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

namespace {

std::unique_ptr<const re2::RE2> compile(const char* pattern) {
    return std::make_unique<const re2::RE2>(pattern);
}

// Pieces between ","; empty pieces at the end are dropped, empty pieces in between kept.
std::vector<std::string> splitDroppingTrailingEmpty(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // "a,,b,," gives "a", "", "b". An empty text starts as one empty piece and ends as none, which
    // is how a missing zoom level part becomes an empty list.
    while (!pieces.empty() && pieces.back().empty()) {
        pieces.pop_back();
    }
    return pieces;
}

// A decimal number of digits and points with an optional leading sign, read whole.
double parseBound(const std::string& text) {
    std::string_view digits = text;
    // std::from_chars accepts a leading "-" but not a "+", so the plus is dropped first.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The bounding box pattern lets through any run of digits and points. For "1.2.3" the
    // conversion stops after "1.2", and the end check refuses the rest.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        throw std::invalid_argument("Cannot parse bounding box coordinate [" + text + "]");
    }
    return value;
}

// A decimal 32-bit integer with an optional leading sign, read whole.
std::int32_t parseZoomLevel(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The pattern does not check level pieces: "12x" stops early, "2147483648" is out of range and
    // the empty piece in "1,,2" has no digits, so all three fail here.
    if (digits.empty() || digits.front() == '+' || error != std::errc() || end != digits.data() + digits.size()) {
        throw std::invalid_argument("Cannot parse zoom level [" + text + "]");
    }
    return value;
}

}  // namespace

// The first pattern allows no "=" in the layer text and no whitespace in the filter text, so
// "a=regex:x=y" splits into "a" and "regex:x=y". The last two bounding box parts are optional and
// may be empty, so a scheme can be given without levels by writing "::" before it.
FilterParser::FilterParser()
    : filterPattern_(compile("([^=]+)=([^\\s]+)")),
      listFilterPattern_(compile("list:([^\\s]+)")),
      boundingBoxFilterPattern_(compile("bounding-box:([-+]?[0-9\\.]+),([-+]?[0-9\\.]+),([-+]?[0-9\\.]+),"
                                        "([-+]?[0-9\\.]+)(?::([^\\s:]*))?(?::([^\\s:]*))?")),
      regexFilterPattern_(compile("regex:(.+)")),
      queryFilterPattern_(compile("query:(.+)")),
      globFilterPattern_(compile("glob:(.+)")) {}

// Defined here because the header only declares RE2, and unique_ptr needs the complete type to
// delete it.
FilterParser::~FilterParser() = default;

Filters FilterParser::parseFilters(const std::vector<std::string>& values) const {
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, FilterPtr>>>> groups;
    for (const auto& value : values) {
        auto pair = parseFilter(value);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == pair.first; });
        if (group == groups.end()) {
            groups.emplace_back(pair.first, std::vector<std::pair<std::string, FilterPtr>>{});
            group = std::prev(groups.end());
        }
        group->second.push_back(std::move(pair));
    }
    Filters filters;
    // Unions are built only after every value has parsed, so a malformed value is reported before
    // a forbidden combination.
    for (const auto& [layerText, pairs] : groups) {
        filters.emplace(layerText, unionFilters(pairs));
    }
    return filters;
}

std::pair<std::string, FilterPtr> FilterParser::parseFilter(const std::string& argument) const {
    // Stored filters are UTF-8 JSON: a value that is not UTF-8 could not be stored as it was given.
    if (!base::text::isValidUtf8(argument)) {
        throw std::invalid_argument("Filter configuration is not valid UTF-8 text");
    }
    auto [layerText, filterText] = parseLayerFilter(argument);
    for (auto parse :
         {&FilterParser::parseListFilter, &FilterParser::parseBoundingBoxFilter, &FilterParser::parseRegexFilter,
          &FilterParser::parseQueryFilter, &FilterParser::parseGlobFilter}) {
        // An empty result means the text is of another kind, so the next parser is tried. An
        // exception means the kind matched but its content is bad, and it ends the search. The
        // prefixes differ, so the order does not affect the result.
        if (auto filter = (this->*parse)(filterText)) {
            return {std::move(layerText), std::move(*filter)};
        }
    }
    throw std::invalid_argument("Cannot parse filter configuration [" + filterText + "]");
}

std::pair<std::string, std::string> FilterParser::parseLayerFilter(const std::string& argument) const {
    std::string layerText;
    std::string filterText;
    if (!re2::RE2::FullMatch(argument, *filterPattern_, &layerText, &filterText)) {
        throw std::invalid_argument("Cannot extract layer and filter configuration from argument [" + argument + "]");
    }
    return {std::move(layerText), std::move(filterText)};
}

std::optional<FilterPtr> FilterParser::parseListFilter(const std::string& text) const {
    std::string ids;
    if (!re2::RE2::FullMatch(text, *listFilterPattern_, &ids)) {
        return std::nullopt;
    }
    return FilterPtr(ListFilter::Builder().addAll(splitDroppingTrailingEmpty(ids)).build());
}

std::optional<FilterPtr> FilterParser::parseBoundingBoxFilter(const std::string& text) const {
    std::string first, second, third, fourth, levels, scheme;
    if (!re2::RE2::FullMatch(text, *boundingBoxFilterPattern_, &first, &second, &third, &fourth, &levels, &scheme)) {
        return std::nullopt;
    }
    const double north = parseBound(first);
    const double south = parseBound(second);
    const double east = parseBound(third);
    const double west = parseBound(fourth);
    std::vector<std::int32_t> zoomLevels;
    for (const auto& piece : splitDroppingTrailingEmpty(levels)) {
        zoomLevels.push_back(parseZoomLevel(piece));
    }
    // The text gives north first, the builder takes west first:
    // "bounding-box:52.7,52.3,13.7,13.0:12,13" becomes (13.0, 52.3, 13.7, 52.7) with levels 12 and
    // 13.
    BoundingBoxFilter::Builder builder(west, south, east, north);
    if (!scheme.empty()) {
        builder.tilingScheme(tilingSchemeFromValue(scheme));
    }
    // The list may be empty: Filter::expandZoomLevels can supply the layer's levels later, and
    // until then the filter cannot enumerate its partitions.
    builder.zoomLevels(std::move(zoomLevels));
    return FilterPtr(builder.build());
}

std::optional<FilterPtr> FilterParser::parseRegexFilter(const std::string& text) const {
    std::string regex;
    if (!re2::RE2::FullMatch(text, *regexFilterPattern_, &regex)) {
        return std::nullopt;
    }
    return RegexFilter::of(std::move(regex));
}

std::optional<FilterPtr> FilterParser::parseQueryFilter(const std::string& text) const {
    std::string query;
    if (!re2::RE2::FullMatch(text, *queryFilterPattern_, &query)) {
        return std::nullopt;
    }
    return QueryFilter::of(std::move(query));
}

std::optional<FilterPtr> FilterParser::parseGlobFilter(const std::string& text) const {
    std::string pattern;
    if (!re2::RE2::FullMatch(text, *globFilterPattern_, &pattern)) {
        return std::nullopt;
    }
    return GlobFilter::of(std::move(pattern));
}

// A single filter is returned without an OR around it, so a query filter, which is not a partition
// filter, is accepted when it is alone on its layer text.
FilterPtr FilterParser::unionFilters(const std::vector<std::pair<std::string, FilterPtr>>& pairs) {
    if (pairs.size() == 1) {
        return pairs.front().second;
    }
    OrFilter::Builder builder;
    for (const auto& [layerText, filter] : pairs) {
        auto partitionFilter = filter.sharedAs<PartitionFilter>();
        if (!partitionFilter) {
            throw std::invalid_argument("Filter [" + filter->toString() + "] cannot be combined with other filters");
        }
        builder.add(std::move(partitionFilter));
    }
    return builder.build();
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
