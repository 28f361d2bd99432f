/*
 * Migrates a pipeline to a project, reverts such a migration or reports on its state, depending on
 * the flags. executeJson validates the options, sends one request for the chosen mode and returns
 * the answer as JSON; formatJson and formatJsonAsQuiet then read the same flags to interpret that
 * JSON, so they must run on the object that produced it. A report shows the last migration action
 * if there is one and the readiness report otherwise. Missing optional members turn into empty
 * texts, while gaps in the version readiness reports throw.
 */
#include "platform/cli/commands/pipeline/Move.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/pipeline_migration/api/ProjectMigrationApi.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::pipeline {

namespace {

using MigrationApi = cli::pipeline_migration::api::ProjectMigrationApi;
using base::LINE_SEPARATOR;

// An explicit JSON null counts as absent. Callers test this before using at(), which throws for a
// missing key.
bool present(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && !value->is_null();
}

// The text of a string member, the empty text when absent, null or not a string.
std::string textAt(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->as_string()) : "";
}

// A member the formatting cannot do without.
const boost::json::value& required(const boost::json::object& object, std::string_view key) {
    // Null is treated like a missing key. The returned reference points into `object`, which must
    // outlive it.
    const auto* value = object.if_contains(key);
    if (!value || value->is_null()) throw std::runtime_error("Missing value of '" + std::string(key) + "'");
    return *value;
}
// The type is checked here so that the error names the key at fault.
const boost::json::object& requiredObject(const boost::json::object& object, std::string_view key) {
    const auto& value = required(object, key);
    if (!value.is_object()) throw std::runtime_error("The value of '" + std::string(key) + "' is not an object");
    return value.as_object();
}
std::string requiredText(const boost::json::object& object, std::string_view key) {
    const auto& value = required(object, key);
    if (!value.is_string()) throw std::runtime_error("The value of '" + std::string(key) + "' is not a text");
    return std::string(value.as_string());
}

// The label made bold, then padded: the style's markers count toward the width.
std::string boldPadded(const ConsoleFormatHelper& format, std::string_view label, int width) {
    std::string text = format.bold(label);
    // The comparison comes before the unsigned subtraction, which would wrap around for a longer
    // text. If the style adds 8 bytes, the 19 characters of "pipeline versions: " make 27, and 3
    // spaces fill a width of 30. A text at or beyond the width gets no padding.
    if (static_cast<int>(text.size()) < width) text.append(static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// The resource name of a readiness entry, coloured, and whether the project holds it already.
std::string readiness(const boost::json::object& entry, const ConsoleFormatHelper& format) {
    // The flag must be a real boolean; a missing or null one throws, so it cannot be mistaken for
    // "not in project yet".
    const auto& inProject = required(entry, "alreadyInProject");
    if (!inProject.is_bool()) throw std::runtime_error("The value of 'alreadyInProject' is not a boolean");
    return format.formatZri(requiredText(entry, "zri")) +
           (inProject.as_bool() ? "(in project)" : "(not in project yet)");
}

// The text is gathered completely before it is returned, so one malformed report throws and none
// of the others is printed. An empty array gives a single sentence without the heading.
std::string versionReports(const boost::json::array& reports, const ConsoleFormatHelper& format) {
    if (reports.empty()) return std::string("No version is ready yet") + LINE_SEPARATOR;
    std::string out = format.bold("version readiness reports:") + LINE_SEPARATOR;
    for (const auto& item : reports) {
        if (!item.is_object()) throw std::runtime_error("A version readiness report is not an object");
        const auto& report = item.as_object();
        out += format.bold("  Report of version ") + format.bold(requiredText(report, "pipelineVersionId")) + ":" +
               LINE_SEPARATOR;
        out += boldPadded(format, "  pipeline template ZRI: ", 40) +
               readiness(requiredObject(report, "pipelineTemplate"), format) + LINE_SEPARATOR;
        out += format.bold("  input catalogs:") + LINE_SEPARATOR;
        const auto& catalogs = required(report, "inputCatalogs");
        if (!catalogs.is_array()) throw std::runtime_error("The value of 'inputCatalogs' is not an array");
        // An empty array is accepted and leaves the "input catalogs" heading with nothing beneath
        // it.
        for (const auto& catalog : catalogs.as_array()) {
            if (!catalog.is_object()) throw std::runtime_error("An input catalog is not an object");
            out += format.bold("    ZRI: ") + readiness(catalog.as_object(), format) + LINE_SEPARATOR;
        }
        out += format.bold("  output catalog ZRI: ") + readiness(requiredObject(report, "outputCatalog"), format) +
               LINE_SEPARATOR;
        out += format.bold("  runAsId ZRI: ") + readiness(requiredObject(report, "runAsId"), format) + LINE_SEPARATOR;
    }
    return out;
}

// Unlike the version reports, the heading is printed even when there are no warnings. A warning
// that is not an object throws, but malformed details inside a warning are tolerated.
std::string warningsText(const boost::json::array& warnings, const ConsoleFormatHelper& format) {
    std::string out = format.bold("warnings:") + LINE_SEPARATOR;
    if (warnings.empty()) return out + "No warnings" + LINE_SEPARATOR;
    for (const auto& item : warnings) {
        if (!item.is_object()) throw std::runtime_error("A warning is not an object");
        const auto& warning = item.as_object();
        out += format.formatOutputWithFront(warning, "severity", "  severity: ", 16, true) +
               format.formatOutputWithFront(warning, "message", "  message: ", 16, true) +
               format.formatOutputWithFront(warning, "pipelineId", "  pipeline ID: ", 16, true) +
               format.formatOutputWithFront(warning, "pipelineZri", "  pipeline ZRI: ", 16, true) +
               format.formatOutputWithFront(warning, "templateZri", "  template ZRI: ", 16, true);
        // Absent or null details print no line at all, whereas an empty array prints
        // "additionalDetails: nothing".
        if (!present(warning, "additionalDetails")) continue;
        const auto& details = warning.at("additionalDetails");
        if (details.is_array() && details.as_array().empty()) {
            out += format.bold("  additionalDetails: nothing") + LINE_SEPARATOR;
            continue;
        }
        out += format.bold("  additionalDetails:") + LINE_SEPARATOR;
        // Details of another type, such as a text, leave just the heading.
        if (!details.is_array()) continue;
        for (const auto& detailItem : details.as_array()) {
            // An entry that is not an object is skipped; the remaining details still appear.
            if (!detailItem.is_object()) continue;
            const auto& detail = detailItem.as_object();
            out += format.formatOutputWithFront(detail, "message", "    message: ", 25, true) +
                   format.formatOutputWithFront(detail, "pipelineId", "    pipeline ID: ", 25, true) +
                   format.formatOutputWithFront(detail, "pipelineZri", "    pipeline ZRI: ", 25, true) +
                   format.formatOutputWithFront(detail, "pipelineVersionId", "    pipeline version ID: ", 25, true) +
                   format.formatOutputWithFront(detail, "templateZri", "    template ZRI: ", 25, true);
        }
    }
    return out;
}

// The last action of a report, null or absent before any migration.
const boost::json::object* lastAction(const boost::json::object& report) {
    // The pointer refers into `report` and is valid only as long as that object. A value of any
    // other type also gives a null pointer, which sends the callers to the readiness report.
    const auto* value = report.if_contains("lastAction");
    return value && value->is_object() ? &value->as_object() : nullptr;
}

const boost::json::object& readinessReport(const boost::json::object& report) {
    // The empty object is static because the function returns a reference, which would dangle if
    // it named a local. Callers can then read it like a report whose members are all absent.
    static const boost::json::object none;
    const auto* value = report.if_contains("readinessReport");
    return value && value->is_object() ? value->as_object() : none;
}

}  // namespace

void Move::declareOptions(CommandOptions& options) {
    flow::pipeline::version::declarePipelineParameters(options, pipeline_, {"pipeline ID|ZRI"},
                                                       flow::pipeline::version::Described::YES);
    options.option("--number-of-versions", numberOfVersions_)
        .description("Number of versions [1-5] to include in the migration");
    options.option("--target-project", targetProject_)
        .description("ZRI of project to which the pipeline and its templates are to be migrated");
    options.flag("--report", report_).description("Reports migration status");
    options.flag("--revert-to-group", revert_).description("Reverts migration");
}

boost::json::object Move::executeJson(ExecutionContext& context) {
    // Only a plain migration needs the number of versions; a report passes it on if given, and a
    // revert does not use it. Both checks precede the client, so a wrong combination sends no
    // request.
    if (!numberOfVersions_ && !report_ && !revert_) throw ParameterException(NUMBER_OF_VERSIONS_REQUIRED);
    // The target may be omitted only for a revert without --report. With both flags set, the
    // report takes precedence and needs its target.
    if (!targetProject_ && (report_ || !revert_)) throw ParameterException(TARGET_PROJECT_REQUIRED);
    const auto client = apiclient::restClient<apiclient::ProjectMigrationClientFactory, MigrationApi>(context);
    // The report is tested before the revert, and formatJson does the same. The two orders must
    // stay alike, or an answer would be read as the wrong kind of record.
    if (report_) {
        MigrationApi::MigratePipelineToProjectQueryParams query;
        query.targetProjectZri(targetProject_).numberOfVersions(numberOfVersions_);
        return toJSON(MigrationApi::getMigrationReport.withQuery(client, pipeline_, query)
                          .value_or(cli::pipeline_migration::model::MigrationReportResponse{}));
    }
    if (revert_) {
        // The revert and the migration below each send a fresh random UUID; the report request has
        // none.
        return toJSON(MigrationApi::revertPipelineMigration(client, pipeline_, UUIDUtil::randomUUID())
                          .value_or(cli::pipeline_migration::model::MigrationDetails{}));
    }
    MigrationApi::MigratePipelineToProjectQueryParams query;
    query.numberOfVersions(numberOfVersions_).targetProjectZri(targetProject_);
    return toJSON(MigrationApi::migratePipelineToProject.withQuery(client, pipeline_, UUIDUtil::randomUUID(), query)
                      .value_or(cli::pipeline_migration::model::MigrationDetails{}));
}

std::string Move::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    if (report_) {
        // Once an action exists it replaces the readiness report in the output, so the two are not
        // shown together.
        const auto* action = lastAction(result);
        return action ? formatMigrationDetails(*action, format)
                      : formatReadinessReport(readinessReport(result), format);
    }
    // The target of a revert is shown as a group and that of a migration as a project. If the
    // answer lacks it, the name in the sentence is empty.
    if (revert_) {
        return "Pipeline " + format.bold(pipeline_) + " has been reverted to the " +
               format.bold(textAt(result, "target")) + " group";
    }
    return "Pipeline " + format.bold(pipeline_) + " has been migrated to the " +
           format.formatZri(textAt(result, "target")) + " project";
}

// Quiet output is a single status: the answer's own for a migration or revert, and for a report
// that of the last action or, without one, of the readiness report. A missing status gives an
// empty text.
std::string Move::formatJsonAsQuiet(const boost::json::object& result) {
    if (!report_) return textAt(result, "status");
    const auto* action = lastAction(result);
    return textAt(action ? *action : readinessReport(result), "status");
}

std::string Move::formatMigrationDetails(const boost::json::object& details, const ConsoleFormatHelper& format) {
    constexpr int width = 30;
    // The label follows from the value, since either end of a migration may be a group or a
    // project. A source of "GROUP-12" is labelled "source group ID: "; any other value, or a
    // missing one, gets "source project ZRI: ".
    const auto groupOrProject = [&](std::string_view key, std::string_view side) {
        const bool group = textAt(details, key).starts_with("GROUP-");
        const std::string label = std::string(side) + (group ? " group ID: " : " project ZRI: ");
        return format.formatOutputWithFront(details, key, label, width, true);
    };
    std::string out = format.bold("Details of the pipeline migration:") + LINE_SEPARATOR;
    out += groupOrProject("source", "source") + groupOrProject("target", "target");
    out += format.formatOutputWithFront(details, "status", "migration status: ", width, true) +
           format.formatOutputWithFront(details, "requestedAt", "last updated: ", width, true) +
           format.formatOutputWithFront(details, "pipelineZri", "pipeline ZRI: ", width, true) +
           format.formatOutputWithFront(details, "pipelineId", "pipeline ID: ", width, true);
    // Without an array the versions line is left out; with an empty array it is printed with no
    // IDs.
    if (present(details, "versionDetails") && details.at("versionDetails").is_array()) {
        std::string ids;
        for (const auto& version : details.at("versionDetails").as_array()) {
            // Entries without an ID are skipped before the separator is added, so the IDs "a",
            // null and "b" give "a, b".
            if (!version.is_object() || !present(version.as_object(), "pipelineVersionId")) continue;
            if (!ids.empty()) ids += ", ";
            ids += textAt(version.as_object(), "pipelineVersionId");
        }
        out += boldPadded(format, "pipeline versions: ", width) + ids + LINE_SEPARATOR;
    }
    return out;
}

std::string Move::formatReadinessReport(const boost::json::object& report, const ConsoleFormatHelper& format) {
    constexpr int width = 40;
    const auto* slots = report.if_contains("remainingResourceSlotsInProject");
    // The count is read only from a signed 64-bit integer; an absent, null or fractional value is
    // shown as 0.
    const std::int64_t remaining = slots && slots->is_int64() ? slots->as_int64() : 0;
    std::string out = format.bold("Readiness report:") + LINE_SEPARATOR;
    out +=
        boldPadded(format, "remaining resource slots in project: ", width) + std::to_string(remaining) + LINE_SEPARATOR;
    out +=
        boldPadded(format, "pipeline contact email: ", width) + textAt(report, "pipelineContactEmail") + LINE_SEPARATOR;
    const auto* versions = report.if_contains("versionReadinessReports");
    // A missing array omits its section, while an empty one still prints a placeholder sentence.
    // An empty report therefore consists of the heading, 0 slots and a blank contact email.
    if (versions && versions->is_array()) out += versionReports(versions->as_array(), format);
    const auto* warnings = report.if_contains("warnings");
    if (warnings && warnings->is_array()) out += warningsText(warnings->as_array(), format);
    return out;
}

}  // namespace ostrel::platform::cli::commands::pipeline
