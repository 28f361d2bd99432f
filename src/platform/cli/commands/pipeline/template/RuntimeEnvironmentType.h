#pragma once

#include <string_view>

namespace ostrel::platform::cli::commands::pipeline::templates {

// The kind of a runtime environment, from the prefix of its identifier.
enum class RuntimeEnvironmentType { BATCH, STREAM };

// BATCH for "batch-…", STREAM for "stream-…" (letter case ignored); else std::logic_error "Unsupported environment
// type " and the text.
RuntimeEnvironmentType runtimeEnvironmentTypeFromValue(std::string_view text);

}  // namespace ostrel::platform::cli::commands::pipeline::templates
