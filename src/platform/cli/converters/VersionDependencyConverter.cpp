#include "platform/cli/converters/VersionDependencyConverter.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/converters/OptionValueText.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

namespace model = data::client::model;

model::VersionDependency VersionDependencyConverter::convert(const std::string& value) const {
    return parse("--dependency", value);
}

model::VersionDependency VersionDependencyConverter::parse(const std::string& name, const std::string& value) {
    auto refuse = [&name, &value]() {
        return ParameterException("Cannot parse " + name + " parameter. " + name +
                                  " parameter should have the format: catalog-zri:version[:direct], where `direct` "
                                  "is either true (default value) or false" +
                                  base::LINE_SEPARATOR + "Found: " + EchoedInput::of(value));
    };
    // The resource name holds ":" itself, so the version and the flag are read from the end.
    std::string rest = value;
    auto takeLast = [&rest]() -> std::optional<std::string> {
        auto at = rest.rfind(':');
        if (at == std::string::npos) return std::nullopt;
        std::string last = rest.substr(at + 1);
        rest.erase(at);
        return last;
    };
    auto last = takeLast();
    if (!last) throw refuse();
    bool direct = true;
    if (base::text::equalsIgnoreCase(*last, "true") || base::text::equalsIgnoreCase(*last, "false")) {
        direct = base::text::equalsIgnoreCase(*last, "true");
        last = takeLast();
        if (!last) throw refuse();
    }
    auto version = base::text::digitsToLong(*last);
    if (!version) throw refuse();
    try {
        return {zri::ZRI::fromString(rest), *version, direct};
    } catch (const std::invalid_argument&) {
        throw refuse();
    }
}

}  // namespace ostrel::platform::cli
