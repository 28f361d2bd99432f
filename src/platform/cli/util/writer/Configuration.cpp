#include "platform/cli/util/writer/Configuration.h"

#include <stdexcept>

namespace ostrel::platform::cli::util::writer {

Configuration Configuration::Builder::build() const {
    if (fieldNames_.empty()) throw std::invalid_argument("Field names cannot be empty");
    if (!separator_) throw std::invalid_argument("Separator cannot be null");
    if (!quoteChar_) throw std::invalid_argument("Quote character cannot be null");
    if (!escapeChar_) throw std::invalid_argument("Escape character cannot be null");
    if (!headers_.empty() && headers_.size() != fieldNames_.size()) {
        throw std::invalid_argument("Sizes of headers (" + std::to_string(headers_.size()) + ") and field names (" +
                                    std::to_string(fieldNames_.size()) + ") do not match");
    }
    Configuration configuration;
    configuration.headers_ = headers_;
    configuration.fieldNames_ = fieldNames_;
    configuration.separator_ = *separator_;
    configuration.quoteChar_ = *quoteChar_;
    configuration.escapeChar_ = *escapeChar_;
    configuration.noEscape_ = noEscape_;
    configuration.widthConstraints_ = widthConstraints_;
    return configuration;
}

}  // namespace ostrel::platform::cli::util::writer
