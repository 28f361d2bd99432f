#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Where the artifact and schema downloads go.
namespace ostrel::platform::cli::commands::artifact {

// The folder given, else the current folder, absolute and normalised.
std::filesystem::path outputFolder(const std::optional<std::string>& given);

// Creates the target's folder with its missing ancestors and runs `download` into the target. A failure of the
// folder or the file is "Can't write to the file <target>" with the failure as its cause; a failure of the service
// passes unchanged.
void downloadTo(const std::filesystem::path& target, const std::function<void(const std::filesystem::path&)>& download);

}  // namespace ostrel::platform::cli::commands::artifact
