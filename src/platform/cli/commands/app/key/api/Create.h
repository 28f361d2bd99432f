#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/authentication/model/KeyRecords.h"
#include "platform/cli/commands/Unscoped.h"
#include "platform/cli/commands/app/key/KeyListing.h"

namespace ostrel::platform::cli::commands::app::key::api {

// "app key api create <app ZRI> <key name>": a new, enabled API key.
class Create final : public JsonCommand {
public:
    Create() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Creates an API key of an application"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The key's resource name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::int64_t> expiresAt_;
};

// "app key api update <app ZRI> <API key ZRI>": a new name or expiry; the other keeps the listed key's value.
class Update final : public Unscoped<JsonCommand> {
public:
    std::string getDescription() const override { return "Updates an API key of an application"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // Nothing.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> name_;
    std::optional<std::int64_t> expiresAt_;
};

class List final : public KeyList<aaa::authentication::model::ApiKey> {
public:
    List() : KeyList("API keys") {}
    Listing readListing(ExecutionContext& context) override;
};

}  // namespace ostrel::platform::cli::commands::app::key::api
