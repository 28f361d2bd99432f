#pragma once

#include <boost/json.hpp>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json/JsonRecords.h"
#include "platform/cli/OutputFormat.h"
#include "platform/cli/util/writer/BaseWriter.h"
#include "platform/cli/util/writer/Configuration.h"

namespace ostrel::platform::cli {

class CommandOutput;

namespace columns_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace columns_detail

// The columns of a listing, whatever the row type.
struct ColumnLayout {
    std::vector<std::string> headers;  // titles of the verbose table and of the CSV header
    std::vector<std::string> keys;     // names in each row's JSON object (and the writers' field names)
    std::map<std::string, int> maxWidths;
    // Padded columns: with any, the verbose table is the bold header of the titles padded to these widths, then per
    // row each cell and one blank padded to its width; a column without a width is neither padded nor cut.
    std::map<std::string, int> widths;
    std::size_t quietColumn = 0;
    bool blankLineAfterQuiet = false;  // quiet output that has lines ends with an empty line
    std::string jsonList;              // the JSON result is {"<jsonList>": [row objects]}
};

// Writes rows in one output format to a run's output as they come: quiet and CSV lines and JSON elements at once,
// the verbose table (whose column widths need every row) when the rows end. Verbose table, CSV and quiet ids come
// from the writers (PrettyPrintWriter, CsvWriter), JSON from base::json::writeIndented; nothing is written before
// the first row or the end, so a listing that fails at once leaves standard output empty.
class RowRenderer {
public:
    // `format`: VERBOSE, QUIET, CSV or JSON.
    RowRenderer(CommandOutput& output, OutputFormat format, ColumnLayout layout);

    OutputFormat format() const { return format_; }
    // One row: its cell texts (VERBOSE, CSV), its quiet id (QUIET) or its JSON object (JSON).
    void addCells(std::vector<std::string> cells);
    void addQuiet(const std::string& id);
    void addJson(boost::json::value row);
    // Ends the listing: the verbose table, the CSV header of an empty listing, the end of the JSON array.
    void finish();

    // The writers' settings of each text format.
    static util::writer::Configuration tableConfiguration(const ColumnLayout& layout);
    static util::writer::Configuration csvConfiguration(const ColumnLayout& layout);
    static util::writer::Configuration quietConfiguration(const ColumnLayout& layout);

private:
    void startCsv();
    void startPaddedTable();
    void writeJsonElement(const boost::json::value& row);

    CommandOutput& output_;
    OutputFormat format_;
    ColumnLayout layout_;
    util::writer::Configuration configuration_;
    std::vector<std::vector<std::string>> table_;
    bool started_ = false;
    std::size_t count_ = 0;
    std::optional<boost::json::value> firstJson_;
    bool finished_ = false;
};

// The one description of a listing's columns: for each its header, its key, the text of a row's cell and its JSON
// value; which column holds the quiet id (the first unless one is marked) or how a row's quiet line is made; the
// greatest width of a cell in the verbose table, or the widths of a padded table; and the JSON of a row when it is
// the whole record rather than its columns. The verbose table, CSV, quiet lines and JSON of the rows all come from it.
//
//     static const Columns<Catalog> columns = Columns<Catalog>("catalogs")
//                                                 .column("ID", "id", &Catalog::id).quietId()
//                                                 .column("NAME", "name", &Catalog::name).maxWidth(40);
template <class Row>
class Columns {
public:
    using TextOf = std::function<std::string(const Row&)>;
    // None leaves the key out of the row's JSON object.
    using JsonOf = std::function<std::optional<boost::json::value>(const Row&)>;

    explicit Columns(std::string jsonList = "items") { layout_.jsonList = std::move(jsonList); }

    // A column of a field: the text as the writers give it (BaseWriter::textOf), the JSON value as the record mapper
    // writes it (an empty optional left out).
    template <class Field>
    Columns& column(std::string header, std::string key, Field Row::*field) {
        return column(
            std::move(header), std::move(key),
            [field](const Row& row) { return util::writer::BaseWriter::textOf(row.*field); },
            [field](const Row& row) -> std::optional<boost::json::value> {
                if constexpr (columns_detail::IsOptional<Field>::value) {
                    if (!(row.*field)) return std::nullopt;
                }
                return base::json::toJson(row.*field);
            });
    }
    // A column computed from the row; without `json` its JSON value is the text.
    Columns& column(std::string header, std::string key, TextOf text, JsonOf json = nullptr) {
        if (!text) throw std::invalid_argument("A column needs the text of its cells");
        for (const auto& existing : layout_.keys) {
            if (existing == key) throw std::invalid_argument("Column key given twice: " + key);
        }
        if (!json) {
            json = [text](const Row& row) -> std::optional<boost::json::value> {
                return boost::json::value(text(row));
            };
        }
        layout_.headers.push_back(std::move(header));
        layout_.keys.push_back(std::move(key));
        texts_.push_back(std::move(text));
        jsons_.push_back(std::move(json));
        return *this;
    }
    // The last column added holds the quiet id.
    Columns& quietId() {
        layout_.quietColumn = last();
        return *this;
    }
    // Cells of the last column added are cut to this many characters (and "...") in the verbose table.
    Columns& maxWidth(int width) {
        layout_.maxWidths[layout_.keys.at(last())] = width;
        return *this;
    }
    // The last column added is padded to this width in the verbose table, which becomes a padded table.
    Columns& width(int width) {
        layout_.widths[layout_.keys.at(last())] = width;
        return *this;
    }
    // A row's quiet line is this text of the row, not its quiet id.
    Columns& quiet(TextOf quiet) {
        quiet_ = std::move(quiet);
        return *this;
    }
    // Quiet output that has lines ends with an empty line.
    Columns& blankLineAfterQuiet() {
        layout_.blankLineAfterQuiet = true;
        return *this;
    }
    // A row's JSON element is the record as this writes it, not its columns' values.
    Columns& rowJson(std::function<boost::json::value(const Row&)> json) {
        rowJson_ = std::move(json);
        return *this;
    }

    const ColumnLayout& layout() const { return layout_; }
    std::vector<std::string> cells(const Row& row) const {
        std::vector<std::string> cells;
        cells.reserve(texts_.size());
        for (const auto& text : texts_) cells.push_back(text(row));
        return cells;
    }
    std::string quietId(const Row& row) const { return quiet_ ? quiet_(row) : texts_.at(layout_.quietColumn)(row); }
    boost::json::value json(const Row& row) const {
        if (rowJson_) return rowJson_(row);
        boost::json::object object;
        for (std::size_t i = 0; i < jsons_.size(); ++i) {
            if (auto value = jsons_[i](row)) object[layout_.keys[i]] = std::move(*value);
        }
        return object;
    }

private:
    std::size_t last() const {
        if (texts_.empty()) throw std::logic_error("No column added yet");
        return texts_.size() - 1;
    }

    ColumnLayout layout_;
    std::vector<TextOf> texts_;
    std::vector<JsonOf> jsons_;
    TextOf quiet_;
    std::function<boost::json::value(const Row&)> rowJson_;
};

// Writes the rows of a listing in one output format through its columns (RowRenderer).
template <class Row>
class RowWriter {
public:
    RowWriter(CommandOutput& output, const Columns<Row>& columns, OutputFormat format)
        : columns_(columns), renderer_(output, format, columns.layout()) {}

    void add(const Row& row) {
        switch (renderer_.format()) {
            case OutputFormat::QUIET:
                renderer_.addQuiet(columns_.quietId(row));
                break;
            case OutputFormat::JSON:
                renderer_.addJson(columns_.json(row));
                break;
            default:
                renderer_.addCells(columns_.cells(row));
                break;
        }
    }
    template <class Range>
    void addAll(const Range& rows) {
        for (const auto& row : rows) add(row);
    }
    void finish() { renderer_.finish(); }

private:
    const Columns<Row>& columns_;
    RowRenderer renderer_;
};

}  // namespace ostrel::platform::cli
