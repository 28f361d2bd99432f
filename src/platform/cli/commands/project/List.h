#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::project {

// "project list [filter]": the projects of the signed-in identity (one page of --limit) whose resource name, name or
// description contains the filter.
class List final : public JsonCommand {
public:
    static constexpr std::int32_t LIMIT = 100;

    List() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Lists available projects"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The resource names, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> filter_;
    std::int32_t limit_ = LIMIT;
};

}  // namespace ostrel::platform::cli::commands::project
