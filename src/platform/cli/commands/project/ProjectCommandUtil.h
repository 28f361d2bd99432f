#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/aaa/project/management/model/ResourceRecords.h"

namespace ostrel::platform::cli {
class ConsoleFormatHelper;
}
namespace ostrel::platform::cli::apiclient {
class RestClient;
}

namespace ostrel::platform::cli::commands::project {

class ProjectCommandUtil {
public:
    // The items of a token-paged listing in order, at most `cap`: `fetch(pageToken)` gives one page (no token for the
    // first); pages are asked for while fewer than `cap` items are collected and the last page names a next one.
    template <class Page, class Fetch>
    static auto collectItems(const Fetch& fetch, std::size_t cap) {
        std::vector<typename decltype(Page::items)::value_type::value_type> items;
        std::optional<std::string> pageToken;
        std::set<std::string> seenTokens;
        do {
            const std::optional<Page> page = fetch(pageToken);
            if (!page) break;
            if (page->items) items.insert(items.end(), page->items->begin(), page->items->end());
            pageToken = page->pageToken;
            // A token handed back twice would page forever.
            if (pageToken && !seenTokens.insert(*pageToken).second) break;
        } while (pageToken && items.size() < cap);
        if (items.size() > cap) items.resize(cap);
        return items;
    }

    // The resources of the project (a ProjectsApi client), in the service's order, at most `limit` of them: pages are
    // asked for (at the service's page size) until `limit` are collected or a page carries no token.
    static std::vector<aaa::project::management::model::ResourceInProjectResponse> getProjectResources(
        const apiclient::RestClient& api, const std::string& project, const std::optional<std::string>& type,
        const std::optional<std::string>& relation, std::int32_t limit);

    // A field of a record that a listing cannot do without: a missing one fails with "Missing required key '<key>'".
    template <class T>
    static const T& required(const std::optional<T>& field, const char* key) {
        if (!field) throw std::runtime_error("Missing required key '" + std::string(key) + "'");
        return *field;
    }

    // The array under the key of a result object (empty when there is none).
    static const boost::json::array& arrayAt(const boost::json::object& result, const char* key);
    // The bold header "ZRI" (as wide as the longest "zri" plus 5) and "type", then one row per policy, each after a
    // line end; a policy without "zri" or "type" fails.
    static std::string policyTable(const boost::json::array& policies, const ConsoleFormatHelper& format);
    // The "zri" of each policy, one a line; a policy without one fails.
    static std::string policyZris(const boost::json::array& policies);
    // The hint that follows a policy table.
    static std::string policyShowHint(const ConsoleFormatHelper& format);
};

}  // namespace ostrel::platform::cli::commands::project
