#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/Hidden.h"

namespace ostrel::platform::cli::commands::artifact {

// "artifact delete <artifact ZRI>": deletes the artifact (force=true with --force), or with --file one of its files.
class Delete final : public HiddenTextCommand {
public:
    std::string getDescription() const override { return "Deletes an artifact"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> fileName_;
    bool force_ = false;
};

}  // namespace ostrel::platform::cli::commands::artifact
