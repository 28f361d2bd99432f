#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/config/CatalogParser.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::facade {
class AdminApi;
}  // namespace ostrel::platform::data::client::facade

namespace ostrel::platform::cli::commands::catalog {

// "catalog update <catalog ZRI>": a new configuration from the options, a definition file and the current
// configuration (strongest first), then the removal of automatic version deletion and the marketplace flag.
class Update : public TextCommand {
public:
    explicit Update(bool local = false) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Updates a catalog with a new configuration"; }
    ClientConfigurationMode getClientConfigurationMode() const override;
    std::string executeVerbose(ExecutionContext& context) override;

    std::string update(const zri::ZRI& catalog, ExecutionContext& context,
                       const config::CatalogParser::Catalog& options, const std::optional<std::string>& configPath);

    // A single element "[" blanks "]" gives the empty set; anything else is returned unchanged.
    static std::optional<std::set<std::string>> processEmptyMarker(const std::optional<std::set<std::string>>& values);
    std::optional<data::client::model::AutomaticVersionDeletion> getAutoVersionDeletion() const;
    bool isAutoDeleteVersionsDisabled() const;
    void disableAutomaticVersionDeletion(const zri::ZRI& catalog, data::client::facade::AdminApi& adminApi) const;
    void updateMarketPlaceReady(const zri::ZRI& catalog, ExecutionContext& context,
                                const config::CatalogParser::Catalog& merged,
                                const data::client::model::CatalogConfiguration& current) const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool local_;
    std::vector<std::string> catalogIds_;
    std::optional<std::string> configPath_;
    std::optional<std::string> name_;
    std::optional<std::string> summary_;
    std::optional<std::string> description_;
    // Empty when not given; an option given without values counts as not given.
    std::set<std::string> tags_;
    std::optional<bool> notificationsEnabled_;
    std::optional<bool> marketplaceReady_;
    std::optional<std::string> autoVersionDeletion_;
    std::optional<std::string> ttl_;
};

}  // namespace ostrel::platform::cli::commands::catalog
