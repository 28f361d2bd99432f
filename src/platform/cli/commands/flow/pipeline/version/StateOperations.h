#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/version/VersionOperationCommand.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version cancel".
class Cancel final : public VersionOperationCommand {
public:
    std::string getDescription() const override { return "Immediately terminates a flow pipeline"; }

protected:
    std::string headline() const override { return "canceled"; }
    cli::pipeline::v3::model::OperationRequest operationRequest() const override;
};

// "flow pipeline version deactivate".
class Deactivate final : public VersionOperationCommand {
public:
    std::string getDescription() const override { return "Deactivates a flow pipeline version"; }

protected:
    std::string headline() const override { return "deactivated"; }
    cli::pipeline::v3::model::OperationRequest operationRequest() const override;
};

// "flow pipeline version pause".
class Pause final : public VersionOperationCommand {
public:
    std::string getDescription() const override { return "Pauses a flow pipeline version"; }

protected:
    std::string headline() const override { return "paused"; }
    cli::pipeline::v3::model::OperationRequest operationRequest() const override;
};

// "flow pipeline version resume": optionally with high availability.
class Resume final : public VersionOperationCommand {
public:
    std::string getDescription() const override { return "Resumes a flow pipeline version"; }

protected:
    void declareOptions(CommandOptions& options) override;
    std::string headline() const override { return "resumed"; }
    cli::pipeline::v3::model::OperationRequest operationRequest() const override;
    void beforeRequest(ExecutionContext& context) override;

private:
    bool highAvailability_ = false;
};

// "flow pipeline version upgrade": replaces the active version --from by the version --to.
class Upgrade final : public VersionOperationCommand {
public:
    std::string getDescription() const override { return "Replaces an active flow pipeline version with a new one"; }
    boost::json::object executeJson(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;
    std::string headline() const override { return "upgraded"; }
    cli::pipeline::v3::model::OperationRequest operationRequest() const override;

private:
    std::string from_;
    std::string to_;
    bool highAvailability_ = false;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
