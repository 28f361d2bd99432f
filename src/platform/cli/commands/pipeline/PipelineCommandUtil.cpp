/*
 * Carries out the steps that several pipeline commands have in common against the REST services.
 * Text typed by the user is first resolved to ids or a version record, and that record's state
 * then decides which request is sent. Changes to a version come back as operations, which are
 * polled until they succeed or fail before control returns. Each request gets a fresh pair of
 * identifiers from requestIds, and most absent answers are replaced by default records so that
 * later steps need no separate check. No state is kept between calls; everything arrives through
 * the parameters.
 */
#include "platform/cli/commands/pipeline/PipelineCommandUtil.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "base/json/DateTimeText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/OutputFormat.h"
#include "platform/cli/aaa/selfservice/api/AppRegistrationApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/exception/PipelineParameterException.h"
#include "platform/cli/pipeline/api/PackagesApi.h"
#include "platform/cli/pipeline/api/PipelineTemplatesApi.h"
#include "platform/cli/pipeline/api/PipelineVersionsApi.h"
#include "platform/cli/pipeline/api/RuntimeEnvironmentsApi.h"
#include "platform/cli/util/PipelineUtil.h"
#include "platform/cli/util/UUIDUtil.h"
#include "platform/cli/util/Wait.h"

namespace ostrel::platform::cli::commands::pipeline {

namespace api = ::ostrel::platform::cli::pipeline::api;

void PipelineCommandUtil::declarePipelineId(CommandOptions& options, std::string& pipelineId) {
    declareRequiredParameter(options, pipelineId, "pipeline ID");
}
using Operation = v2::Operation;
using Version = v2::PipelineVersion;

// The two identifiers are drawn independently, so they differ from each other as well as from
// those of earlier requests. Call this once per request and do not keep the result for a second
// one.
RequestIds requestIds() {
    RequestIds ids;
    ids.requestId = UUIDUtil::randomUUID();
    ids.correlationId = UUIDUtil::randomUUID();
    return ids;
}

namespace {

// An absent id becomes empty text, which also covers the default Version that callers substitute
// when the service gives no answer.
std::string idOf(const Version& version) {
    return version.id ? version.id->toString() : "";
}

// An absent value and one made only of whitespace are treated alike.
bool isBlank(const std::optional<std::string>& value) {
    return !value || base::text::isBlank(*value);
}

// The calendar date of an instant in ISO form.
std::string calendarDate(const records::OffsetDateTime& time) {
    // The date takes the first ten characters of the ISO text: "2031-04-05T10:15:00Z" gives
    // "2031-04-05".
    return base::json::formatInstant(time.instant).substr(0, 10);
}

}  // namespace

void PipelineCommandUtil::waitForOperationCompleted(ExecutionContext& context, const std::string& pipelineId,
                                                    const std::string& versionId, const apiclient::RestClient& versions,
                                                    const Operation& operation) {
    // PipelineUtil drives the polling; this call supplies the request that refreshes the operation
    // and the two tests that end the wait. Any state other than SUCCEEDED or FAILED satisfies
    // neither test. The lambda captures by reference, which is sound because it is used only while
    // this call is running.
    PipelineUtil::waitForOperation<Operation>(
        context.clock(), operation,
        [&](const Operation& current) {
            // Every poll is a request of its own, so the identifiers are made inside the lambda
            // and not once outside it.
            const auto ids = requestIds();
            const std::string operationId = current.id ? current.id->toString() : "";
            return api::PipelineVersionsApi::getPipelineVersionOperation(versions, pipelineId, versionId, operationId,
                                                                         ids.requestId, ids.correlationId)
                .value_or(Operation{});
        },
        [](const Operation& o) { return o.state == Operation::StateEnum::SUCCEEDED; },
        [](const Operation& o) { return o.state == Operation::StateEnum::FAILED; });
}

void PipelineCommandUtil::executeCancelIfPossible(ExecutionContext& context, const apiclient::RestClient& versions,
                                                  const std::string& pipelineId, const Version& version) {
    // Only RUNNING and PAUSED versions are cancelled; for the others nothing is sent and nothing
    // is waited for.
    if (version.state != Version::StateEnum::RUNNING && version.state != Version::StateEnum::PAUSED) return;
    const auto ids = requestIds();
    const auto operation = api::PipelineVersionsApi::cancelPipelineVersion(versions, pipelineId, idOf(version),
                                                                           ids.requestId, ids.correlationId);
    // The cancel request only starts an operation, so the wait is what lets the caller go on to a
    // step that needs the version stopped.
    waitForOperationCompleted(context, pipelineId, idOf(version), versions, operation.value_or(Operation{}));
}

void PipelineCommandUtil::executeDeactivateIfPossible(ExecutionContext& context, const apiclient::RestClient& versions,
                                                      const std::string& pipelineId, const Version& version) {
    // Deactivation applies to SCHEDULED alone, a state the cancel step ignores, so the two helpers
    // never both act on the same record.
    if (version.state != Version::StateEnum::SCHEDULED) return;
    const auto ids = requestIds();
    const auto operation = api::PipelineVersionsApi::deactivatePipelineVersion(versions, pipelineId, idOf(version),
                                                                               ids.requestId, ids.correlationId);
    waitForOperationCompleted(context, pipelineId, idOf(version), versions, operation.value_or(Operation{}));
}

void PipelineCommandUtil::preparePipelineVersionForRemoval(ExecutionContext& context,
                                                           const apiclient::RestClient& versions,
                                                           const std::string& pipelineId, const Version& version) {
    // Both helpers read the same record, which is not fetched again in between. At most one of
    // them therefore acts: a RUNNING version is cancelled and the second call returns at once,
    // while a SCHEDULED one passes through the first call untouched. In other states neither sends
    // a request.
    executeCancelIfPossible(context, versions, pipelineId, version);
    executeDeactivateIfPossible(context, versions, pipelineId, version);
}

void PipelineCommandUtil::preparePipelineVersionForRemoval(ExecutionContext& context,
                                                           const apiclient::RestClient& versions,
                                                           const std::string& pipelineId,
                                                           const std::string& versionId) {
    // With only an id to go on, the version is fetched first, because its current state decides
    // between cancelling and deactivating.
    const auto ids = requestIds();
    const auto version = api::PipelineVersionsApi::getPipelineVersion(versions, pipelineId, versionId, ids.requestId,
                                                                      ids.correlationId, std::nullopt);
    preparePipelineVersionForRemoval(context, versions, pipelineId, version.value_or(Version{}));
}

Version PipelineCommandUtil::getLastPipelineVersion(const apiclient::RestClient& versions,
                                                    const std::string& pipelineId) {
    const auto ids = requestIds();
    const auto list = api::PipelineVersionsApi::listPipelineVersions(versions, pipelineId, ids.requestId,
                                                                     ids.correlationId, std::nullopt)
                          .value_or(std::vector<Version>{});
    // This check must come before the search: max_element on an empty list returns the end
    // iterator, which may not be dereferenced below.
    if (list.empty()) throw std::runtime_error("No the last pipeline version");
    // The first of the highest number; a version without a number counts as lowest.
    const auto last = std::max_element(list.begin(), list.end(), [](const Version& a, const Version& b) {
        // Both sides are compared as optionals, where an empty one is less than any number.
        // Versions numbered 2, none, 5 and 5 therefore give the first 5.
        return a.versionNumber.get() < b.versionNumber.get();
    });
    return *last;
}

Version PipelineCommandUtil::getPipelineVersion(const apiclient::RestClient& versions, const std::string& pipelineId,
                                                const std::string& version) {
    // The word "last" costs a listing of the versions, from which the full record is taken
    // directly without a second fetch.
    if (base::text::equalsIgnoreCase(version, "last")) return getLastPipelineVersion(versions, pipelineId);
    const auto ids = requestIds();
    return api::PipelineVersionsApi::getPipelineVersion(versions, pipelineId, version, ids.requestId, ids.correlationId,
                                                        std::nullopt)
        .value_or(Version{});
}

std::string PipelineCommandUtil::getPipelineVersionId(const apiclient::RestClient& versions,
                                                      const std::string& pipelineId, const std::string& version) {
    if (base::text::equalsIgnoreCase(version, "last")) return idOf(getLastPipelineVersion(versions, pipelineId));
    // An explicit id is only checked for its form here. No request is made, so a well-formed id of
    // a version that does not exist is noticed only when the caller uses it.
    return PipelineUtil::parseUuid(version);
}

std::filesystem::path PipelineCommandUtil::checkPackageFile(const std::string& path) {
    // The path is made absolute first so that the error messages show where a relative path was
    // really looked for.
    const std::filesystem::path file = std::filesystem::absolute(base::fs::pathFromUtf8(path));
    std::error_code error;
    // The overload taking an error code returns false instead of throwing, so a failed lookup also
    // ends in the message below.
    if (!std::filesystem::exists(file, error)) {
        throw std::runtime_error("File: " + base::fs::utf8FromPath(file) + " does not exist");
    }
    std::ifstream in(file, std::ios::binary);
    // Both tests are needed: on some platforms a directory can be opened as a stream, and a
    // regular file may still refuse to open. The stream serves only as this test and closes on
    // return.
    if (!std::filesystem::is_regular_file(file, error) || !in) {
        throw std::runtime_error("Failed to read the file: " + base::fs::utf8FromPath(file));
    }
    return file;
}

std::string PipelineCommandUtil::getPackageId(ExecutionContext& context, const std::string& path) {
    // The file is checked before a client is made, so a wrong path fails without contacting the
    // service.
    const auto file = checkPackageFile(path);
    const auto packages = client<api::PackagesApi>(context);
    const auto ids = requestIds();
    const auto created = api::PackagesApi::createPackage(packages, file, ids.requestId, ids.correlationId);
    // Callers need an id to refer to the package, so an answer without one is an error here and
    // not an empty text.
    if (!created || !created->id) throw std::runtime_error("The pipeline service gave no package id");
    return created->id->toString();
}

void PipelineCommandUtil::printDeprecationMessage(ExecutionContext& context,
                                                  const std::optional<std::string>& environment) {
    const auto environments = client<api::RuntimeEnvironmentsApi>(context);
    const auto ids = requestIds();
    const auto answer =
        api::RuntimeEnvironmentsApi::listRuntimeEnvironments(environments, ids.requestId, ids.correlationId);
    if (!environment || !answer || !answer->availableRuntimes) return;
    for (const auto& runtime : *answer->availableRuntimes) {
        // Entries without an id cannot match and are passed over; the letter case of the
        // environment name does not matter.
        if (!runtime.id || !base::text::equalsIgnoreCase(*runtime.id, *environment)) continue;
        // The announcement date is what marks a runtime as deprecated. Without it the search goes
        // on to the remaining entries.
        if (!runtime.deprecationPeriodAnnounced) continue;
        // The end date may still be unknown when the deprecation is announced; the message then
        // receives empty text for it.
        const std::string end = runtime.deprecationPeriodEnd ? calendarDate(*runtime.deprecationPeriodEnd) : "";
        context.console().printDeprecation(PipelineUtil::deprecationMessage(
            *runtime.id, calendarDate(*runtime.deprecationPeriodAnnounced), end, base::LINE_SEPARATOR));
        // Stopping at the first match keeps the notice from being printed twice.
        return;
    }
}

void PipelineCommandUtil::printDeprecationMessageWhenVerbose(ExecutionContext& context,
                                                             const std::optional<std::string>& environment) {
    // The format is tested first, so the runtime environments are not requested in other formats.
    if (context.getDefaultOutputFormat() == OutputFormat::VERBOSE) printDeprecationMessage(context, environment);
}

void PipelineCommandUtil::printTemplateDeprecationWhenVerbose(ExecutionContext& context, const Version& version) {
    // Leaving here spares two requests: one for the template and one for the runtime environments.
    if (context.getDefaultOutputFormat() != OutputFormat::VERBOSE) return;
    const auto templates = client<api::PipelineTemplatesApi>(context);
    const auto ids = requestIds();
    const std::string templateId = version.pipelineTemplateId ? version.pipelineTemplateId->toString() : "";
    const auto used =
        api::PipelineTemplatesApi::getPipelineTemplate(templates, templateId, ids.requestId, ids.correlationId)
            .value_or(v2::PipelineTemplate{});
    // A version names only its template, and the template names the runtime environment, hence the
    // lookup in between.
    printDeprecationMessage(context, used.runtimeEnvironment);
}

bool PipelineCommandUtil::hasDefaultProject(ExecutionContext& context) {
    using aaa::selfservice::api::AppRegistrationApi;
    // This client comes from the self-service factory and not from client(), because app details
    // belong to a different service than pipelines.
    const auto account =
        apiclient::restClient<apiclient::SelfServiceClientProvisioningFactory, AppRegistrationApi>(context);
    const auto app = AppRegistrationApi::introspectApp(account);
    // No answer counts as having no default project.
    return app && app->hasDefaultProject();
}

// A scope and a default scope count as one choice, so having both is accepted. A group "g1" alone
// passes, "g1" with either kind of scope gives the first error, and a blank group with no scope
// gives the second.
void PipelineCommandUtil::validateScope(const std::optional<std::string>& group,
                                        const std::optional<std::string>& scope,
                                        const std::optional<std::string>& defaultScope) {
    const bool hasGroup = !isBlank(group);
    const bool hasScope = !isBlank(scope) || !isBlank(defaultScope);
    if (hasGroup && hasScope) {
        throw PipelineParameterException("Only one of the options groupId, --scope or default scope must be specified");
    }
    if (!hasGroup && !hasScope) {
        throw PipelineParameterException(
            "At least one of the options groupId, --scope or default scope must be specified");
    }
}

void PipelineCommandUtil::checkScope(ExecutionContext& context, const std::optional<std::string>& group) {
    const auto scope = context.getScope();
    // The text is only a marker: validateScope tests whether it is blank and never shows it, so
    // any non-blank value would do.
    const std::optional<std::string> defaultScope =
        hasDefaultProject(context) ? std::optional<std::string>("defaultScope") : std::nullopt;
    validateScope(group, scope, defaultScope);
}

void PipelineCommandUtil::waitAfterCreation(ExecutionContext& context, std::optional<std::string_view> created) {
    // The kind of object is copied into a string because it becomes part of the message, for
    // example "interrupted during pipeline creation".
    Wait::sleep(context.clock(), CREATION_WAIT_SECONDS,
                created ? Wait::OnInterrupt::fail("The CLI process was interrupted during " + std::string(*created) +
                                                  " creation. The object has been created but may not be available "
                                                  "for some time")
                        : Wait::OnInterrupt::fail());
}

PipelineCommandUtil::NamedVersion PipelineCommandUtil::resolveVersion(ExecutionContext& context,
                                                                      const apiclient::RestClient& versions,
                                                                      const std::string& pipeline,
                                                                      const std::string& version) {
    // Parsing comes first so that a malformed pipeline ID is rejected before any request is sent.
    const std::string pipelineId = PipelineUtil::parseUuid(pipeline);
    const v2::PipelineVersion resolved = getPipelineVersion(versions, pipelineId, version);
    printTemplateDeprecationWhenVerbose(context, resolved);
    // The id comes from the fetched record and not from the typed text, which may be the word
    // "last".
    return {pipelineId, resolved.id ? resolved.id->toString() : ""};
}

}  // namespace ostrel::platform::cli::commands::pipeline
