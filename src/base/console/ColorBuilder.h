#pragma once

#include <string>
#include <string_view>

#include "base/console/Ansi.h"

namespace base::console {

// Builds console text from colour codes and plain text. A disabled builder appends the plain text only, so the
// same code yields unstyled text where no person reads it.
class ColorBuilder {
public:
    explicit ColorBuilder(bool enabled = true) : enabled_(enabled) {}

    ColorBuilder& green() { return code(ansi::GREEN); }
    ColorBuilder& red() { return code(ansi::RED); }
    ColorBuilder& yellow() { return code(ansi::YELLOW); }
    ColorBuilder& brightBlack() { return code(ansi::BRIGHT_BLACK); }
    ColorBuilder& reset() { return code(ansi::RESET); }
    ColorBuilder& text(std::string_view text) {
        text_.append(text);
        return *this;
    }

    const std::string& toString() const { return text_; }

private:
    ColorBuilder& code(std::string_view code) {
        if (enabled_) text_.append(code);
        return *this;
    }

    bool enabled_;
    std::string text_;
};

}  // namespace base::console
