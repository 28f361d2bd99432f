#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/cli/Command.h"
#include "platform/cli/commands/catalog/LocalOrCloud.h"
#include "platform/cli/commands/catalog/Inspector.h"

namespace ostrel::platform::cli::commands::catalog {

// "catalog inspect <Catalog ZRI>": the portal page of a cloud catalog, or the local inspector web app of a local
// catalog (served by the local data service on LOCAL_INSPECTOR_PORT until the program is stopped).
class Inspect final : public LocalOrCloud<TextCommand, ClientConfigurationMode::LOCAL_ONLINE> {
public:
    static constexpr std::int32_t LOCAL_INSPECTOR_PORT = 31005;

    // Without an opener the address is opened with BrowserUtils::openBrowser.
    explicit Inspect(bool local = false, BrowserOpener opener = {})
        : LocalOrCloud(local), opener_(std::move(opener)) {}

    std::string getDescription() const override { return "Inspects a catalog"; }
    std::string executeVerbose(ExecutionContext& context) override;

    // The given opener, else BrowserUtils::openBrowser on the run's console.
    static BrowserOpener browserOpener(ExecutionContext& context, const BrowserOpener& opener);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string catalogZri_;
    BrowserOpener opener_;
};

}  // namespace ostrel::platform::cli::commands::catalog
