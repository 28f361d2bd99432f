#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/commands/flow/FlowVersionCommands.h"

namespace ostrel::platform::cli::commands::flow::version {

// The versions of flows, for the shared version commands.
struct FlowVersions {
    using Record = model::Flow;
    static constexpr std::string_view NOUN = "flow";
    static constexpr std::string_view PARAMETER = "flow";
    static Record get(ExecutionContext& context, const std::string& zri, const std::string& version);
    static void remove(ExecutionContext& context, const std::string& zri, const std::string& version);
};

// "flow version list <flow ZRI>": the versions of a flow, newest first as the service sorts them.
class List final : public FlowListCommand<model::FlowVersionSummary> {
public:
    std::string getDescription() const override { return "Lists flow versions"; }
    const Columns<model::FlowVersionSummary>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<model::FlowVersionSummary>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> deployed_;
};

// "flow version show <flow ZRI> <flow version>": one version in its detail view.
using Show = VersionShow<FlowVersions>;
// "flow version delete <flow ZRI> <flow version>": "<Version n> of flow <ZRI> has been deleted".
using Delete = VersionDelete<FlowVersions>;

}  // namespace ostrel::platform::cli::commands::flow::version
