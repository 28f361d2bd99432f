#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::permission::access::filter {

// "permission access filter": the access filters available for attachment to a realm.
class FilterCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages filters"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::permission::access::filter
