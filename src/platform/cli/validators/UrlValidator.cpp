#include "platform/cli/validators/UrlValidator.h"

#include <boost/url/parse.hpp>

#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

bool UrlValidator::isUrl(const std::string& value) {
    auto parsed = boost::urls::parse_absolute_uri(value);
    if (!parsed) {
        return false;
    }
    std::string_view scheme = parsed->scheme();
    bool network = base::text::equalsIgnoreCase(scheme, "http") || base::text::equalsIgnoreCase(scheme, "https") ||
                   base::text::equalsIgnoreCase(scheme, "ftp");
    if (network) {
        return parsed->has_authority() && !parsed->host().empty();
    }
    return base::text::equalsIgnoreCase(scheme, "file");
}

void UrlValidator::validate(const std::string&, const std::string& value) const {
    if (value != "-" && !isUrl(value)) {
        throw ParameterException(EchoedInput::of(value) + " is malformed URL. Please specify the correct URL");
    }
}

}  // namespace ostrel::platform::cli
