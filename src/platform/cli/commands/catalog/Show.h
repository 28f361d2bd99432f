#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "platform/cli/JsonCommand.h"
#include "platform/data/client/model/CatalogConfiguration.h"

namespace ostrel::platform::cli::commands::catalog {

// A catalog's configuration with its latest and minimum metadata version (-1 when there is none).
struct ShownCatalog {
    data::client::model::CatalogConfiguration catalog;
    std::int64_t metadataVersion = -1;
    std::int64_t metadataMinimumVersion = -1;
};

// "catalog show <catalog ZRI>": the configuration of one catalog with its latest and minimum metadata version.
class Show : public JsonRecordCommand<ShownCatalog> {
public:
    explicit Show(bool local = false) : JsonRecordCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override {
        return "Shows catalog details (such as summary, description, layers)";
    }
    ClientConfigurationMode getClientConfigurationMode() const override;

    ShownCatalog executeRecord(ExecutionContext& context) override;
    // The catalog as CatalogSerializer writes it, with both metadata versions.
    boost::json::object toJson(const ShownCatalog& shown) const override;
    std::string formatRecord(const ShownCatalog& shown, const ConsoleFormatHelper& format) override;
    // "<layer type> <layer ID>" and a line end per layer.
    std::string formatRecordAsQuiet(const ShownCatalog& shown) override;

    void setCatalogIds(std::vector<std::string> ids) { catalogIds_ = std::move(ids); }

    // The property lines of a catalog, in the order of CatalogProperties.
    static std::string formatCatalog(const ShownCatalog& shown, const ConsoleFormatHelper& format);
    static std::string formatKey(std::string_view key);
    static void formatLayers(std::string& out, const std::vector<data::client::model::Layer>& layers,
                             const ConsoleFormatHelper& format);
    static void formatOwner(std::string& out, const data::client::model::Owner& owner);
    static void formatReplication(std::string& out, const data::client::model::Replication& replication,
                                  const ConsoleFormatHelper& format);
    static void formatAutomaticVersionDeletion(std::string& out,
                                               const data::client::model::AutomaticVersionDeletion& deletion);
    // The version, or -1 when the answer holds none.
    static base::runtime::Future<std::int64_t> mapVersion(
        const base::runtime::Future<std::optional<std::int64_t>>& version);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool local_;
    std::vector<std::string> catalogIds_;
};

}  // namespace ostrel::platform::cli::commands::catalog
