#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::app::key {

// "app key": the API keys and access keys of an app.
class KeyCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages application keys"; }
    CommandMap createChildCommands() override;
};

// "app key access".
class AccessKeyCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages access keys of an application"; }
    CommandMap createChildCommands() override;
};

// "app key api".
class ApiKeyCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages API keys of an application"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::app::key
