#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/commands/Hidden.h"

namespace ostrel::platform::cli::apiclient {
class RestClient;
}

namespace ostrel::platform::cli::commands::artifact {

// "artifact put <group ID> <artifact ID> <version> <file name>": registers the artifact for the signed-in user and
// uploads the file as the version's file of the same last name.
class Put final : public HiddenJsonCommand {
public:
    std::string getDescription() const override { return "Publishes an artifact"; }

    // {"zri": the new version's resource name, "artifact": the uploaded name}.
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // "<zri>/<name>".
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // Checks that the file is a readable file, registers the artifact and uploads the file; any failure is
    // "Cannot publish an artifact" with the failure as its cause. Gives (resource name, uploaded name).
    std::pair<std::string, std::string> registerAndPut(const std::string& fileName, const apiclient::RestClient& client,
                                                       const std::optional<std::string>& userId) const;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::artifact
