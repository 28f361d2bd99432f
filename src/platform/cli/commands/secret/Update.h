#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/secret/Create.h"

namespace ostrel::platform::cli::commands::secret {

// "secret update <secret ZRI>": sends only the values given.
class Update final : public SecretRecordCommand {
public:
    Update() : SecretRecordCommand("updated") {}
    std::string getDescription() const override { return "Updates a secret"; }
    aaa::authentication::model::Secret executeRecord(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> name_;
    std::optional<std::string> type_;
    std::optional<std::string> filename_;
    std::optional<std::string> secretContent_;
    std::optional<std::string> expires_;
};

}  // namespace ostrel::platform::cli::commands::secret
