/*
 * Turns paged service answers into leaf nodes of the report. list walks the pages a request yields
 * and hands each item to a callback; leaves passes those items through parsePermission and
 * collects the results in service order. parsePermission also widens the shared widths_, so the
 * listings must be finished before a layout pads its columns with them.
 */
#pragma once

// The paged listings of the permission report's collectors (included by their sources only).

#include <algorithm>
#include <cstdint>
#include <exception>

#include "base/console/Padding.h"
#include "base/text/EnumText.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/PageSpliterator.h"
#include "platform/cli/commands/permission/PermissionReport.h"

namespace ostrel::platform::cli::commands::permission {

namespace report_listing {

// The items of a page: "items", or "data" for the pages paged by a count.
template <class Page>
const auto& itemsOf(const Page& page) {
    if constexpr (requires { page.items; }) {
        return page.items;
    } else {
        return page.data;
    }
}

}  // namespace report_listing

template <class Permission>
PermissionReport::Trie PermissionReport::parsePermission(const Permission& permission) {
    PermissionRow row;
    row.id = permission.id;
    row.serviceId = permission.serviceId;
    row.action = permission.action;
    // The effect is a plain string in the row, so a missing one becomes the text "null" and is
    // printed like any other.
    row.effect = permission.effect ? std::string(base::text::enumText(*permission.effect)) : std::string("null");
    row.resource = permission.resource;
    const auto length = [](const std::string& text) {
        return static_cast<int>(std::min<std::size_t>(base::console::displayLength(text), INT32_MAX));
    };
    // The maxima only grow, across all listings of the report, and count rows that pruning may
    // drop later. A missing resource is measured as NO_RESOURCE because that text is printed in
    // its place.
    widths_.maxActionsLength = std::max(widths_.maxActionsLength, length(row.action.value_or("")));
    widths_.maxResourceLength = std::max(widths_.maxResourceLength, length(row.resource.value_or(NO_RESOURCE)));
    return Trie::leafOf(std::move(row));
}

template <class Page, class Request, class OnItem>
void PermissionReport::list(const Request& request, const std::optional<Caught>& caught, OnItem&& onItem) {
    auto pages = apiclient::PageSpliterator<Page>::from([&](const QueryMap& query) -> std::optional<Page> {
        // Without a Caught the exception reaches the caller of list; with one, the three kinds
        // below become a warning and an absent page.
        if (!caught) return request(query);
        try {
            return request(query);
        } catch (const apiclient::CliServiceException& e) {
            warn(*caught, std::to_string(e.status()));
        } catch (const apiclient::RetryableException&) {
            // std::current_exception is only set inside the handler. A retryable failure that
            // carries a service answer of status 503 warns with "503", one without an answer with
            // "No".
            const auto answer = apiclient::findServiceException(std::current_exception());
            warn(*caught, answer ? std::to_string(answer->status()) : std::string("No"));
        } catch (const apiclient::RestIoException&) {
            warn(*caught, "No");
        }
        return std::nullopt;
    });
    while (pages.tryAdvance([&](const Page& page) {
        const auto& items = report_listing::itemsOf(page);
        if (!items) return;
        for (const auto& item : *items) onItem(item);
    })) {
    }
}

template <class Page, class Request>
std::vector<PermissionReport::Trie> PermissionReport::leaves(const Request& request,
                                                             const std::optional<Caught>& caught) {
    std::vector<Trie> found;
    list<Page>(request, caught, [&](const auto& permission) { found.push_back(parsePermission(permission)); });
    return found;
}

}  // namespace ostrel::platform::cli::commands::permission
