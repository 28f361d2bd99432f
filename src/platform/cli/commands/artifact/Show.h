#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/Hidden.h"

namespace ostrel::platform::cli::commands::artifact {

// "artifact show <artifact ZRI>": one artifact with its files.
class Show final : public HiddenJsonCommand {
public:
    static constexpr int LABEL_WIDTH = 25;

    std::string getDescription() const override { return "Shows the details of a artifact"; }

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The artifact id.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::artifact
