#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/cli/commands/schema/CommonMVNWParams.h"

namespace pugi {
class xml_node;
}  // namespace pugi

namespace ostrel::platform::cli::commands::schema {

// "schema put": builds the schema project of --input and deploys it to the platform ("clean deploy"), then prints
// the new schema's resource name, made from the project's pom.xml and its registration in the artifact service.
class Put final : public CommonMVNWParamsScoped {
public:
    std::string getDescription() const override { return "Uploads schema"; }
    std::string executeVerbose(ExecutionContext& context) override;
    // The plain resource name.
    std::string formatVerboseAsQuiet(const std::string& text) override;

    // The project's own groupId, artifactId and version (direct children of the root element of pom.xml).
    struct ProjectCoordinates {
        std::string groupId;
        std::string artifactId;
        std::string version;
    };
    // Fails with "Can't read file <pom.xml>" (cause attached) when the file is missing or not well-formed XML, and
    // with a message naming the element when one of the three is not a direct child of the root. No document type
    // definition is read and no entity is expanded.
    static ProjectCoordinates readPom(const std::filesystem::path& pom);
    static ProjectCoordinates parsePom(const std::string& text);
    // The registration prefix with every ":artifact:" as ":schema:", then ":" and the version.
    static std::string schemaZriOf(const std::string& zriPrefix, const std::string& version);
    // The text of the first child of `parent` named `name` exactly; none when there is none.
    static std::optional<std::string> getNodeTextValue(const pugi::xml_node& parent, const std::string& name);

    std::string resolveSchemaZRI(ExecutionContext& context, const std::filesystem::path& folder);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> input_;
    std::string schemaZRI_;
};

}  // namespace ostrel::platform::cli::commands::schema
