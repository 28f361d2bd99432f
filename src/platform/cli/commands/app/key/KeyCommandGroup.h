#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::app::key {

// "app key": the API keys and access keys of an app.
class KeyCommandGroup final : public TableGroup {
public:
    KeyCommandGroup();
};

// "app key access".
class AccessKeyCommandGroup final : public TableGroup {
public:
    AccessKeyCommandGroup();
};

// "app key api".
class ApiKeyCommandGroup final : public TableGroup {
public:
    ApiKeyCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::app::key
