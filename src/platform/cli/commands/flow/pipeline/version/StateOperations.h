/*
 * Declares the commands that change the state of a pipeline version. Each supplies a headline and
 * a request to the flow in VersionOperationCommand, which posts the request, waits and reads the
 * version again. Only Upgrade replaces executeJson, since it deals with two versions.
 */
#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/version/VersionOperationCommand.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version cancel|deactivate|pause": an operation whose request carries its type alone.
class PlainOperation : public VersionOperationCommand {
public:
    // The order matters: the values index the table of texts and requests in the source file.
    enum class Kind { CANCEL, DEACTIVATE, PAUSE };
    explicit PlainOperation(Kind kind) : kind_(kind) {}
    std::string getDescription() const override;

protected:
    std::string headline() const override;
    cli::pipeline::v3::model::OperationRequest operationRequest() const override;

private:
    Kind kind_;
};

// Fixes the kind at compile time, which gives each command a distinct type with a constructor that
// takes no arguments.
template <PlainOperation::Kind KIND>
class PlainOperationOf final : public PlainOperation {
public:
    PlainOperationOf() : PlainOperation(KIND) {}
};
using Cancel = PlainOperationOf<PlainOperation::Kind::CANCEL>;
using Deactivate = PlainOperationOf<PlainOperation::Kind::DEACTIVATE>;
using Pause = PlainOperationOf<PlainOperation::Kind::PAUSE>;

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
    // The version the operation is posted on.
    std::string from_;
    // Sent inside the request as the target, and the version whose state is reported.
    std::string to_;
    bool highAvailability_ = false;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
