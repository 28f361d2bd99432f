#include "platform/cli/converters/IndexFieldsConverter.h"

#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {

std::optional<std::array<std::string, 3>> IndexFieldsConverter::split(const std::string& value) {
    auto first = value.find(':');
    if (first == std::string::npos) return std::nullopt;
    auto second = value.find(':', first + 1);
    if (second == std::string::npos) return std::nullopt;
    return std::array<std::string, 3>{value.substr(0, first), value.substr(first + 1, second - first - 1),
                                      value.substr(second + 1)};
}

std::string IndexFieldsConverter::formatFailure() {
    return "Cannot parse --index-fields parameter. Index field type should have the format: "
           "<bool|int|string|ostreltile|timewindow>:<index-key>:<index-value>";
}

IndexField IndexFieldsConverter::convert(const std::string& value) const {
    auto parts = split(value);
    if (!parts) throw ParameterException(formatFailure());
    return {data::client::model::valueOfIgnoreCase<data::client::model::IndexType>((*parts)[0]), (*parts)[1],
            (*parts)[2]};
}

}  // namespace ostrel::platform::cli
