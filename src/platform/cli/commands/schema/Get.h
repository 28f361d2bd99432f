#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/artifact/model/SchemaRecords.h"
#include "platform/cli/commands/artifact/ArtifactFiles.h"

namespace ostrel::platform::cli::commands::schema {

// "schema get <schema ZRI>": downloads the package of the schema's "ds" variant (its data store bundle) into
// --output (the current folder when not given), replacing a file of that name; the file is complete or not there.
class Get final : public artifact::FileDownload<JsonCommand, "Schema package was successfully downloaded to "> {
public:
    static constexpr const char* DS_BUNDLE_VARIANT_ID = "ds";

    Get() : FileDownload({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Downloads a ZIP package with a schema"; }
    boost::json::object executeJson(ExecutionContext& context) override;

    // The artifact resource name and the file name of the first "ds" variant (letter case ignored): the third and
    // fourth piece of its url. Fails with "Can't get data store bundle variant" when there is none, and with a
    // message of its own for a url without those pieces or a file name that is not one plain file name.
    static std::pair<std::string, std::string> dsBundleLocation(
        const std::optional<std::vector<cli::artifact::model::Variant>>& variants);

    // Whether the name is one plain file name: not empty, not "." or "..", without "/", "\", ":" and control
    // characters.
    static bool isSafeFileName(const std::string& name);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::schema
