#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::artifact {

// "artifact list [filter]": the artifacts visible to the caller, filtered by the command, at most --limit.
class List final : public JsonCommand {
public:
    static constexpr std::int32_t PAGE_SIZE = 10000;

    List() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Lists available artifacts"; }
    bool hidden() const override { return true; }
    std::string getExtendedHelp() const override;

    // {"artifacts": [...]}.
    boost::json::object executeJson(ExecutionContext& context) override;
    // One coloured resource name per line, then the hint of "artifact show"; nothing for no artifacts.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The resource names, one per line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
    std::optional<std::int32_t> limit_;
};

}  // namespace ostrel::platform::cli::commands::artifact
