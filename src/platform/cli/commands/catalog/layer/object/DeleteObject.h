#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

// "catalog layer object delete <catalog ZRI> <layer ID> --key=<key>": deletes one object.
class DeleteObject final : public ObjectTextCommand {
public:
    explicit DeleteObject(bool local = false) : ObjectTextCommand(local) {}

    std::string getDescription() const override { return "Deletes a BLOB from the object store layer"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
