#pragma once

#include <filesystem>
#include <string>

#include "platform/pipeline/PipelineConfig.h"

namespace ostrel::platform::cli::config {

// The commands' entry to the pipeline configuration files.
class PipelineConfigUtil {
public:
    // Fails with "Pipeline configuration file <absolute path> doesn't exist" when nothing is at the path, else as
    // the loader fails (ConfigLoaderException).
    static ::ostrel::platform::pipeline::PipelineConfig getPipelineConfig(const std::string& path);
    // Fails as the loader fails (ConfigFileNotFoundException, ConfigLoaderException).
    static ::ostrel::platform::pipeline::PipelineJob readJobConfig(const std::filesystem::path& file);
};

}  // namespace ostrel::platform::cli::config
