#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::identity::provider {

// "identity provider": the providers, their templates and metadata checks.
class ProviderCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages SAML Identity Providers"; }
    CommandMap createChildCommands() override;
};

// "identity provider template".
class TemplateCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Lists supported SAML identity provider templates"; }
    CommandMap createChildCommands() override;
};

// "identity provider metadata".
class MetadataCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages metadata XML"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::identity::provider
