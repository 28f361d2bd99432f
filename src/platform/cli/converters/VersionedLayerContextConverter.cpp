#include "platform/cli/converters/VersionedLayerContextConverter.h"

#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

data::client::model::VersionedLayerContext VersionedLayerContextConverter::convert(const std::string& value) const {
    const std::string allowed = ". Allowed values are: default, extension, super";
    if (base::text::isBlank(value)) throw ParameterException("Versioned layer context cannot be empty" + allowed);
    if (auto context =
            base::text::findEnumByName<data::client::model::VersionedLayerContext>(base::text::toUpper(value))) {
        return *context;
    }
    throw ParameterException("Invalid value for versioned layer context: \"" + EchoedInput::of(value) + "\"" + allowed);
}

}  // namespace ostrel::platform::cli
