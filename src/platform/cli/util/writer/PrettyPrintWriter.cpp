#include "platform/cli/util/writer/PrettyPrintWriter.h"

#include <algorithm>

#include "base/console/Padding.h"

namespace ostrel::platform::cli::util::writer {

std::optional<std::string> PrettyPrintWriter::formatValue(const std::string& fieldName,
                                                          const std::optional<std::string>& text,
                                                          const Configuration& configuration) {
    if (!text) return std::nullopt;
    auto limit = configuration.widthConstraints().find(fieldName);
    if (limit == configuration.widthConstraints().end() || limit->second < 0) return text;
    auto width = static_cast<std::size_t>(limit->second);
    if (base::console::codePointLength(*text) <= width) return text;
    return base::console::firstCodePoints(*text, width) + "...";
}

std::vector<std::string> PrettyPrintWriter::layout(const Configuration& configuration,
                                                   const std::vector<std::vector<std::string>>& rows) {
    const auto& headers = configuration.headers();
    std::vector<std::string> lines;
    if (rows.empty() && headers.empty()) return lines;
    std::vector<std::size_t> widths(configuration.fieldNames().size(), 0);
    auto measure = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], base::console::codePointLength(cells[i]));
        }
    };
    measure(headers);
    for (const auto& row : rows) measure(row);
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text += configuration.separator();
            text += base::console::padRight(cells[i], widths[i]);
        }
        return text;
    };
    if (!headers.empty()) {
        lines.push_back(line(headers));
        std::size_t total = widths.empty() ? 0 : widths.size() - 1;
        for (auto width : widths) total += width;
        lines.emplace_back(total, '-');
    }
    for (const auto& row : rows) lines.push_back(line(row));
    return lines;
}

}  // namespace ostrel::platform::cli::util::writer
