#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::identity::provider {

// "identity provider": the providers, their templates and metadata checks.
class ProviderCommandGroup final : public TableGroup {
public:
    ProviderCommandGroup();
};

// "identity provider template".
class TemplateCommandGroup final : public TableGroup {
public:
    TemplateCommandGroup();
};

// "identity provider metadata".
class MetadataCommandGroup final : public TableGroup {
public:
    MetadataCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::identity::provider
