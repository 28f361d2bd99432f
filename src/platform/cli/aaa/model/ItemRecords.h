#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Lists of items that the identity services answer and take beside the pages of `PageRecords.h`; each record keeps
// its name as an alias:
//
//     using ResourceRelationList = aaa::model::ItemList<ResourceRelationRequest, "ResourceRelationList">;
namespace ostrel::platform::cli::aaa::model {

// Its items under "items", no paging fields.
template <class Item, base::text::FixedText Name>
struct ItemList {
    static constexpr std::string_view className = Name.view();
    std::optional<std::vector<Item>> items;
    bool operator==(const ItemList&) const = default;
    BOOST_DESCRIBE_CLASS(ItemList, (), (items), (), ())
};

// A page with "limit", "pageToken" and its items under "items", an empty list when the answer has none; it has no
// total.
template <class Item, base::text::FixedText Name>
struct UntotalledPage {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonDefaults[] = {"items"};
    std::optional<std::int32_t> limit;
    std::optional<std::string> pageToken;
    std::optional<std::vector<Item>> items = std::vector<Item>{};
    bool operator==(const UntotalledPage&) const = default;
    BOOST_DESCRIBE_CLASS(UntotalledPage, (), (limit, pageToken, items), (), ())
};

}  // namespace ostrel::platform::cli::aaa::model
