#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/authentication/model/SecretRecords.h"
#include "platform/cli/apiclient/RestClient.h"

namespace ostrel::platform::cli::commands::secret {

// "secret list": every secret the caller can reach, optionally only the enabled or the disabled ones.
class List final : public JsonCommand {
public:
    List() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Lists secrets accessible to the caller"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // One resource name a line.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // Every page: the next is asked for while fewer secrets than the latest total are held and a token is left.
    static std::vector<aaa::authentication::model::Secret> getSecrets(const apiclient::RestClient& client);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> enabled_;
};

}  // namespace ostrel::platform::cli::commands::secret
