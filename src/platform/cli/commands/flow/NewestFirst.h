#pragma once

#include <algorithm>
#include <vector>

namespace ostrel::platform::cli::commands::flow {

// Newest `created` first, rows without it last, ties in the service's order.
template <class Row>
void sortNewestFirst(std::vector<Row>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (!b.created) return a.created.has_value();
        if (!a.created) return false;
        return a.created->instant > b.created->instant;
    });
}

}  // namespace ostrel::platform::cli::commands::flow
