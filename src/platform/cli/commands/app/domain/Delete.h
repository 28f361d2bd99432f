#pragma once

#include "platform/cli/commands/app/domain/AddDeleteBase.h"

namespace ostrel::platform::cli::commands::app::domain {

// "app domain delete <app ZRI> --domain <uri> | --domain-list <file>".
class Delete final : public AddDeleteBase {
public:
    std::string getDescription() const override { return "Deletes one, or many, trusted domains from an application"; }
    std::string executeVerbose(ExecutionContext& context) override;
};

}  // namespace ostrel::platform::cli::commands::app::domain
