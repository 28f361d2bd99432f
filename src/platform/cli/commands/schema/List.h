#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/artifact/model/SchemaRecords.h"

namespace ostrel::platform::cli::commands::schema {

// "schema list [filter]": the schema versions visible to the caller, of a type and only layer schemas unless
// --only-layer-schema says otherwise, filtered by the command, at most --limit.
class List final : public CsvCommand<cli::artifact::model::Schema> {
public:
    static constexpr std::int32_t PAGE_SIZE = 10000;
    static constexpr const char* SCHEMAS = "schemas";

    explicit List(std::string filter = "")
        : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}), filter_(std::move(filter)) {}
    std::string getDescription() const override { return "Lists available schemas"; }
    std::string getExtendedHelp() const override;

    const Columns<cli::artifact::model::Schema>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::artifact::model::Schema>& rows) override;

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
