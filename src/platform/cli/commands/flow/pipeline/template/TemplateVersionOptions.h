#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/commands/flow/pipeline/ClusterOptions.h"
#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli {
class CommandOptions;
}

namespace ostrel::platform::cli::commands::flow::pipeline::template_ {

// The options of a template version that template create and template version create share, and the version they
// assemble: a --config file first, the options over it, and the cluster counts 1 where neither gives one.
struct TemplateVersionOptions {
    static constexpr std::int32_t DEFAULT_CLUSTER_CONFIGURATION_VALUE = 1;

    // `subject`: what --config and the garbage collector profile create ("pipeline template" or "pipeline template
    // version").
    void declare(CommandOptions& options, const std::string& subject);
    // Fails when neither --ports nor --config is given.
    void requirePortsOrConfig() const;
    cli::pipeline::v3::model::PipelineTemplateVersion assemble(const std::string& runtimeEnvironment) const;
    // "Details of the <what>:", the plain fields of the version and of its default cluster, then its ports.
    static std::string detailsText(const boost::json::object& version, const ConsoleFormatHelper& format);
    cli::pipeline::v3::model::DefaultClusterConfiguration clusterOf(
        std::optional<cli::pipeline::v3::model::DefaultClusterConfiguration> configured) const;

    std::optional<cli::pipeline::v3::model::Ports> ports;
    ClusterOptions cluster;
    std::optional<std::string> portCompatibility;
    std::optional<std::string> runtimeConfigSchema;
    std::optional<std::string> config;
    std::vector<std::pair<std::string, std::string>> defaultConfig;
};

// A command that uploads a template version (template create, template version create): its main parameters, the
// version options, and the help that points at the runtime environments.
template <class R>
class TemplateUploadCommand : public HiddenRecordCommand<R> {
public:
    std::string getExtendedHelp() const override {
        return "You must define a runtime environment. To list available runtime environments, use the qev pipeline "
               "environment list command";
    }

protected:
    std::vector<std::string> params_;
    TemplateVersionOptions version_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_
