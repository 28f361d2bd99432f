#include "platform/cli/converters/KeyObjectValueMapConverter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/NumberForm.h"

namespace ostrel::platform::cli {
namespace {

boost::json::value typed(const std::string& text) {
    NumberForm form = numberForm(text);
    if (form == NumberForm::INTEGER) {
        std::string_view digits(text);
        if (digits.front() == '+') digits.remove_prefix(1);
        std::int64_t number = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error == std::errc() && end == digits.data() + digits.size()) {
            return number;
        }
        form = NumberForm::DECIMAL;  // beyond 64 bits
    }
    if (form == NumberForm::DECIMAL) {
        double number = std::strtod(text.c_str(), nullptr);
        if (std::isfinite(number)) {
            return number;
        }
        return boost::json::string(text);
    }
    if (base::text::equalsIgnoreCase(text, "true")) return true;
    if (base::text::equalsIgnoreCase(text, "false")) return false;
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
        return boost::json::string(text.substr(1, text.size() - 2));
    }
    return boost::json::string(text);
}

}  // namespace

std::pair<std::string, boost::json::value> KeyObjectValueMapConverter::convert(const std::string& value) const {
    auto equals = value.find('=');
    if (equals == std::string::npos) {
        throw ParameterException(EchoedInput::of(value) + " is not a valid key=value pair");
    }
    return {value.substr(0, equals), typed(value.substr(equals + 1))};
}

}  // namespace ostrel::platform::cli
