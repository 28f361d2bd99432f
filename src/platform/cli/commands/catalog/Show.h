#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::catalog {

// "catalog show <catalog ZRI>": the configuration of one catalog with its latest and minimum metadata version.
class Show : public JsonCommand {
public:
    explicit Show(bool local = false) : JsonCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override {
        return "Shows catalog details (such as summary, description, layers)";
    }
    ClientConfigurationMode getClientConfigurationMode() const override;

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    void setCatalogIds(std::vector<std::string> ids) { catalogIds_ = std::move(ids); }

    // The property lines of a catalog JSON object, in the order of CatalogProperties.
    static std::string formatCatalog(const boost::json::object& catalog, const ConsoleFormatHelper& format);
    static std::string formatKey(std::string_view key);
    static void formatLayers(std::string& out, const boost::json::array& layers, const ConsoleFormatHelper& format);
    static void formatOwner(std::string& out, const boost::json::object& owner);
    static void formatReplication(std::string& out, const boost::json::object& replication,
                                  const ConsoleFormatHelper& format);
    static void formatAutomaticVersionDeletion(std::string& out, const boost::json::object& deletion);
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
