#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli {

// What the flow commands share: the reading of a whole offset-paged listing of the flow service, the text of a flow
// or pattern version (its main fields, topology tables and one block per resource by its category), of a deployment
// or undeployment plan, and small text builders. The renderers take records as JSON objects with the service's keys.
class FlowUtil {
public:
    enum class CatalogType { INPUT, OUTPUT };

    // The query of one page request: keys and values as sent.
    using QueryMap = std::map<std::string, std::string>;
    // The text of a catalog resource (the `resource` object of settings of category "catalog").
    using CatalogFormatter = std::function<std::string(const boost::json::object&)>;

    static constexpr int LABEL_WIDTH = 25;

    // Every item of a listing whose pages (with `limit`, `count`, `total` and `items`) `readPage` reads, in page
    // order: the query is the extra keys with `offset` set to 0, 1, 2 and so on (no `limit` added). The listing ends
    // when the items read add up to the first page's `total`, and also on a page without items and once the offset
    // has passed the last page the first page's `total` and `limit` give, so a listing that shrinks or grows between
    // requests still ends.
    template <class Page>
    static auto getAllItems(const std::function<Page(const QueryMap&)>& readPage, QueryMap extra = {}) {
        using Items = typename decltype(Page::items)::value_type;
        extra["offset"] = "0";
        Page first = readPage(extra);
        Items items = first.items.value_or(Items{});
        const std::int64_t total = first.total.value_or(0);
        const std::int64_t limit = first.limit.value_or(0);
        std::int64_t sum = first.count.value_or(static_cast<std::int32_t>(items.size()));
        if (total <= limit || sum >= total) return items;
        const std::int64_t lastPage = limit > 0 ? (total + limit - 1) / limit - 1 : total;
        for (std::int64_t offset = 1; offset <= lastPage && sum < total; ++offset) {
            extra["offset"] = std::to_string(offset);
            Page page = readPage(extra);
            const Items pageItems = page.items.value_or(Items{});
            if (pageItems.empty() || page.count.value_or(1) == 0) break;
            items.insert(items.end(), pageItems.begin(), pageItems.end());
            sum += page.count.value_or(static_cast<std::int32_t>(pageItems.size()));
        }
        return items;
    }

    // The detail view: the main lines, then "Topologies:" with the topology tables and "Resources:" with one block
    // per resource, trimmed of white space at both ends.
    static std::string getFlowDetailsInVerboseMode(const ConsoleFormatHelper& format, const boost::json::object& flow,
                                                   const CatalogFormatter& catalog);
    // One bold label line per present key of id, zri, name, created, creator, comments, versionId.
    static std::string formatMainPatternParameters(const ConsoleFormatHelper& format, const boost::json::object& flow);
    // Per key of the topology: a line end, then for a non-empty array its title and table (margin 5).
    static std::string formatTopology(const ConsoleFormatHelper& format, const boost::json::object& topology);
    static std::string formatResources(const ConsoleFormatHelper& format, const boost::json::array& resources,
                                       const CatalogFormatter& catalog);
    static std::string formatCategory(const ConsoleFormatHelper& format, std::string_view category,
                                      const boost::json::object& resource, const CatalogFormatter& catalog);
    static std::string formatCatalogInformation(const boost::json::object& settings, const CatalogFormatter& catalog);
    static std::string formatPipelineInformation(const ConsoleFormatHelper& format,
                                                 const boost::json::object& settings);
    static std::string formatServiceInformation(const ConsoleFormatHelper& format, const boost::json::object& settings);
    static std::string formatReferenceResourceInformation(const ConsoleFormatHelper& format,
                                                          const boost::json::object& settings);
    // The "key=value" lines of the text (lines that split into exactly two parts at "=") with the keys padded to
    // the longest key plus the margin.
    static std::string formatRuntimeConfiguration(const ConsoleFormatHelper& format, std::string_view text, int margin,
                                                  bool bold);
    // "Input catalogs:" (or "Output catalogs:") and the catalogs' resource names on one line; "" when the pipeline's
    // bindings hold none of that direction.
    static std::string getInOutCatalogs(const ConsoleFormatHelper& format, const boost::json::object& pipeline,
                                        CatalogType type);
    // Appends the input and output ports of a pipeline template version, when it has catalog ports.
    static void getPorts(const ConsoleFormatHelper& format, const boost::json::object& templateVersion,
                         std::string& buffer, int labelWidth);
    // "Latest version" / "latest version" for the version word latest (any letter case), else "Version 4" /
    // "version 4".
    static std::string formatMessage(std::string_view noun, std::string_view version, bool capitalise);

    // Appends the text of a deployment or undeployment plan: its heading with the plan's id, its state, its other
    // fields, its settings, the platform states and the plan entries with their changes; no line end at the end.
    static void formatDeploymentPlanDetails(const ConsoleFormatHelper& format, const boost::json::object& plan,
                                            std::string& buffer);
    // The message, an empty line, then the plan's text.
    static std::string formatExtendedErrorMessage(const ConsoleFormatHelper& format, const boost::json::object& plan,
                                                  std::string_view message);
};

}  // namespace ostrel::platform::cli
