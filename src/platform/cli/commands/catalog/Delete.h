#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/catalog/LocalOrCloud.h"

namespace ostrel::platform::cli::commands::catalog {

// "catalog delete <catalog ZRI>": deletes a catalog. Under the local catalog commands the resource name must be in
// the local partition.
class Delete final : public LocalOrCloud<TextCommand> {
public:
    explicit Delete(bool local = false) : LocalOrCloud(local) {}

    std::string getDescription() const override { return "Deletes a catalog"; }
    std::string getExtendedHelp() const override;
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catalogIds_;
};

}  // namespace ostrel::platform::cli::commands::catalog
