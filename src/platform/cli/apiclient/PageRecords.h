#pragma once

#include <boost/describe.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/FixedText.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The page records of the REST interfaces: one page of items and the token of the next one. A page names itself in
// its `className` like every record; the page types keep their names as aliases:
//
//     using RolePageWToken = records::CountedPage<Role, "RolePageWToken">;
namespace ostrel::platform::cli::records {

// A page with "total", "pageToken", "count" and its items under "data".
template <class Item, base::text::FixedText Name>
struct CountedPage {
    static constexpr std::string_view className = Name.view();
    std::optional<std::int32_t> total;
    std::optional<std::string> pageToken;
    std::optional<std::int32_t> count;
    std::optional<std::vector<Item>> data;
    bool operator==(const CountedPage&) const = default;
    BOOST_DESCRIBE_CLASS(CountedPage, (), (total, pageToken, count, data), (), ())
};

// Whether a limited page writes its absent "limit", "total" and "items" as null.
enum class AbsentFields { LEFT_OUT, WRITTEN_AS_NULL };

namespace detail {
template <AbsentFields>
struct LimitedPageRules {
    bool operator==(const LimitedPageRules&) const = default;
};
template <>
struct LimitedPageRules<AbsentFields::WRITTEN_AS_NULL> {
    static constexpr std::string_view jsonAlwaysWritten[] = {"limit", "total", "items"};
    bool operator==(const LimitedPageRules&) const = default;
};
}  // namespace detail

// A page with "limit", "pageToken", "total" and its items under "items", an empty list when the answer has none.
template <class Item, base::text::FixedText Name, AbsentFields Absent = AbsentFields::LEFT_OUT>
struct LimitedPage : detail::LimitedPageRules<Absent> {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonDefaults[] = {"items"};
    std::optional<std::int32_t> limit;
    std::optional<std::string> pageToken;
    std::optional<std::int32_t> total;
    std::optional<std::vector<Item>> items = std::vector<Item>{};
    bool operator==(const LimitedPage&) const = default;
    BOOST_DESCRIBE_CLASS(LimitedPage, (), (limit, pageToken, total, items), (), ())
};

// A page with "nextPageToken" (the token of the page that follows) and its items under "results".
template <class Item, base::text::FixedText Name>
struct ResultsPage {
    static constexpr std::string_view className = Name.view();
    std::optional<std::string> nextPageToken;
    std::optional<std::vector<Item>> results;
    bool operator==(const ResultsPage&) const = default;
    BOOST_DESCRIBE_CLASS(ResultsPage, (), (nextPageToken, results), (), ())
};

}  // namespace ostrel::platform::cli::records
