#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::permission::access {

// The base of "permission access set" and "show": the access filter attached to an entity (a realm, or for show a
// role) named by the first main parameter; the JSON is the filter as the service answers it, the quiet form its
// "zri".
class FilterOfEntity : public JsonCommand {
public:
    static constexpr std::size_t ENTITY_ZRI_INDEX = 0;

    FilterOfEntity() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    // The zri of the filter.
    std::string formatJsonAsQuiet(const boost::json::object& result) final;

protected:
    std::vector<std::string> zris_;
};

}  // namespace ostrel::platform::cli::commands::permission::access
