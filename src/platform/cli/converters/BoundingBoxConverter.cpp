#include "platform/cli/converters/BoundingBoxConverter.h"

#include <charconv>
#include <cmath>

#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {

data::client::geojson::BoundingBox BoundingBoxConverter::convert(const std::string& value) const {
    auto parts = base::text::split(value, ',');
    if (parts.size() != 4) throw ParameterException("Bounding box should have the format: west,south,east,north");
    double numbers[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        auto text = base::text::trim(parts[i]);
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), numbers[i]);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(numbers[i])) {
            throw ParameterException("Incorrect double value in bounding box.");
        }
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

}  // namespace ostrel::platform::cli
