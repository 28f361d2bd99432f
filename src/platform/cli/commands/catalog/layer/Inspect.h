#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/catalog/LocalOrCloud.h"
#include "platform/cli/commands/catalog/Inspector.h"

namespace ostrel::platform::cli::commands::catalog::layer {

// "catalog layer inspect <Catalog ZRI> <Layer ID>": the portal's inspect page of a cloud layer, or the local
// inspector web app on a local layer (served until the program is stopped).
class Inspect final : public LocalOrCloud<TextCommand, ClientConfigurationMode::LOCAL_ONLINE> {
public:
    // Without an opener the address is opened with BrowserUtils::openBrowser.
    explicit Inspect(bool local = false, BrowserOpener opener = {})
        : LocalOrCloud(local), opener_(std::move(opener)) {}

    std::string getDescription() const override { return "Inspects a catalog"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catalogAndLayer_;
    BrowserOpener opener_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer
