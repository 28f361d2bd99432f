#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/flow/model/FlowPatternRecords.h"
#include "platform/cli/flow/model/FlowRecords.h"

// The pages of the flow service's lists. A whole result is read page by page from `offset` 0 until the items read
// add up to `total`; `first`, `previous`, `next` and `last` hold the query (or address and query) of those pages.
namespace ostrel::platform::cli::flow::model {

template <class Item, base::text::FixedText Name>
struct QueryResults {
    static constexpr std::string_view className = Name.view();
    static constexpr std::string_view jsonAlwaysWritten[] = {"offset", "limit", "count", "total", "items"};
    static constexpr std::string_view jsonDefaults[] = {"offset", "limit", "items"};
    std::optional<std::int32_t> offset = 0;
    std::optional<std::int32_t> limit = 20;
    std::optional<std::int32_t> count;
    std::optional<std::int32_t> total;
    std::optional<std::string> first;
    std::optional<std::string> previous;
    std::optional<std::string> next;
    std::optional<std::string> last;
    std::optional<std::vector<Item>> items = std::vector<Item>{};
    bool operator==(const QueryResults&) const = default;
    BOOST_DESCRIBE_CLASS(QueryResults, (), (offset, limit, count, total, first, previous, next, last, items), (), ())
};

using FlowQueryResults = QueryResults<FlowSummary, "FlowQueryResults">;
using FlowVersionQueryResults = QueryResults<FlowVersionSummary, "FlowVersionQueryResults">;
using FlowPatternQueryResults = QueryResults<FlowPatternSummary, "FlowPatternQueryResults">;
using FlowPatternVersionQueryResults = QueryResults<FlowPatternVersionSummary, "FlowPatternVersionQueryResults">;
using FlowDeploymentQueryResults = QueryResults<FlowDeploymentSummary, "FlowDeploymentQueryResults">;
using FlowUndeploymentQueryResults = QueryResults<FlowUndeploymentSummary, "FlowUndeploymentQueryResults">;

}  // namespace ostrel::platform::cli::flow::model
