#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

// "catalog layer object copy <catalog ZRI> <layer ID> --source=<key> --key=<key>": a server-side copy inside the
// layer; a source equal to the destination asks for nothing. A missing source ends as NotFoundException (exit 4).
class CopyObject final : public ObjectTextCommand {
public:
    explicit CopyObject(bool local = false) : ObjectTextCommand(local) {}

    std::string getDescription() const override {
        return "Copies a BLOB from the source key to the destination key in the object store layer";
    }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string sourceKey_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
