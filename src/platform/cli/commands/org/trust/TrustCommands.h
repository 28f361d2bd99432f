#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/model/CrossRealmTrustRecords.h"
#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::org::trust {

// "org trust": cross-realm trusts from a source realm or project to a target realm or project.
class TrustCommandGroup final : public TableGroup {
public:
    TrustCommandGroup();
};

// "<source ZRI>,<target ZRI>" of a trust: each the project when there is one, else the realm.
std::string getQuietOutput(const aaa::project::management::model::CrossRealmTrust& trust);

// "org trust create <source ZRI> <target ZRI> [--target-project-required]".
class Create final : public JsonCommand {
public:
    Create() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Creates a cross-realm trust"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> zris_;
    bool targetProjectRequired_ = false;
};

// "org trust delete <source ZRI> <target ZRI>".
class Delete final : public TextCommand {
public:
    Delete() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Deletes a cross-realm trust"; }
    std::string executeVerbose(ExecutionContext& context) override;
    std::string formatVerboseAsQuiet(const std::string& text) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> zris_;
};

// "org trust show <source ZRI> <target ZRI>".
class Show final : public JsonRecordCommand<aaa::project::management::model::CrossRealmTrust> {
public:
    Show() : JsonRecordCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override {
        return "Gets a single cross-realm trust object identified by source and target realms or projects";
    }
    aaa::project::management::model::CrossRealmTrust executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const aaa::project::management::model::CrossRealmTrust& trust) const override {
        return toJSON(trust);
    }
    std::string formatRecord(const aaa::project::management::model::CrossRealmTrust& trust,
                             const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const aaa::project::management::model::CrossRealmTrust& trust) override {
        return getQuietOutput(trust);
    }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> zris_;
};

// "org trust list": every trust of the caller's realm, read in pages of --limit before any is written; each end
// the project when there is one (styled as a resource name), else the realm.
class List final : public CsvCommand<aaa::project::management::model::CrossRealmTrust> {
public:
    static constexpr std::int32_t DEFAULT_LIMIT = 100;
    static constexpr int PAD_FACTOR = 60;

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override {
        return "Lists cross-realm trusts established for the realm of the requesting app, where the realm is either a "
               "source or target within the cross-realm trust";
    }
    const Columns<aaa::project::management::model::CrossRealmTrust>& columns() const override;
    void listRows(ExecutionContext& context,
                  RowWriter<aaa::project::management::model::CrossRealmTrust>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> sourceRealmZri_;
    std::optional<std::string> targetRealmZri_;
    std::optional<std::string> sourceProjectZri_;
    std::optional<std::string> targetProjectZri_;
    std::int32_t limit_ = DEFAULT_LIMIT;
};

}  // namespace ostrel::platform::cli::commands::org::trust
