#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/schema/CommonMVNWParams.h"

namespace ostrel::platform::cli::commands::schema {

// "schema generate <group ID> <artifact ID>": creates a schema project from the platform's archetype through the
// build-tool wrapper, then fits its schema.yml, documentation page and message files to the options.
class Generate final : public CommonMVNWParams {
public:
    std::string getDescription() const override { return "Generates schema"; }
    std::string executeVerbose(ExecutionContext& context) override;
    // The project folder <out>/<artifact ID>.
    std::string formatVerboseAsQuiet(const std::string& text) override;

    // Whether a group or artifact id is safe to build folders from: dot-separated parts of letters, digits, "_"
    // and "-", none of them empty.
    static bool isSafeId(const std::string& id);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::filesystem::path projectFolder() const;
    std::filesystem::path typeFolder() const;
    void updateSchemaYml();
    void updateDocumentation();
    void updateSource();

    std::vector<std::string> params_;
    std::optional<std::string> outputPath_;
    std::string schemaType_ = "json";
    std::string version_ = "1.0.0";
    std::string majorVersion_ = "1";
    std::optional<std::string> archetypeVersion_;
    std::optional<std::string> schemaName_;
    std::optional<std::string> schemaDescription_;
    bool layerSchema_ = true;
    std::optional<std::string> schemaDocumentation_;
    std::optional<std::string> source_;
};

}  // namespace ostrel::platform::cli::commands::schema
