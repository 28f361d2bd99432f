#include "platform/cli/validators/OneLineKeyValueMapValidator.h"

#include "base/text/Text.h"
#include "platform/cli/converters/NotQuotedSpaceSplitter.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void OneLineKeyValueMapValidator::validate(const std::string&, const std::string& value) const {
    if (base::text::isBlank(value)) {
        throw ParameterException("\"" + EchoedInput::of(value) + "\" is not valid key value data");
    }
    std::string invalid;
    for (const auto& piece : NotQuotedSpaceSplitter().split(value)) {
        auto equals = piece.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == piece.size()) {
            invalid += (invalid.empty() ? "" : " ") + piece;
        }
    }
    if (!invalid.empty()) {
        throw ParameterException("\"" + EchoedInput::of(invalid) + "\" is not valid key value data");
    }
}

}  // namespace ostrel::platform::cli
