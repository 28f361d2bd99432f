#pragma once

#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::catalog {

// "catalog list [filter]": the catalogs the platform gives for the caller and the filter, sorted by ZRI text.
class List : public JsonCommand {
public:
    explicit List(bool local = false) : JsonCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Lists available catalogs"; }
    std::string getExtendedHelp() const override;
    ClientConfigurationMode getClientConfigurationMode() const override;

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string prefix() const { return local_ ? "qev local" : "qev"; }

    bool local_;
    std::string filter_;
};

}  // namespace ostrel::platform::cli::commands::catalog
