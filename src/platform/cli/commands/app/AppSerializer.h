#pragma once

#include <boost/json/object.hpp>
#include <string>
#include <vector>

#include "platform/cli/aaa/authentication/model/AppRecords.h"

namespace ostrel::platform::cli::commands::app {

// The JSON form of apps that the app commands print: absent values are left out.
class AppSerializer {
public:
    // "appId", "zri", "name", "description", "status", "appCreationEnabled".
    static boost::json::object serializeApp(const aaa::authentication::model::App& app);
    static boost::json::object serializeApp(const aaa::authentication::model::AppInfo& app);
    // The members above, then "trustedDomainsEnabled" and "roles", always present.
    static boost::json::object serializeApp(const aaa::authentication::model::App& app, bool trustedDomainsEnabled,
                                            const std::vector<std::string>& roles);
    // {"apps": [...]} in the order of the list.
    static boost::json::object serializeApps(const std::vector<aaa::authentication::model::AppInfo>& apps);
};

}  // namespace ostrel::platform::cli::commands::app
