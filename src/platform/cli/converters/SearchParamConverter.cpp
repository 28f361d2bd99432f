#include "platform/cli/converters/SearchParamConverter.h"

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

namespace geojson = data::client::geojson;

geojson::SearchParam SearchParamConverter::convert(const std::string& value) const {
    for (std::size_t at = 1; at + 1 < value.size(); ++at) {
        std::optional<geojson::SearchOperator> found;
        std::size_t length = 0;
        for (const auto op : base::text::enumValues<geojson::SearchOperator>()) {
            const auto text = base::text::enumText(op);
            if (text.size() > length && value.compare(at, text.size(), text) == 0) {
                found = op;
                length = text.size();
            }
        }
        if (found && at + length < value.size()) return {value.substr(0, at), *found, value.substr(at + length)};
        if (found) break;
    }
    throw ParameterException("Invalid search param format for value: " + EchoedInput::of(value));
}

}  // namespace ostrel::platform::cli
