#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/flow/pipeline/version/IdPairCommand.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// A command on one version whose scope the project option names: "<pipeline ID> <pipeline version ID>", described in
// the help, in params_.
template <class Base>
using OnVersionIds = flow::pipeline::version::IdPairCommand<Base, "pipeline ID", "pipeline version ID",
                                                            flow::pipeline::version::Described::YES>;
template <class Base>
class OnVersion : public OnVersionIds<Base> {
public:
    static constexpr std::size_t PIPELINE_ID = 0;
    static constexpr std::size_t PIPELINE_VERSION_ID = 1;
    explicit OnVersion(CommandFeatures features = {.scope = ScopeFeature::OPTION}) : OnVersionIds<Base>(features) {}
};
using VersionJsonCommand = OnVersion<JsonCommand>;
using VersionTextCommand = OnVersion<TextCommand>;

// A listing of what one version holds (its jobs, its operations): --json for the rows as JSON.
template <class R>
class VersionRowsList : public OnVersion<CsvCommand<R>> {
public:
    using Row = R;
    VersionRowsList() : OnVersion<CsvCommand<R>>({.scope = ScopeFeature::OPTION, .json = true}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
