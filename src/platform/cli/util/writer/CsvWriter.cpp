#include "platform/cli/util/writer/CsvWriter.h"

namespace ostrel::platform::cli::util::writer {

std::string CsvWriter::formatValue(const Configuration& configuration, const std::string& text) {
    if (configuration.noEscape()) return text;
    return CsvFormatter::formatValue(text, {configuration.separator(), '\n', '\r'}, configuration.quoteChar(),
                                     configuration.escapeChar());
}

std::string CsvWriter::joinLine(const Configuration& configuration, const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += configuration.separator();
        line += formatValue(configuration, cells[i]);
    }
    return line;
}

}  // namespace ostrel::platform::cli::util::writer
