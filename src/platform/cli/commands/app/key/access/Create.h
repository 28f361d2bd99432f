#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/authentication/model/KeyRecords.h"

namespace ostrel::platform::cli::commands::app::key::access {

// "app key access create <app ZRI>": a new access key, printed as the lines of a credentials properties file.
class Create final : public JsonCommand {
public:
    static constexpr const char* SHARING_FAILURE_WARNING =
        "The access key was not shared with the associated user account";

    Create() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Creates an access key for an application"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The key id and the secret lines.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> userId_;
};

// "app key access list <app ZRI>": the first page of the app's access keys.
class List final : public ReadFirstCsvCommand<aaa::authentication::model::AccessKey> {
public:
    List() : ReadFirstCsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists access keys for an application"; }
    // Reads the rows: the widths of the columns follow them.
    Listing readListing(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<bool> enabled_;
};

}  // namespace ostrel::platform::cli::commands::app::key::access
