/*
 * Deletes a schema through the artifact service and words the result after the answer.
 * executeVerbose sends the name as typed together with the force flag; if the answer covers
 * several schemas, deletedVersions collects their versions for the message, otherwise a single
 * removal is reported.
 */
#include "platform/cli/commands/schema/Delete.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/SchemasApi.h"
#include "platform/cli/commands/MainParameters.h"

namespace ostrel::platform::cli::commands::schema {

using cli::artifact::api::SchemasApi;
namespace model = cli::artifact::model;

void Delete::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "schema ZRI");
    options.flag("--force", force_)
        .description(
            "If set - forces the schema to be deleted even if it is linked to a project or forces deletion of all "
            "existing versions if no version is specified in ZRI");
}

std::string Delete::getExtendedHelp() const {
    return std::string("Deletes a schema") + base::LINE_SEPARATOR +
           ConsoleFormatHelper(true).formatNoteMessage(
               std::string("A schema cannot be deleted, as long as it's associated with a catalog marked as 'Ready "
                           "for Marketplace'") +
               base::LINE_SEPARATOR + "ZRI without version could be used for deletion all existing versions");
}

// An answer without an item list gives an empty result, and items lacking a schema or a version
// are passed over, so the result can be shorter than the item list.
std::vector<std::string> Delete::deletedVersions(const model::DeleteMultipleSchemasResponse& answer) {
    std::vector<std::string> versions;
    if (!answer.items) return versions;
    for (const auto& item : *answer.items) {
        if (item.schema && item.schema->version) versions.push_back(*item.schema->version);
    }
    return versions;
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context);
    const std::string& zri = params_.at(0);
    // force_ is sent along as it is; this command does not itself check for project links or a
    // missing version, and leaves both to the service.
    const auto answer = SchemasApi::deleteSchema(client, zri, force_);
    const std::string coloured = context.console().format().formatZri(zri);
    // The pointer is null both when there is no answer and when the answer is of another kind, and
    // either case falls through to the single message at the end.
    if (const auto* multiple = answer ? answer->as<model::DeleteMultipleSchemasResponse>() : nullptr) {
        // An answer that names no version reports the removal as a single one.
        const auto versions = deletedVersions(*multiple);
        if (!versions.empty()) {
            // Versions 1.0.0 and 1.1.0 are joined to "Versions 1.0.0, 1.1.0 of schema" followed by
            // the formatted name.
            return "Versions " + base::text::join(versions, ", ") + " of schema " + coloured + " has been removed";
        }
    }
    return "Schema " + coloured + " has been removed";
}

}  // namespace ostrel::platform::cli::commands::schema
