/*
 * Uploads a schema project and reports the resource name of the result. The wrapper's clean deploy
 * runs first; then the project's coordinates are read from pom.xml, the artifact service is asked
 * for the matching resource-name prefix, and the prefix is rewritten into a schema name with the
 * version appended. The name is kept in a member, so the quiet output depends on executeVerbose
 * having run before.
 */
#include "platform/cli/commands/schema/Put.h"

#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "base/runtime/HeldInitialisers.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/commands/schema/MvnwRun.h"
#include "platform/cli/commands/schema/Package.h"
#include "platform/cli/util/mvnw/MVNWCommand.h"

namespace ostrel::platform::cli::commands::schema {

namespace fs = std::filesystem;
using cli::artifact::api::ArtifactsApi;

void Put::declareOptions(CommandOptions& options) {
    CommonMVNWParams::declareOptions(options);
    Package::declareInput(options, input_);
}

// Looks at direct children only, so a groupId nested in a parent or dependency element is not
// mistaken for the project's own. The first match wins, and an element without text gives an empty
// string, not nullopt.
std::optional<std::string> Put::getNodeTextValue(const pugi::xml_node& parent, const std::string& name) {
    for (const auto& child : parent.children()) {
        if (child.type() == pugi::node_element && name == child.name()) return std::string(child.text().get());
    }
    return std::nullopt;
}

Put::ProjectCoordinates Put::parsePom(const std::string& text) {
    // pugixml's static initialisers run on its first use (base/runtime/HeldInitialisers.h).
    base::runtime::runHeldInitialisers();
    pugi::xml_document document;
    // parse_default reads no DOCTYPE: no entity is defined, expanded or loaded.
    const auto result = document.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!result) {
        throw std::runtime_error(std::string(result.description()) + " at offset " + std::to_string(result.offset));
    }
    const pugi::xml_node root = document.document_element();
    ProjectCoordinates out;
    // Each name is paired with a pointer to the field it fills, so the three elements share one
    // check. An absent element and an empty one are refused alike.
    for (const auto& [name, target] : {std::pair<const char*, std::string*>{"groupId", &out.groupId},
                                       {"artifactId", &out.artifactId},
                                       {"version", &out.version}}) {
        const auto value = getNodeTextValue(root, name);
        if (!value || value->empty()) {
            throw std::invalid_argument(std::string("The project has no ") + name +
                                        " element of its own (values inherited from a parent project are not read)");
        }
        *target = *value;
    }
    return out;
}

Put::ProjectCoordinates Put::readPom(const fs::path& pom) {
    std::string text;
    try {
        std::ifstream in(pom, std::ios::binary);
        // Caught by the last handler below, so it reaches the caller as the cause nested in "Can't
        // read file".
        if (!in) throw std::runtime_error("The file cannot be opened");
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
        return parsePom(text);
    } catch (const std::invalid_argument& missing) {
        // This handler has to stand before the one for std::exception, the base class, which would
        // otherwise take over. It keeps the message about the missing element in front and adds
        // the path.
        throw std::runtime_error(std::string(missing.what()) + ": " + base::fs::utf8FromPath(pom));
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Can't read file " + base::fs::utf8FromPath(pom)));
    }
}

// Replaces each ":artifact:" with ":schema:" and appends the version. For "a:artifact:b" and
// "1.0.0" the match is at 1, out becomes "a:schema:", start moves to 11, and the result is
// "a:schema:b:1.0.0". A prefix without a match only gains the version.
std::string Put::schemaZriOf(const std::string& zriPrefix, const std::string& version) {
    std::string out;
    const std::string from = ":artifact:";
    std::size_t start = 0;
    // The search resumes behind the whole match, including its closing colon, so
    // ":artifact:artifact:" becomes ":schema:artifact:".
    for (std::size_t at; (at = zriPrefix.find(from, start)) != std::string::npos; start = at + from.size()) {
        out += zriPrefix.substr(start, at - start) + ":schema:";
    }
    return out + zriPrefix.substr(start) + ":" + version;
}

std::string Put::resolveSchemaZRI(ExecutionContext& context, const fs::path& folder) {
    const ProjectCoordinates project = readPom(folder / "pom.xml");
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, ArtifactsApi>(context);
    const auto answer = ArtifactsApi::getArtifactRegistration(client, project.groupId, project.artifactId);
    // Both the answer and its prefix are optional; without the prefix no schema name can be
    // formed, so this fails even though the upload has already succeeded.
    if (!answer || !answer->zriPrefix) {
        throw std::runtime_error("The artifact service gives no resource-name prefix of " + project.groupId + ":" +
                                 project.artifactId);
    }
    return schemaZriOf(*answer->zriPrefix, project.version);
}

std::string Put::executeVerbose(ExecutionContext& context) {
    // Resolved once, so the deploy and the later reading of pom.xml work on the same folder.
    const fs::path folder = Package::projectFolder(input_);
    mvnw::MVNWCleanDeploy deploy(folder, mvnOptions(), resolveOutputType(context));
    runMvnwOrFail(context, deploy, "Schema upload failed");
    // Comes after the deploy, so a failed upload ends the command before any lookup. The plain
    // name is stored, without the console formatting used in the message.
    schemaZRI_ = resolveSchemaZRI(context, folder);
    return "Schema " + context.console().format().formatZri(schemaZRI_) + " has been created" + base::LINE_SEPARATOR +
           "Please use 'qev schema show' command to get more information";
}

// Ignores the verbose text and returns the stored name, so nothing has to be parsed back out of
// the formatted message.
std::string Put::formatVerboseAsQuiet(const std::string&) {
    return schemaZRI_;
}

}  // namespace ostrel::platform::cli::commands::schema
