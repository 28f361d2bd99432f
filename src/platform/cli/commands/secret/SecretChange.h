#pragma once

#include <string>
#include <string_view>

#include "platform/cli/commands/KindCommand.h"

namespace ostrel::platform::cli::commands::secret {

enum class SecretChangeKind { DELETE, ENABLE, DISABLE };
std::string_view descriptionOf(SecretChangeKind kind);

// "secret delete|enable|disable <secret ZRI>": one request on the secret, then "Secret <zri> has been <verb>".
class SecretChange final : public KindTextCommand<SecretChangeKind> {
public:
    using KindTextCommand::KindTextCommand;
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::secret
