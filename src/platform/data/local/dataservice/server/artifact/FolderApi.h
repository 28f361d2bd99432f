#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/artifact/LocalFolders.h"

namespace ostrel::platform::data::local::dataservice::server::artifact {

// The API at `contextPath` whose handler serves Operations over the standard local folders of the settings (the
// defaults without settings), forwarding through the scope's platform access.
template <class Servlet, class Operations>
LocalApi folderApi(std::string contextPath) {
    return {std::move(contextPath), [](const ApiScope& scope) {
                auto folders = LocalFolders::standardFolders(scope.config ? *scope.config : LocalDataServiceConfig{});
                auto operations = std::make_shared<Operations>(std::move(folders), scope.apiAccess, scope.dispatch());
                return std::make_shared<Servlet>(std::move(operations), scope.hostPolicy);
            }};
}

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
