#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/OneParameter.h"

namespace ostrel::platform::cli::commands::identity::provider {

// "identity provider enable|disable|delete <provider ZRI>": one call on the provider, then "SAML identity provider
// <ZRI> has been <verb>" (nothing in quiet output).
class ProviderStateCommand : public OneParameter<TextCommand> {
public:
    enum class Action { ENABLE, DISABLE, DELETE };
    explicit ProviderStateCommand(Action action)
        : OneParameter({.scope = ScopeFeature::NULL_SCOPE}, "provider ZRI"), action_(action) {}
    std::string executeVerbose(ExecutionContext& context) final;

private:
    Action action_;
};

class Enable final : public ProviderStateCommand {
public:
    Enable() : ProviderStateCommand(Action::ENABLE) {}
    std::string getDescription() const override { return "Enables a SAML identity provider"; }
};

class Disable final : public ProviderStateCommand {
public:
    Disable() : ProviderStateCommand(Action::DISABLE) {}
    std::string getDescription() const override { return "Disables a SAML identity provider"; }
};

class Delete final : public ProviderStateCommand {
public:
    Delete() : ProviderStateCommand(Action::DELETE) {}
    std::string getDescription() const override { return "Deletes a SAML identity provider"; }
};

}  // namespace ostrel::platform::cli::commands::identity::provider
