#include "platform/cli/validators/NumberForm.h"

#include <cctype>
#include <cstddef>

namespace ostrel::platform::cli {

NumberForm numberForm(std::string_view text) {
    std::size_t i = 0, n = text.size();
    auto digits = [&] {
        std::size_t start = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - start;
    };
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t whole = digits();
    bool decimal = false;
    std::size_t fraction = 0;
    if (i < n && text[i] == '.') {
        decimal = true;
        ++i;
        fraction = digits();
    }
    if (whole == 0 && fraction == 0) return NumberForm::NONE;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        decimal = true;
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return NumberForm::NONE;
    }
    if (i != n) return NumberForm::NONE;
    return decimal ? NumberForm::DECIMAL : NumberForm::INTEGER;
}

}  // namespace ostrel::platform::cli
