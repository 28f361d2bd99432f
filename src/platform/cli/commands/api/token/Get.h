#pragma once

#include <chrono>
#include <string>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::api::token {

// The access token of a scope and its expiry text.
struct IssuedToken {
    std::string accessToken;
    std::string expiresAt;
};
BOOST_DESCRIBE_STRUCT(IssuedToken, (), (accessToken, expiresAt))

// "api token get": the access token of the run's scope and its expiry.
class Get final : public JsonRecordCommand<IssuedToken> {
public:
    Get() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Gets an OAuth2 access token"; }
    IssuedToken executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const IssuedToken& token) const override { return toJSON(token); }
    // "Token: <token>", a line end, "Token Expires at: <expiresAt>".
    std::string formatRecord(const IssuedToken& token, const ConsoleFormatHelper& format) override;
    // The token alone.
    std::string formatRecordAsQuiet(const IssuedToken& token) override;

    // The ISO instant in UTC (fraction only when not zero, in 3, 6 or 9 digits); the latest time point, which
    // stands for "never expires", as the latest representable instant +1000000000-12-31T23:59:59.999999999Z.
    static std::string expiresAtText(std::chrono::system_clock::time_point expiry);

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::api::token
