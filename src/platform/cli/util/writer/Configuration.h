#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::platform::cli::util::writer {

// Settings of a table writer: the record fields to print, their column titles, the separator, the quote and
// escape characters, whether to escape at all and the greatest width of some fields.
class Configuration {
public:
    class Builder {
    public:
        Builder& headers(std::vector<std::string> headers) {
            headers_ = std::move(headers);
            return *this;
        }
        Builder& fieldNames(std::vector<std::string> fieldNames) {
            fieldNames_ = std::move(fieldNames);
            return *this;
        }
        Builder& separator(std::optional<char> separator) {
            separator_ = separator;
            return *this;
        }
        Builder& quoteChar(std::optional<char> quoteChar) {
            quoteChar_ = quoteChar;
            return *this;
        }
        Builder& escapeChar(std::optional<char> escapeChar) {
            escapeChar_ = escapeChar;
            return *this;
        }
        Builder& noEscape(bool noEscape) {
            noEscape_ = noEscape;
            return *this;
        }
        Builder& widthConstraints(std::map<std::string, int> widthConstraints) {
            widthConstraints_ = std::move(widthConstraints);
            return *this;
        }

        // Fails (std::invalid_argument) with "Field names cannot be empty", "Separator cannot be null",
        // "Quote character cannot be null", "Escape character cannot be null" or
        // "Sizes of headers (h) and field names (f) do not match".
        Configuration build() const;

    private:
        std::vector<std::string> headers_;
        std::vector<std::string> fieldNames_;
        std::optional<char> separator_;
        std::optional<char> quoteChar_;
        std::optional<char> escapeChar_;
        bool noEscape_ = false;
        std::map<std::string, int> widthConstraints_;
    };

    static Builder builder() { return Builder(); }

    const std::vector<std::string>& headers() const { return headers_; }
    const std::vector<std::string>& fieldNames() const { return fieldNames_; }
    char separator() const { return separator_; }
    char quoteChar() const { return quoteChar_; }
    char escapeChar() const { return escapeChar_; }
    bool noEscape() const { return noEscape_; }
    const std::map<std::string, int>& widthConstraints() const { return widthConstraints_; }

private:
    Configuration() = default;

    std::vector<std::string> headers_;
    std::vector<std::string> fieldNames_;
    char separator_ = ',';
    char quoteChar_ = '"';
    char escapeChar_ = '"';
    bool noEscape_ = false;
    std::map<std::string, int> widthConstraints_;
};

}  // namespace ostrel::platform::cli::util::writer
