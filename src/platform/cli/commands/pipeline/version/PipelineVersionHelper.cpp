/*
 * Supplies what the commands that make versions have in common: the result text, the catalogs read
 * from a configuration file, the catalog-change scheduler and the sizing options.
 * VersionSizingOptions is filled through declare and then used in one of two ways: forNewVersion
 * builds a cluster with template defaults behind the options, while applyTo changes an existing
 * cluster in place. Throughout, an unset optional or an empty profile means that the option was
 * not given.
 */
#include "platform/cli/commands/pipeline/version/PipelineVersionHelper.h"

#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/pipeline/PipelineText.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"

namespace ostrel::platform::cli::commands::pipeline::version {

namespace model = cli::pipeline::model;

namespace {

std::optional<std::string> unlessEmpty(const std::string& value) {
    return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

}  // namespace

std::string NewVersionCommand::formatJson(const boost::json::object& version, const ConsoleFormatHelper&) {
    // done_ is a plain pointer to the constructor's argument, not a copy, so that text must
    // outlive the command; string literals do.
    return doneWithId(done_, idOf(version));
}

std::string NewVersionCommand::idOf(const boost::json::object& version) {
    const auto* id = version.if_contains("id");
    // An "id" that is not a string is treated like a missing one, where as_string alone would
    // throw.
    return id && id->is_string() ? std::string(id->as_string()) : "";
}

std::map<std::string, std::string> PipelineVersionHelper::parseInputCatalogIds(
    const ::ostrel::platform::pipeline::PipelineConfig& config) {
    std::map<std::string, std::string> catalogs;
    for (const auto& [id, catalog] : config.getInputCatalogs()) catalogs.emplace(id, catalog.toString());
    return catalogs;
}

std::string PipelineVersionHelper::parseOutputCatalog(const ::ostrel::platform::pipeline::PipelineConfig& config) {
    return config.outputCatalog.toString();
}

void PipelineVersionHelper::setupScheduler(model::PipelineVersion& version, templates::RuntimeEnvironmentType type) {
    if (type == templates::RuntimeEnvironmentType::STREAM) {
        throw std::runtime_error("Cannot schedule pipeline version for streaming environment");
    }
    // The scheduler starts out empty and replaces the version's whole schedulerConfiguration, so
    // settings made there earlier are lost.
    model::SchedulerConfiguration scheduler;
    scheduler.catalogTriggerOptions = model::SchedulerConfiguration::CatalogTriggerOptionsEnum::VERSION_RESOLVER;
    version.schedulerConfiguration = scheduler;
}

void VersionSizingOptions::declare(CommandOptions& options, const std::string& verb) {
    declareUnitCounts<NonNegativeNumberValidator>(options, "Number of workers", workers, workerUnits, supervisorUnits);
    options.flag("--with-scheduler", scheduler)
        .description(
            "Sets up scheduler which runs the pipeline version when an input catalog changes\n  If not set, the "
            "pipeline version will be run immediately after activation\n  Deprecated, since '--schedule' parameter "
            "was added to 'pipeline version activate' command");
    // The qualifier is needed: this method hides the base class's declare. The verb "copy" yields
    // "copy pipeline version".
    ClusterProfileOptions::declare(options, verb + " pipeline version");
}

model::ClusterConfiguration VersionSizingOptions::forNewVersion(
    const std::optional<model::ClusterConfiguration>& templateDefault) const {
    const model::ClusterConfiguration defaults = templateDefault.value_or(model::ClusterConfiguration{});
    model::ClusterConfiguration cluster;
    // The test asks whether the option is present, not whether it is nonzero. With a default of 5
    // workers, an option holding 0 gives 0, and an absent option gives 5.
    cluster.workers = workers ? workers : defaults.workers;
    cluster.workerUnits = workerUnits ? workerUnits : defaults.workerUnits;
    cluster.supervisorUnits = supervisorUnits ? supervisorUnits : defaults.supervisorUnits;
    // From here on the values come from the options alone; the template's profiles and overhead
    // memories are not consulted.
    cluster.workerResourceProfileId = unlessEmpty(workerUnitsProfile);
    cluster.supervisorResourceProfileId = unlessEmpty(supervisorUnitsProfile);
    cluster.gcProfile = unlessEmpty(garbageCollectorProfile);
    cluster.workerAdditionalOverheadMemory = workerAdditionalOverheadMemory;
    cluster.supervisorAdditionalOverheadMemory = supervisorAdditionalOverheadMemory;
    return cluster;
}

// Touches only the fields whose option was given: a cluster with 3 workers and 4 worker units,
// given workers 5, ends with 5 and 4.
void VersionSizingOptions::applyTo(model::ClusterConfiguration& cluster) const {
    if (workers) cluster.workers = workers;
    if (workerUnits) cluster.workerUnits = workerUnits;
    if (supervisorUnits) cluster.supervisorUnits = supervisorUnits;
    if (!workerUnitsProfile.empty()) cluster.workerResourceProfileId = workerUnitsProfile;
    if (!supervisorUnitsProfile.empty()) cluster.supervisorResourceProfileId = supervisorUnitsProfile;
    if (!garbageCollectorProfile.empty()) cluster.gcProfile = garbageCollectorProfile;
    if (workerAdditionalOverheadMemory) cluster.workerAdditionalOverheadMemory = workerAdditionalOverheadMemory;
    if (supervisorAdditionalOverheadMemory) {
        cluster.supervisorAdditionalOverheadMemory = supervisorAdditionalOverheadMemory;
    }
}

// The scheduler flag is left out, since it does not affect the cluster. A new sizing option has to
// be added here as well as in forNewVersion and applyTo.
bool VersionSizingOptions::anyGiven() const {
    return workers || workerUnits || supervisorUnits || !workerUnitsProfile.empty() ||
           !supervisorUnitsProfile.empty() || !garbageCollectorProfile.empty() || workerAdditionalOverheadMemory ||
           supervisorAdditionalOverheadMemory;
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
