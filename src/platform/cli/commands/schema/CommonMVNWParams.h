#pragma once

#include <string>

#include "platform/cli/Command.h"
#include "platform/cli/util/mvnw/MVNWCommand.h"

namespace ostrel::platform::cli::commands::schema {

using MvnwOutputType = mvnw::MVNWCommand::OUTPUT_TYPE;

// What the schema project commands share: the options of the build-tool run.
class CommonMVNWParams : public TextCommand {
public:
    // OMIT_ALL in quiet output (the flag or QEV_OUTPUT), else INHERIT_MVN_OUTPUT with --mvn-output, else DEFAULT.
    MvnwOutputType resolveOutputType(const ExecutionContext& context) const;

    const std::string& mvnOptions() const { return mvnOptions_; }
    void setMvnOptions(std::string options) { mvnOptions_ = std::move(options); }
    bool showMvnOutput() const { return showMvnOutput_; }

protected:
    explicit CommonMVNWParams(CommandFeatures features = {}) : TextCommand(features) {}
    // --mvn-options and --mvn-output; a command declaring more calls this first.
    void declareOptions(CommandOptions& options) override;

private:
    std::string mvnOptions_;
    bool showMvnOutput_ = false;
};

// The schema project commands that also run in a scope (--scope).
class CommonMVNWParamsScoped : public CommonMVNWParams {
protected:
    CommonMVNWParamsScoped() : CommonMVNWParams({.scope = ScopeFeature::OPTION}) {}
};

}  // namespace ostrel::platform::cli::commands::schema
