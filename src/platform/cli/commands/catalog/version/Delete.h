#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/settings/Settings.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::version {

// "catalog version delete <catalog ZRI> <version>": raises the catalog's minimum version; the platform then deletes
// every version below it, with its data and metadata.
class Delete final : public TextCommand {
public:
    std::string getDescription() const override {
        return "Deletes versions that are less than the new minimum version";
    }
    std::string getExtendedHelp() const override;
    std::string executeVerbose(ExecutionContext& context) override;

    zri::ZRI parseZri() const;
    // A decimal signed 64-bit integer with an optional sign; anything else fails with
    // "The provided version value [<text>] cannot be parsed to Long".
    std::int64_t parseVersion() const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    void checkCatalogExists(ExecutionContext& context, data::client::facade::DataClientExt& client,
                            const data::client::Settings& settings, const zri::ZRI& catalog) const;
    void setMinimumVersion(data::client::facade::DataClientExt& client, const data::client::Settings& settings,
                           const zri::ZRI& catalog, std::int64_t version) const;

    std::vector<std::string> catalogZriAndVersion_;
};

}  // namespace ostrel::platform::cli::commands::catalog::version
