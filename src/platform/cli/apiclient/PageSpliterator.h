#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/apiclient/RestOperation.h"

namespace ostrel::platform::cli::apiclient {

// The view of one page of a token-paged listing: its continuation token (absent on the last page) and the total the
// page reports.
struct TokenizedPage {
    std::optional<std::string> pageToken;
    std::optional<std::int32_t> total;
};

// The adapters of the page records: any record with an optional `pageToken` and, when its type has one, an optional
// `total`.
class PaginationUtil {
public:
    template <class Page>
    static TokenizedPage toTokenizedPage(const Page& page) {
        TokenizedPage view;
        view.pageToken = page.pageToken;
        if constexpr (requires { page.total; }) view.total = page.total;
        return view;
    }
};

// A lazy walk over the pages of a listing: each `tryAdvance` fetches one page through the caller's fetch function,
// which gets the query parameters to send ("pageToken" with the previous page's token, encoded; nothing on the first
// request). The walk ends after the first page without a token, when the fetch gives no page, or when a page hands
// back a token that an earlier page already gave (a service that would loop forever).
template <class Page>
class PageSpliterator {
public:
    using Fetch = std::function<std::optional<Page>(const std::map<std::string, std::string>& query)>;
    using Adapter = std::function<TokenizedPage(const Page&)>;

    static PageSpliterator from(Fetch fetch, Adapter adapter = &PaginationUtil::toTokenizedPage<Page>) {
        return PageSpliterator(std::move(fetch), std::move(adapter));
    }

    // Fetches the next page and hands it to the action; false at the end (nothing is fetched then).
    bool tryAdvance(const std::function<void(const Page&)>& action) {
        if (isTerminated_) return false;
        std::map<std::string, std::string> query;
        if (pageToken_) query["pageToken"] = *apiclient::encodeQueryValue(pageToken_);
        std::optional<Page> page = fetch_(query);
        if (!page) {
            pageToken_.reset();
            isTerminated_ = true;
            return false;
        }
        const TokenizedPage view = adapter_(*page);
        pageToken_ = view.pageToken;
        if (view.total) itemsTotal_ = *view.total;
        isTerminated_ = !pageToken_ || !seenTokens_.insert(*pageToken_).second;
        action(*page);
        return true;
    }

    // Largest 64-bit value until a page reports a total, then pages of 100 items: total / 100 + 1.
    std::int64_t estimateSize() const {
        if (itemsTotal_ == std::numeric_limits<std::int64_t>::max()) return itemsTotal_;
        return itemsTotal_ / 100 + 1;
    }
    std::int64_t itemsTotal() const { return itemsTotal_; }

    std::vector<Page> toList() {
        std::vector<Page> pages;
        while (tryAdvance([&](const Page& page) { pages.push_back(page); })) {
        }
        return pages;
    }

    // The items of every page, in order, fetched a page at a time as they are consumed.
    template <class Item>
    class Items {
    public:
        using Accessor = std::function<std::optional<std::vector<Item>>(const Page&)>;

        Items(PageSpliterator pages, Accessor accessor) : pages_(std::move(pages)), accessor_(std::move(accessor)) {}

        // The next item to the action; an empty page delivers nothing but still counts as progress (true).
        bool tryAdvance(const std::function<void(const Item&)>& action) {
            if (next_ < items_.size()) {
                action(items_[next_++]);
                return true;
            }
            return pages_.tryAdvance([&](const Page& page) {
                items_ = accessor_(page).value_or(std::vector<Item>{});
                next_ = 0;
                if (!items_.empty()) action(items_[next_++]);
            });
        }

        std::int64_t estimateSize() const { return pages_.itemsTotal(); }

        std::vector<Item> toList() {
            std::vector<Item> all;
            while (tryAdvance([&](const Item& item) { all.push_back(item); })) {
            }
            return all;
        }

    private:
        PageSpliterator pages_;
        Accessor accessor_;
        std::vector<Item> items_;
        std::size_t next_ = 0;
    };

    template <class Item>
    Items<Item> flatMapItems(typename Items<Item>::Accessor accessor) && {
        return Items<Item>(std::move(*this), std::move(accessor));
    }

private:
    PageSpliterator(Fetch fetch, Adapter adapter) : fetch_(std::move(fetch)), adapter_(std::move(adapter)) {}

    Fetch fetch_;
    Adapter adapter_;
    std::optional<std::string> pageToken_;
    std::int64_t itemsTotal_ = std::numeric_limits<std::int64_t>::max();
    bool isTerminated_ = false;
    std::set<std::string> seenTokens_;
};

}  // namespace ostrel::platform::cli::apiclient
