#pragma once

#include <memory>

#include "platform/cli/ExecutionContextTypes.h"
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"

namespace ostrel::platform::cli {

class ExecutionContext;

// Starts the run's local data service, the factory of RunServices::production.
class LocalDataServiceSupplier {
public:
    // The settings of the run's service, from `start` (the configuration's section): forwarding exactly in
    // "local-online" (then with the run's credentials and, when not blank, its scope), no listing of remote catalogs,
    // the inspector folder of the CLI home, the local directory of OSTREL_LOCAL_FOLDER when set, the run's port when
    // set and the run's proxy when there is one.
    static data::local::dataservice::server::LocalDataServiceConfig settingsOf(
        ExecutionContext& context, data::local::dataservice::server::LocalDataServiceConfig start);

    // The service with the settings of the run (from LocalDataServiceConfig::defaultConfig()), started without
    // waiting; a failure of construction or start reaches the caller.
    static std::shared_ptr<LocalDataService> start(ExecutionContext& context);
};

}  // namespace ostrel::platform::cli
