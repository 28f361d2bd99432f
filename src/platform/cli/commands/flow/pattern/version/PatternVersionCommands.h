#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/commands/flow/FlowVersionCommands.h"
#include "platform/cli/flow/model/FlowPatternRecords.h"

namespace ostrel::platform::cli::commands::flow::pattern::version {

// The versions of flow patterns, for the shared version commands.
struct PatternVersions {
    using Record = model::FlowPattern;
    static constexpr std::string_view NOUN = "flow pattern";
    static constexpr std::string_view PARAMETER = "pattern";
    static Record get(ExecutionContext& context, const std::string& zri, const std::string& version);
    static void remove(ExecutionContext& context, const std::string& zri, const std::string& version);
};

// "flow pattern version list <pattern ZRI>": the versions of a pattern, newest first as the service sorts them.
class List final : public FlowListCommand<model::FlowPatternVersionSummary> {
public:
    std::string getDescription() const override { return "Lists flow pattern versions"; }
    const Columns<model::FlowPatternVersionSummary>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<model::FlowPatternVersionSummary>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

// "flow pattern version show <pattern ZRI> <pattern version>".
using Show = VersionShow<PatternVersions>;
// "flow pattern version delete <pattern ZRI> <pattern version>".
using Delete = VersionDelete<PatternVersions>;

}  // namespace ostrel::platform::cli::commands::flow::pattern::version
