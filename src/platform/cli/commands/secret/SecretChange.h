#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::secret {

// "secret delete|enable|disable <secret ZRI>": one request on the secret, then "Secret <zri> has been <verb>".
class SecretChange final : public TextCommand {
public:
    enum class Kind { DELETE, ENABLE, DISABLE };

    explicit SecretChange(Kind kind) : TextCommand({.scope = ScopeFeature::NULL_SCOPE}), kind_(kind) {}
    std::string getDescription() const override;
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    Kind kind_;
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::secret
