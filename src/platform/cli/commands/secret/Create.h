#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/authentication/model/SecretRecords.h"

namespace ostrel::platform::cli::commands::secret {

// Text forms shared by the commands that answer with one secret: "<Secret> <zri> has been <verb>" and the zri.
class SecretRecordCommand : public JsonRecordCommand<aaa::authentication::model::Secret> {
public:
    explicit SecretRecordCommand(std::string verb)
        : JsonRecordCommand({.scope = ScopeFeature::NULL_SCOPE}), verb_(std::move(verb)) {}
    boost::json::object toJson(const aaa::authentication::model::Secret& secret) const override {
        return toJSON(secret);
    }
    std::string formatRecord(const aaa::authentication::model::Secret& secret,
                             const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const aaa::authentication::model::Secret& secret) override;

private:
    std::string verb_;
};

// "secret create <secret name> <secret content> <type>": a new secret from the bytes of a local file.
class Create final : public SecretRecordCommand {
public:
    Create() : SecretRecordCommand("created") {}
    std::string getDescription() const override { return "Creates a secret"; }
    aaa::authentication::model::Secret executeRecord(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> expires_;
    std::optional<std::string> grantReadTo_;
    std::optional<std::string> filename_;
};

}  // namespace ostrel::platform::cli::commands::secret
