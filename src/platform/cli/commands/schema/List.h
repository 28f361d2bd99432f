#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::schema {

// "schema list [filter]": the schema versions visible to the caller, of a type and only layer schemas unless
// --only-layer-schema says otherwise, filtered by the command, at most --limit.
class List final : public JsonCommand {
public:
    static constexpr std::int32_t PAGE_SIZE = 10000;
    static constexpr const char* SCHEMAS = "schemas";

    explicit List(std::string filter = "") : JsonCommand({.scope = ScopeFeature::OPTION}), filter_(std::move(filter)) {}
    std::string getDescription() const override { return "Lists available schemas"; }
    std::string getExtendedHelp() const override;

    // {"schemas": [...]}.
    boost::json::object executeJson(ExecutionContext& context) override;
    // One coloured resource name per line, then the hint of "schema show"; nothing for no schemas.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The resource names, one per line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // The layerSchema value of the option's text: true when absent or empty, else whether it is "true" in any
    // letter case.
    static bool layerSchemaOf(const std::optional<std::string>& text);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
    std::optional<std::int32_t> limit_;
    std::optional<std::string> schemaType_;
    std::optional<std::string> onlyLayerSchema_;
};

}  // namespace ostrel::platform::cli::commands::schema
