#include "platform/cli/util/mvnw/MVNWGenerate.h"

#include "base/fs/Utf8Path.h"

namespace ostrel::platform::cli::mvnw {

MVNWGenerate::MVNWGenerate(std::string groupId, std::string artifactId, std::filesystem::path rootSchemaDir,
                           std::string mvnOptions, const std::optional<std::string>& schemaType, std::string version,
                           std::string majorVersion, OUTPUT_TYPE outputType,
                           const std::optional<std::string>& archetypeVersion)
    : MVNWCommand(std::move(rootSchemaDir), std::move(mvnOptions), outputType),
      groupId_(std::move(groupId)),
      artifactId_(std::move(artifactId)),
      archetypeArtifactId_(schemaType == "proto" ? PROTO_ARCHETYPE : JSON_ARCHETYPE),
      version_(std::move(version)),
      majorVersion_(std::move(majorVersion)),
      archetypeVersion_(archetypeVersion.value_or("RELEASE")) {}

std::vector<std::string> MVNWGenerate::arguments() const {
    return {
        "archetype:generate",
        "-B",
        std::string("-DarchetypeGroupId=") + ARCHETYPE_GROUP_ID,
        "-DarchetypeArtifactId=" + archetypeArtifactId_,
        "-DarchetypeVersion=" + archetypeVersion_,
        "-DgroupId=" + groupId_,
        "-DartifactId=" + artifactId_,
        "-Dpackage=" + groupId_ + "." + artifactId_,
        "-Dversion=" + version_,
        "-DmajorVersion=" + majorVersion_,
        "-DoutputDirectory=" + base::fs::utf8FromPath(std::filesystem::absolute(rootSchemaDir()).lexically_normal())};
}

int MVNWGenerate::execute(MVNWContext& context) {
    return mapStartFailure([&] { return executeInternal(context, arguments()); }, "Schema generation failed");
}

}  // namespace ostrel::platform::cli::mvnw
