#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The listings of the artifact service that page by offset: each answer echoes the page size the service used in
// its `page.limit`, the next offset is the sum of those sizes, and a page that holds fewer items than its size ends
// the listing. Items are filtered by the command as they arrive; with a limit, paging stops once that many were
// kept and the result is cut to it.
namespace ostrel::platform::cli::commands::artifact {

template <class Item, class Page>
class OffsetPaging {
public:
    // `failure`: the message of a failure for an answer without its page, page size or (while paging) items.
    explicit OffsetPaging(std::string failure) : failure_(std::move(failure)) {}

    // The page size that the answer reports.
    std::int32_t pageLimit(const std::optional<Page>& answer) const {
        if (!answer || !answer->page || !answer->page->limit) fail("the answer holds no page limit");
        return *answer->page->limit;
    }

    // Whether the answer holds as many items as its page size. A page without items or with a size of 0 or less is
    // never full, so that such answers end the listing instead of being asked for again without end.
    bool isBatchFull(const std::optional<Page>& answer) const {
        const std::int32_t size = pageLimit(answer);
        if (!answer->items) fail("the answer holds no items");
        return size > 0 && !answer->items->empty() && answer->items->size() == static_cast<std::size_t>(size);
    }

    bool hasNextBatch(std::size_t collected, const std::optional<Page>& answer,
                      const std::optional<std::int32_t>& limit) const {
        if (limit && collected >= static_cast<std::size_t>(*limit)) return false;
        return isBatchFull(answer);
    }

    // The items that `keep` accepts from the pages `fetch(offset)` gives, at most `limit` of them (never negative).
    template <class Fetch, class Keep>
    std::vector<Item> collect(const Fetch& fetch, const Keep& keep, const std::optional<std::int32_t>& limit) const {
        std::vector<Item> collected;
        auto answer = fetch(std::int64_t{0});
        std::int64_t offset = pageLimit(answer);
        const auto take = [&](const std::optional<Page>& page) {
            if (!page->items) return;
            for (const Item& item : *page->items) {
                if (keep(item)) collected.push_back(item);
            }
        };
        take(answer);
        while (hasNextBatch(collected.size(), answer, limit)) {
            answer = fetch(offset);
            offset += pageLimit(answer);
            take(answer);
        }
        if (limit && collected.size() > static_cast<std::size_t>(std::max<std::int32_t>(*limit, 0))) {
            collected.resize(static_cast<std::size_t>(std::max<std::int32_t>(*limit, 0)));
        }
        return collected;
    }

private:
    [[noreturn]] void fail(const std::string& cause) const {
        try {
            throw std::runtime_error(cause);
        } catch (...) {
            std::throw_with_nested(std::runtime_error(failure_));
        }
    }

    std::string failure_;
};

}  // namespace ostrel::platform::cli::commands::artifact
