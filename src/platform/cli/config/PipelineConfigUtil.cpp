#include "platform/cli/config/PipelineConfigUtil.h"

#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "platform/pipeline/ConfigLoader.h"

namespace ostrel::platform::cli::config {

::ostrel::platform::pipeline::PipelineConfig PipelineConfigUtil::getPipelineConfig(const std::string& path) {
    const std::filesystem::path file(base::fs::pathFromUtf8(path));
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        throw std::runtime_error("Pipeline configuration file " +
                                 base::fs::utf8FromPath(std::filesystem::absolute(file)) + " doesn't exist");
    }
    return ::ostrel::platform::pipeline::pipelineConfigLoader().loadFile(file);
}

::ostrel::platform::pipeline::PipelineJob PipelineConfigUtil::readJobConfig(const std::filesystem::path& file) {
    return ::ostrel::platform::pipeline::pipelineJobLoader().loadFile(file);
}

}  // namespace ostrel::platform::cli::config
