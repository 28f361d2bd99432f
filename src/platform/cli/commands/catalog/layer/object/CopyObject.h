#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

// "catalog layer object copy <catalog ZRI> <layer ID> --source=<key> --key=<key>": a server-side copy inside the
// layer; a source equal to the destination asks for nothing. A missing source ends as NotFoundException (exit 4).
class CopyObject final : public TextCommand {
public:
    explicit CopyObject(bool local = false) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override {
        return "Copies a BLOB from the source key to the destination key in the object store layer";
    }
    ClientConfigurationMode getClientConfigurationMode() const override;
    std::string executeVerbose(ExecutionContext& context) override;

    bool isLocal() const { return local_; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    std::string key_;
    std::string sourceKey_;
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
