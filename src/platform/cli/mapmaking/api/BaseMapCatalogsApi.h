#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/mapmaking/model/CatalogRecords.h"
#include "platform/cli/mapmaking/model/ProjectRecords.h"

// The base maps that a map project can start from. Every map-making request sends "Accept: application/json".
namespace ostrel::platform::cli::mapmaking::api {

// Base-map sources as query values, one pair per source in list order; an absent list sends none.
struct SourcesQueryParam {
    using Arg = std::optional<std::vector<model::Source>>;
    static constexpr bool IN_QUERY = true;
    std::string_view name;
    void addTypes(std::vector<std::string>& types) const { types.push_back("List"); }
    void apply(apiclient::RestArgs& args, const Arg& values) const {
        if (!values) return;
        for (const auto value : *values) args.query(std::string(name), std::string(base::text::enumText(value)));
    }
};

struct BaseMapCatalogsApi : apiclient::RestInterface {
    static constexpr SourcesQueryParam sources(std::string_view name) { return {name}; }

    static inline const Declare declare{"BaseMapCatalogsApi", ACCEPT_JSON};

    // The query-map form (`listBaseMaps.withQuery(client, {{"source", "ostrel,osm"}})`) sends the map as it is.
    static inline const auto listBaseMaps = declare.get<model::BaseMapsListResponse>(
        "listBaseMaps", "/baseMaps", sources("source"), number("limit"), text("pageToken"));
};

}  // namespace ostrel::platform::cli::mapmaking::api
