#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/local/dataservice/tools/copy/Filter.h"

namespace re2 {
class RE2;
}

namespace ostrel::platform::data::local::dataservice::tools::copy {

// The text forms of `--filter`: "layer-or-wildcard=list:a,b|regex:...|glob:...|query:...|
// bounding-box:north,south,east,west[:level,level,...[:scheme]]". The patterns are compiled once per parser;
// every one must match the whole text. Failures are std::invalid_argument with the texts below, or the creation
// errors of the filter kinds and the tiling-scheme lookup.
class FilterParser {
public:
    FilterParser();
    ~FilterParser();
    FilterParser(const FilterParser&) = delete;
    FilterParser& operator=(const FilterParser&) = delete;

    // Entry point of the copy create command: every value in the given order, grouped by layer text (exact text,
    // value order kept within a group), each group reduced with unionFilters. The first failing value stops it.
    Filters parseFilters(const std::vector<std::string>& values) const;

    // One value to (layer text, filter); a value that is not valid UTF-8 fails with "Filter configuration is not
    // valid UTF-8 text".
    std::pair<std::string, FilterPtr> parseFilter(const std::string& argument) const;
    // (layer text, filter text); fails with "Cannot extract layer and filter configuration from argument [<value>]".
    std::pair<std::string, std::string> parseLayerFilter(const std::string& argument) const;
    // Each absent when its own pattern does not match the filter text.
    std::optional<FilterPtr> parseListFilter(const std::string& text) const;
    std::optional<FilterPtr> parseBoundingBoxFilter(const std::string& text) const;
    std::optional<FilterPtr> parseRegexFilter(const std::string& text) const;
    std::optional<FilterPtr> parseQueryFilter(const std::string& text) const;
    std::optional<FilterPtr> parseGlobFilter(const std::string& text) const;
    // One filter as it is; several must all be partition filters ("Filter [<text>] cannot be combined with other
    // filters" for the first that is not) and become OrFilter::apply of them in order.
    static FilterPtr unionFilters(const std::vector<std::pair<std::string, FilterPtr>>& pairs);

private:
    std::unique_ptr<const re2::RE2> filterPattern_;
    std::unique_ptr<const re2::RE2> listFilterPattern_;
    std::unique_ptr<const re2::RE2> boundingBoxFilterPattern_;
    std::unique_ptr<const re2::RE2> regexFilterPattern_;
    std::unique_ptr<const re2::RE2> queryFilterPattern_;
    std::unique_ptr<const re2::RE2> globFilterPattern_;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
