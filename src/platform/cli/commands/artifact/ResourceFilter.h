#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::artifact {

// The filter of the artifact and schema listings.
class ResourceFilter {
public:
    // `service`: the service word of the full resource names the filter may hold ("artifact", "schema").
    ResourceFilter(std::string filter, std::string_view service);

    // Every item for no filter. For a filter that is a full resource name of the service (the account may be
    // empty), an item whose resource name has the same partition, service, region and resource: the account is not
    // compared. Otherwise, and when those differ, an item whose resource name or one of `texts` contains the filter
    // (letter case counts). A filter of that shape that is no valid resource name, or an item's resource name that
    // is none, fails as the resource-name parser does.
    bool keeps(const std::optional<std::string>& zri,
               const std::vector<const std::optional<std::string>*>& texts) const;

    // Whether the text is a full resource name of the service: "zri:<partition>:<service>::<account>:<a>:<b>:<c>"
    // (the region empty, the resource of at least three parts).
    static bool isFullName(std::string_view text, std::string_view service);

    // The extended help of a listing with the filter: "Lists available <things>", what the filter matches
    // (`fields`: "ZRI or artifactId"), the example and the note on a resource name without a realm.
    static std::string listingHelp(std::string_view things, std::string_view fields, std::string_view example);
    // The optional main parameter "filter" and --limit, the most <things> listed (all when not given).
    static void declareOptions(CommandOptions& options, std::string& filter, std::optional<std::int32_t>& limit,
                               std::string_view things);

private:
    std::string filter_;
    std::optional<zri::ZRI> fullName_;  // the filter parsed, when it is a full resource name
};

}  // namespace ostrel::platform::cli::commands::artifact
