#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

// "catalog layer object delete <catalog ZRI> <layer ID> --key=<key>": deletes one object.
class DeleteObject final : public TextCommand {
public:
    explicit DeleteObject(bool local = false) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Deletes a BLOB from the object store layer"; }
    ClientConfigurationMode getClientConfigurationMode() const override;
    std::string executeVerbose(ExecutionContext& context) override;

    bool isLocal() const { return local_; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    std::string key_;
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
