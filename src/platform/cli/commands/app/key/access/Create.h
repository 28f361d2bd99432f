#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/authentication/model/KeyRecords.h"
#include "platform/cli/commands/app/key/KeyListing.h"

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

class List final : public KeyList<aaa::authentication::model::AccessKey> {
public:
    List() : KeyList("access keys") {}
    Listing readListing(ExecutionContext& context) override;
};

}  // namespace ostrel::platform::cli::commands::app::key::access
