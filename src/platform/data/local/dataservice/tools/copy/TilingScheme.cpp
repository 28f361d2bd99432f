/*
 * Maps the tiling schemes to their two texts and their tile-key factories, and parses the external
 * text back to a scheme. One static table holds both texts; the reverse map and the list of
 * accepted names are derived from it on first use, so parsing and printing use the same spellings.
 * A new scheme needs a table row, an entry in the value list and a case in the factory switch.
 */
#include "platform/data/local/dataservice/tools/copy/TilingScheme.h"

#include <map>

#include "platform/data/client/model/ModelSupport.h"
#include "qev/util/MapQuadFactories.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

namespace {

struct SchemeInfo {
    std::string_view value;
    std::string_view displayName;
};

// The enum's numeric value is the row index, so the rows must stay in the enum's declaration
// order: Nds is 2 and picks the third row.
const SchemeInfo& info(TilingScheme scheme) {
    static const SchemeInfo infos[] = {
        {"ostreltile", "OstrelTile"}, {"mercator", "Mercator"}, {"nds", "Nds"}, {"vyr", "Vyr"}, {"native", "Native"}};
    return infos[static_cast<std::size_t>(scheme)];
}

struct Lookup {
    // The transparent comparator lets find take a string_view without building a std::string
    // first.
    std::map<std::string, TilingScheme, std::less<>> byValue;
    std::string accepted;
};

const Lookup& lookup() {
    static const Lookup table = [] {
        Lookup built;
        for (TilingScheme scheme : tilingSchemeValues()) {
            built.byValue.emplace(std::string(tilingSchemeValue(scheme)), scheme);
            if (!built.accepted.empty()) {
                built.accepted += ", ";
            }
            built.accepted += tilingSchemeValue(scheme);
        }
        return built;
    }();
    return table;
}

}  // namespace

const std::array<TilingScheme, 5>& tilingSchemeValues() {
    static constexpr std::array<TilingScheme, 5> values = {TilingScheme::OstrelTile, TilingScheme::Mercator,
                                                           TilingScheme::Nds, TilingScheme::Vyr, TilingScheme::Native};
    return values;
}

std::string_view tilingSchemeValue(TilingScheme scheme) {
    return info(scheme).value;
}

std::string_view tilingSchemeDisplayName(TilingScheme scheme) {
    return info(scheme).displayName;
}

TilingScheme tilingSchemeFromValue(std::string_view text) {
    const Lookup& table = lookup();
    if (auto found = table.byValue.find(text); found != table.byValue.end()) {
        return found->second;
    }
    throw client::model::NoSuchElementException(std::string(text) + " is not a member of Enum (" + table.accepted +
                                                ")");
}

const qev::util::MapQuadFactory& tilingSchemeFactory(TilingScheme scheme) {
    switch (scheme) {
        case TilingScheme::OstrelTile:
            return qev::util::OstrelQuadFactory::instance();
        case TilingScheme::Mercator:
            return qev::util::MercatorQuadFactory::instance();
        case TilingScheme::Nds:
            return qev::util::NdsQuadFactory::instance();
        case TilingScheme::Vyr:
            return qev::util::VyrQuadFactory::instance();
        case TilingScheme::Native:
            return qev::util::NativeQuadFactory::instance();
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new enumerator is not handled above.
    return qev::util::OstrelQuadFactory::instance();
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
