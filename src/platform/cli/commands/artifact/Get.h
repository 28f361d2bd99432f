#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/artifact/ArtifactFiles.h"

namespace ostrel::platform::cli::commands::artifact {

// "artifact get <artifact ZRI> <file name>": downloads one file of an artifact into --output (the current folder
// when not given), replacing a file of that name; the file is complete or not there.
class Get final : public FileDownload<HiddenJsonCommand, "Artifact has been downloaded to "> {
public:
    std::string getDescription() const override { return "Downloads an artifact file"; }
    boost::json::object executeJson(ExecutionContext& context) override;

    // The file of the relative name inside the folder; std::invalid_argument for a name that is empty, absolute or
    // leads out of the folder.
    static std::filesystem::path targetIn(const std::filesystem::path& folder, const std::string& fileName);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::artifact
