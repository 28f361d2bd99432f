#pragma once

#include <optional>
#include <string>

#include "platform/cli/util/mvnw/MVNWCommand.h"

namespace ostrel::platform::cli::mvnw {

// A new schema project from the platform's schema archetypes, created below `rootSchemaDir`.
class MVNWGenerate final : public MVNWCommand {
public:
    static constexpr const char* ARCHETYPE_GROUP_ID = "com.ostrel.platform.schema";
    static constexpr const char* PROTO_ARCHETYPE = "project_archetype";
    static constexpr const char* JSON_ARCHETYPE = "json_archetype";

    // "project_archetype" for the schema type "proto" exactly, else "json_archetype"; an absent archetype version
    // is "RELEASE".
    MVNWGenerate(std::string groupId, std::string artifactId, std::filesystem::path rootSchemaDir,
                 std::string mvnOptions, const std::optional<std::string>& schemaType, std::string version,
                 std::string majorVersion, OUTPUT_TYPE outputType, const std::optional<std::string>& archetypeVersion);

    // "Schema generation failed" (cause attached) when the child cannot be started.
    int execute(MVNWContext& context) override;

    // The arguments of the archetype run, each one argument for the shell: "archetype:generate", "-B", then
    // "-D<name>=<value>" for the archetype group, artifact and version, the group id, artifact id, package
    // (<group id>.<artifact id>), version, major version and the absolute output folder.
    std::vector<std::string> arguments() const;

    const std::string& archetypeArtifactId() const { return archetypeArtifactId_; }
    const std::string& archetypeVersion() const { return archetypeVersion_; }

private:
    std::string groupId_;
    std::string artifactId_;
    std::string archetypeArtifactId_;
    std::string version_;
    std::string majorVersion_;
    std::string archetypeVersion_;
};

}  // namespace ostrel::platform::cli::mvnw
