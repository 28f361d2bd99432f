#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/util/writer/BaseWriter.h"
#include "platform/cli/util/writer/Configuration.h"

namespace ostrel::platform::cli::util::writer {

// An aligned table: the titles (uncut) and a line of "-" when there are headers, then one line per record. Every
// column is as wide as its widest cell; cells are padded with blanks on the right and joined by the separator.
class PrettyPrintWriter : public BaseWriter {
public:
    template <class Record>
    static std::vector<std::string> getRows(const Configuration* configuration, const std::vector<Record>* data) {
        if (data == nullptr) throw std::invalid_argument("Data cannot be null");
        if (configuration == nullptr) throw std::invalid_argument("Configuration cannot be null");
        std::vector<std::vector<std::string>> rows;
        for (const auto& record : *data) {
            std::vector<std::string> cells;
            for (const auto& name : configuration->fieldNames()) {
                cells.push_back(formatValue(name, getFieldText(record, name), *configuration).value_or(""));
            }
            rows.push_back(std::move(cells));
        }
        return layout(*configuration, rows);
    }

    template <class Record>
    static std::vector<std::string> getRows(const Configuration& configuration, const std::vector<Record>& data) {
        return getRows(&configuration, &data);
    }

    // An absent text stays absent; a text longer than the field's width limit N is cut to N characters and "...".
    static std::optional<std::string> formatValue(const std::string& fieldName, const std::optional<std::string>& text,
                                                  const Configuration& configuration);

    // The table of rows of cell texts (already cut by formatValue), one cell per configured field.
    static std::vector<std::string> layout(const Configuration& configuration,
                                           const std::vector<std::vector<std::string>>& rows);
};

}  // namespace ostrel::platform::cli::util::writer
