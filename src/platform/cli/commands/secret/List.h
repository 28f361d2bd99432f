#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/authentication/model/SecretRecords.h"
#include "platform/cli/apiclient/RestClient.h"

namespace ostrel::platform::cli::commands::secret {

// "secret list": every secret the caller can reach, optionally only the enabled or the disabled ones.
class List final : public CsvCommand<aaa::authentication::model::Secret> {
public:
    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "Lists secrets accessible to the caller"; }
    const Columns<aaa::authentication::model::Secret>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<aaa::authentication::model::Secret>& rows) override;

    // Every page: the next is asked for while fewer secrets than the latest total are held and a token is left.
    static std::vector<aaa::authentication::model::Secret> getSecrets(const apiclient::RestClient& client);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> enabled_;
};

}  // namespace ostrel::platform::cli::commands::secret
