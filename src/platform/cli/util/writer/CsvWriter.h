#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/util/writer/BaseWriter.h"
#include "platform/cli/util/writer/Configuration.h"
#include "platform/cli/util/writer/CsvFormatter.h"

namespace ostrel::platform::cli::util::writer {

// CSV lines of records: the header line (when there are headers), then one line per record of the configured
// fields' texts joined by the separator.
class CsvWriter : public BaseWriter {
public:
    template <class Record>
    static std::vector<std::string> getRows(const Configuration* configuration, const std::vector<Record>* data) {
        if (data == nullptr) throw std::invalid_argument("Data cannot be null");
        if (configuration == nullptr) throw std::invalid_argument("Configuration cannot be null");
        std::vector<std::string> lines;
        if (!configuration->headers().empty()) lines.push_back(joinLine(*configuration, configuration->headers()));
        for (const auto& record : *data) {
            std::vector<std::string> cells;
            for (const auto& name : configuration->fieldNames()) cells.push_back(getFieldText(record, name));
            lines.push_back(joinLine(*configuration, cells));
        }
        return lines;
    }

    template <class Record>
    static std::vector<std::string> getRows(const Configuration& configuration, const std::vector<Record>& data) {
        return getRows(&configuration, &data);
    }

    // The text unchanged with noEscape, else quoted by CsvFormatter with the separator, LF and CR as specials.
    static std::string formatValue(const Configuration& configuration, const std::string& text);
    // One line: the cells' formatValue texts joined by the separator.
    static std::string joinLine(const Configuration& configuration, const std::vector<std::string>& cells);
};

}  // namespace ostrel::platform::cli::util::writer
