#include "platform/data/client/facade/VolatilePartitionsFilter.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "base/Overloaded.h"

namespace ostrel::platform::data::client::facade {

namespace {

std::vector<VolatilePartitionsFilter> membersOf(const VolatilePartitionsFilter& f) {
    if (const auto* a = std::get_if<AndFilter>(&f.kind())) return a->filters;
    return {f};
}

using base::Overloaded;

}  // namespace

VolatilePartitionsFilter VolatilePartitionsFilter::and_(const VolatilePartitionsFilter& other) const {
    if (std::holds_alternative<EmptyFilter>(kind_)) return other;
    std::vector<VolatilePartitionsFilter> members = membersOf(*this);
    if (std::holds_alternative<AndFilter>(other.kind_)) {
        auto more = membersOf(other);
        members.insert(members.end(), more.begin(), more.end());
    } else {
        members.push_back(other);
    }
    return Kind(AndFilter{std::move(members)});
}

VolatilePartitionsFilter::Terms VolatilePartitionsFilter::toParameters(const VolatilePartitionsFilter& filter) {
    Terms terms;
    for (const auto& member : membersOf(filter)) {
        std::visit(
            Overloaded{[](const EmptyFilter&) {},
                       [&](const IdsFilter& f) {
                           if (!terms.ids) {
                               terms.ids = f.ids;
                               return;
                           }
                           std::set<std::string> both;
                           std::set_intersection(terms.ids->begin(), terms.ids->end(), f.ids.begin(), f.ids.end(),
                                                 std::inserter(both, both.end()));
                           terms.ids = std::move(both);
                       },
                       [&](const SinceFilter& f) { terms.since = std::max(terms.since.value_or(f.since), f.since); },
                       [](const AndFilter&) { throw std::invalid_argument("Unknown filter class AndFilter"); }},
            member.kind());
    }
    return terms;
}

std::string VolatilePartitionsFilter::toString() const {
    return std::visit(Overloaded{[](const EmptyFilter&) { return std::string("EmptyFilter"); },
                                 [](const SinceFilter& f) { return "SinceFilter(" + std::to_string(f.since) + ")"; },
                                 [](const IdsFilter& f) {
                                     std::string out = "IdsFilter([";
                                     bool first = true;
                                     for (const auto& id : f.ids) {
                                         if (!first) out += ", ";
                                         out += id;
                                         first = false;
                                     }
                                     return out + "])";
                                 },
                                 [](const AndFilter& f) {
                                     std::string out = "AndFilter([";
                                     bool first = true;
                                     for (const auto& m : f.filters) {
                                         if (!first) out += ", ";
                                         out += m.toString();
                                         first = false;
                                     }
                                     return out + "])";
                                 }},
                      kind_);
}

VolatilePartitionsFilter::Builder& VolatilePartitionsFilter::Builder::withSinceTimestamp(std::int64_t since) {
    timestampFilter_ = VolatilePartitionsFilter::since(since);
    return *this;
}

VolatilePartitionsFilter::Builder& VolatilePartitionsFilter::Builder::withIds(const std::set<std::string>& ids) {
    idsFilter_ = VolatilePartitionsFilter::byIds(ids);
    return *this;
}

VolatilePartitionsFilter VolatilePartitionsFilter::Builder::build() const {
    return timestampFilter_.and_(idsFilter_);
}

}  // namespace ostrel::platform::data::client::facade
