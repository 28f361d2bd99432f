#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/artifact/model/SchemaRecords.h"

namespace ostrel::platform::cli::commands::schema {

// "schema delete <schema ZRI>": asks the service to delete the schema version (force=true with --force: also when
// it is linked to a project, and every version for a name without one) and reports what the answer says.
class Delete final : public TextCommand {
public:
    Delete() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Deletes a schema"; }
    std::string getExtendedHelp() const override;
    std::string executeVerbose(ExecutionContext& context) override;

    // The versions of the deleted items that name one, in order.
    static std::vector<std::string> deletedVersions(const cli::artifact::model::DeleteMultipleSchemasResponse& answer);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    bool force_ = false;
};

}  // namespace ostrel::platform::cli::commands::schema
