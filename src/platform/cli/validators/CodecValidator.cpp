#include "platform/cli/validators/CodecValidator.h"

#include <filesystem>
#include <system_error>

#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void CodecValidator::validate(const std::string& name, const std::string& value) const {
    auto [active, path] = option_text::splitAtFirst(value, ':');
    const bool enabled = base::text::equalsIgnoreCase(active, "true");
    if (!enabled && !base::text::equalsIgnoreCase(active, "false")) {
        throw ParameterException("Invalid " + name +
                                 " parameter provided. Expected <true|false:[path/to/schema.zip]>. Provided " +
                                 EchoedInput::of(value));
    }
    if (!path) return;
    std::error_code error;
    if (path->empty() || !std::filesystem::exists(base::fs::pathFromUtf8(*path), error)) {
        throw ParameterException("Invalid path to schema provided " + EchoedInput::of(*path));
    }
    if (!enabled && warnings_) {
        warnings_->add(name + " parameter will have no effect because it is disabled by user");
    }
}

}  // namespace ostrel::platform::cli
