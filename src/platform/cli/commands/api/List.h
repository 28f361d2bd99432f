#pragma once

#include <optional>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::api {

// "api list": the platform-wide APIs of the lookup service.
class List final : public JsonCommand {
public:
    std::string getDescription() const override { return "Lists available platform-wide, general APIs"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result) override;
    // The base URLs, one a line, no final line end.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<ConsoleFormatHelper> format_;
};

}  // namespace ostrel::platform::cli::commands::api
