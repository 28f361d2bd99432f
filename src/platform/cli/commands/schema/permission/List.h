#pragma once

#include <optional>
#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/commands/catalog/permission/List.h"

namespace ostrel::platform::cli::commands::schema::permission {

// "schema permission list <schema ZRI>": the users, apps and groups (of every realm) that hold grants on any version
// of the schema, with their actions; at most --limit of them. Shown as the catalog's grants listing shows them.
class List final : public CsvCommand<catalog::permission::GrantRow> {
public:
    explicit List(int limit) : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}), limit_(limit) {}

    std::string getDescription() const override {
        return "Lists grants across all organizations on users, apps or groups for schemas";
    }
    const Columns<catalog::permission::GrantRow>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<catalog::permission::GrantRow>& rows) override;

    // The name of every version of the schema: the name without its version, then ":*".
    static std::string prepareSchemaZri(const std::string& schema);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string schemaZri_;
    std::optional<std::string> entityType_;
    int limit_;
};

}  // namespace ostrel::platform::cli::commands::schema::permission
