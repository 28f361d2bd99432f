#include "platform/cli/commands/pipeline/template/RuntimeEnvironmentType.h"

#include <stdexcept>
#include <string>

#include "base/text/Text.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

RuntimeEnvironmentType runtimeEnvironmentTypeFromValue(std::string_view text) {
    const std::string lower = base::text::toLower(text);
    if (lower.starts_with("batch-")) return RuntimeEnvironmentType::BATCH;
    if (lower.starts_with("stream-")) return RuntimeEnvironmentType::STREAM;
    throw std::logic_error("Unsupported environment type " + std::string(text));
}

}  // namespace ostrel::platform::cli::commands::pipeline::templates
