#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/model/ProjectPolicyRecords.h"
#include "platform/cli/commands/Unscoped.h"

// The five project policy commands; each names the project first and, but for create and list, the policy second.
namespace ostrel::platform::cli::commands::project::policy {

using aaa::project::management::model::ProjectPolicyResponse;

// The text form of a parsed resource name (a text that is none fails).
std::string normalise(const std::string& zri);

// A command whose result is one policy: its JSON form, and its resource name when quiet.
class PolicyRecordCommand : public JsonRecordCommand<ProjectPolicyResponse> {
public:
    PolicyRecordCommand() : JsonRecordCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    boost::json::object toJson(const ProjectPolicyResponse& policy) const override { return toJSON(policy); }
    std::string formatRecordAsQuiet(const ProjectPolicyResponse& policy) override { return policy.zri.value_or(""); }
};

// "project policy create <project ZRI> --config F" and "project policy update <project ZRI> <policy ZRI> --config F"
// (which replaces the policy by the definition): sends a policy definition file ("-": standard input) and names the
// policy it gives and the project.
class PolicyConfigCommand final : public PolicyRecordCommand {
public:
    // `update`: the second form.
    explicit PolicyConfigCommand(bool update) : update_(update) {}
    std::string getDescription() const override {
        return update_ ? "Updates a specified project policy" : "Creates a project policy";
    }
    ProjectPolicyResponse executeRecord(ExecutionContext& context) override;
    // "Policy <policy ZRI> has been created|updated in project <project ZRI>".
    std::string formatRecord(const ProjectPolicyResponse& policy, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    const bool update_;
    std::vector<std::string> params_;
    std::optional<std::string> configPath_;
};

// "project policy show <project ZRI> <policy ZRI>": the policy sheet with its permissions.
class Show final : public PolicyRecordCommand {
public:
    std::string getDescription() const override { return "Shows the details of a project policy"; }
    ProjectPolicyResponse executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const ProjectPolicyResponse& policy, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

// "project policy delete <project ZRI> <policy ZRI> [--force]": a policy still attached to identities is refused
// unless forced.
class Delete final : public Unscoped<TextCommand> {
public:
    static constexpr std::int32_t MAX_ATTACHMENTS_TO_POLICY_LIMIT = 10;
    static constexpr int POLICY_ATTACHMENTS_INDEX_UPDATE_WAIT_SECONDS = 2;

    std::string getDescription() const override { return "Deletes a project policy"; }
    std::string getExtendedHelp() const override;
    std::string executeVerbose(ExecutionContext& context) override;
    std::string formatVerboseAsQuiet(const std::string&) override { return ""; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool force_ = false;
};

// "project policy list <project ZRI> [--type T] [--limit N]": the project's policies, at most --limit.
class List final : public CsvCommand<ProjectPolicyResponse> {
public:
    static constexpr std::int32_t DEFAULT_LIMIT = 100;

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists project policies"; }
    const Columns<ProjectPolicyResponse>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<ProjectPolicyResponse>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> projectPolicyType_;
    std::int32_t limit_ = DEFAULT_LIMIT;
};

}  // namespace ostrel::platform::cli::commands::project::policy
