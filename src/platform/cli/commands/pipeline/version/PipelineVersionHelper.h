#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/pipeline/ClusterOptions.h"
#include "platform/cli/commands/pipeline/template/RuntimeEnvironmentType.h"
#include "platform/cli/pipeline/model/PipelineVersion.h"
#include "platform/pipeline/PipelineConfig.h"

namespace ostrel::platform::cli {
class CommandOptions;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands::pipeline::version {

// What the commands that make versions share: the catalogs of a pipeline configuration file and the deprecated
// catalog-change scheduler.
class PipelineVersionHelper {
public:
    static constexpr const char* WITH_SCHEDULER_DEPRECATION =
        "The parameter '--with-scheduler' is deprecated. Please, use the new '--schedule' parameter for 'pipeline "
        "version activate' command instead";

    // Each input catalog id of the file to the text of its resource name.
    static std::map<std::string, std::string> parseInputCatalogIds(
        const ::ostrel::platform::pipeline::PipelineConfig& config);
    static std::string parseOutputCatalog(const ::ostrel::platform::pipeline::PipelineConfig& config);
    // Runs the version when an input catalog changes; std::runtime_error for a stream environment, the version
    // unchanged.
    static void setupScheduler(cli::pipeline::model::PipelineVersion& version, templates::RuntimeEnvironmentType type);
};

// A command that makes a version (create, copy): "<done>" and the new version's id, the id alone when quiet.
class NewVersionCommand : public JsonCommand {
public:
    explicit NewVersionCommand(const char* done) : JsonCommand({.scope = ScopeFeature::OPTION}), done_(done) {}
    std::string formatJson(const boost::json::object& version, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& version) override { return idOf(version); }

    // The "id" of a version's JSON object, the empty text when absent.
    static std::string idOf(const boost::json::object& version);

private:
    const char* done_;
};

// The sizing options of the commands that make versions and the deprecated --with-scheduler flag. An empty profile
// counts as not given.
struct VersionSizingOptions : ClusterProfileOptions {
    std::optional<std::int32_t> workers;
    std::optional<std::int32_t> workerUnits;
    std::optional<std::int32_t> supervisorUnits;
    bool scheduler = false;

    // `verb` completes the description of --garbage-collector-profile: "create" or "copy".
    void declare(CommandOptions& options, const std::string& verb);
    // The options, each integer absent from them taken from the template's default cluster.
    cli::pipeline::model::ClusterConfiguration forNewVersion(
        const std::optional<cli::pipeline::model::ClusterConfiguration>& templateDefault) const;
    // The given options replace their fields of an existing cluster.
    void applyTo(cli::pipeline::model::ClusterConfiguration& cluster) const;
    bool anyGiven() const;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
