#pragma once

#include <boost/json.hpp>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/OutputFormat.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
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

// A column width fitted to the cells of every row: the widest cell (in shown characters) plus the margin, at least
// the minimum.
struct FitWidth {
    int margin = 1;
    int minimum = 0;
};

// What the parts around a verbose listing see: the run's format helper, each column's padded width (0 for a column
// that is not padded) and the number of rows.
struct ListingFrame {
    const ConsoleFormatHelper& format;
    const std::vector<int>& widths;
    std::size_t rows;
};
// Lines around a verbose listing.
using FrameLines = std::function<std::vector<std::string>(const ListingFrame&)>;
// The verbose text of a padded cell, styled by the run's format helper (such as ConsoleFormatHelper::formatZri).
using CellStyle = std::function<std::string(const ConsoleFormatHelper&, std::string_view)>;

// The columns of a listing, whatever the row type.
struct ColumnLayout {
    std::vector<std::string> headers;  // titles of the verbose table and of the CSV header
    std::vector<std::string> keys;     // names in each row's JSON object (and the writers' field names)
    std::map<std::string, int> maxWidths;
    char tableSeparator = ' ';  // between the cells of the writers' table
    // Padded columns: with any, the verbose table is the bold header of the titles padded to these widths, then per
    // row each cell and one blank padded to its width; a column without a width is neither padded nor cut. Fixed
    // widths let the rows be written as they come; fitted ones need every row first.
    std::map<std::string, int> widths;
    std::map<std::string, FitWidth> fits;
    std::set<std::string> unspaced;
    std::map<std::string, int> titleWidths;  // titles padded to a width in the padded header, their cells not  //
                                             // padded columns whose cells are padded as they are, without the one blank
    std::map<std::string, CellStyle> styles;  // padded cells shown through a style
    bool boldEachTitle = false;               // the padded header is bold title by title, not as one text
    // The verbose form is one line per row (Columns::lines) rather than a table.
    bool lines = false;
    // Lines of the verbose form: `heading` first, always; `title` above the table's header, only with rows;
    // `whenEmpty` instead of the table's header when there are no rows; `footer` after the rows, only with rows.
    FrameLines heading;
    FrameLines title;
    FrameLines whenEmpty;
    FrameLines footer;
    FrameLines belowEmptyHeader;  // under the header of a padded table that has no rows
    std::size_t quietColumn = 0;
    // Quiet output has lines when a row has its quiet id: the empty lines of rows without one are printed only then.
    bool blankLineAfterQuiet = false;   // quiet output that has lines ends with an empty line
    bool blankLineBeforeQuiet = false;  // quiet output that has lines starts with an empty line
    // The JSON result is {"<jsonList>": [row objects]}, inside one-member objects of the `jsonWithin` keys (outermost
    // first), with the members of `jsonMembers` beside the list in the outermost object.
    std::string jsonList;
    std::vector<std::string> jsonWithin;
    std::function<boost::json::object()> jsonMembers;
};

// Writes rows in one output format to a run's output as they come: quiet and CSV lines, JSON elements, verbose lines
// and rows of a table of fixed widths at once; a table whose widths need every row (the writers' table, fitted
// widths) and a JSON result with members beside its list when the rows end. Verbose table, CSV and quiet ids come
// from the writers (PrettyPrintWriter, CsvWriter), JSON from base::json::writeIndented; nothing is written before
// the first row or the end, so a listing that fails at once leaves standard output empty.
class RowRenderer {
public:
    // `format`: VERBOSE, QUIET, CSV or JSON; `style`: the run's format helper (ConsolePrinter::format), else one
    // styled as the output is (CommandOutput::stdoutStyled).
    RowRenderer(CommandOutput& output, OutputFormat format, ColumnLayout layout,
                std::optional<ConsoleFormatHelper> style = std::nullopt);

    OutputFormat format() const { return format_; }
    const ConsoleFormatHelper& style() const { return style_; }
    // One row: its cell texts (VERBOSE, CSV), its verbose line (VERBOSE with ColumnLayout::lines), its quiet id
    // (QUIET) or its JSON object (JSON).
    void addCells(std::vector<std::string> cells);
    void addLine(const std::string& line);
    void addQuiet(const std::string& id);
    void addJson(boost::json::value row);
    // Ends the listing: the verbose table or the lines around it, the CSV header of an empty listing, the end of
    // the JSON result.
    void finish();

    // The writers' settings of each text format.
    static util::writer::Configuration tableConfiguration(const ColumnLayout& layout);
    static util::writer::Configuration csvConfiguration(const ColumnLayout& layout);
    static util::writer::Configuration quietConfiguration(const ColumnLayout& layout);

private:
    bool padded() const { return !layout_.widths.empty() || !layout_.fits.empty(); }
    void startCsv();
    void startVerbose();
    void writeFrame(const FrameLines& lines);
    void writeTableHeader();
    void writePaddedRow(const std::vector<std::string>& cells);
    void fitWidths();
    void finishVerbose();
    void finishJson();
    void writeJsonElement(const boost::json::value& row);

    CommandOutput& output_;
    OutputFormat format_;
    ColumnLayout layout_;
    ConsoleFormatHelper style_;
    util::writer::Configuration configuration_;
    std::vector<int> widths_;  // each column's padded width, 0 when not padded
    std::vector<std::vector<std::string>> table_;
    std::vector<boost::json::value> json_;
    bool started_ = false;
    std::size_t count_ = 0;
    std::optional<boost::json::value> firstJson_;
    std::size_t heldQuietLines_ = 0;  // empty quiet lines of the rows before the first one with an id
    bool quietWritten_ = false;
    bool finished_ = false;
};

// Cells shown as resource names: ConsoleFormatHelper::formatZri of the padded text.
CellStyle zriStyle();
// The hint after a listing: "Use ", the command in bold, a blank and what it does.
std::string hintLine(const ConsoleFormatHelper& format, std::string_view command, std::string_view purpose);

// The lines after a verbose listing with rows: an empty line and the hint (hintLine).
FrameLines hintFooter(std::string command, std::string purpose);

// The text of a record's field as the record's JSON holds it: a text as it is, a missing or null value "", any other
// value (a date-time, a number, a list) as compact JSON.
template <class Field>
std::string jsonTextOf(const Field& field) {
    const boost::json::value value = base::json::toJson(field);
    if (value.is_null()) return "";
    if (value.is_string()) return std::string(value.get_string());
    return base::json::writeCompact(value);
}

// The field of a row's record that a listing cannot do without: a missing one fails as the JSON reader fails on a
// missing key ("JSON key \"id\" not found").
template <class T>
const T& requiredField(const std::optional<T>& field, std::string_view key) {
    if (!field) throw base::json::JsonTreeException("JSON key \"" + std::string(key) + "\" not found");
    return *field;
}

// The one description of a listing's columns: for each its header, its key, the text of a row's cell and its JSON
// value; which column holds the quiet id (the first unless one is marked) or how a row's quiet line is made; the
// greatest width of a cell in the verbose table, or the widths of a padded table (fixed, or fitted to the cells)
// with the styles of its cells; or, instead of a table, one verbose line per row; the lines around the verbose
// form (a heading, a title over the table, a text for no rows, a footer); the JSON of a row when it is the whole
// record rather than its columns, and the objects and members around the JSON list. The verbose table, CSV, quiet
// lines and JSON of the rows all come from it. Parts that need the run (a command's options, a total of its rows)
// are functions the command gives, called when the listing is written.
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

    // A column of a field (of the row or of a base it takes fields from): the text as the writers give it
    // (BaseWriter::textOf), the JSON value as the record mapper writes it (an empty optional left out).
    template <class Field, class Owner>
    Columns& column(std::string header, std::string key, Field Owner::*field) {
        static_assert(std::is_base_of_v<Owner, Row>, "a field of the row");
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
    // The cells of the writers' table are joined by this character (a blank unless given).
    Columns& tableSeparator(char separator) {
        layout_.tableSeparator = separator;
        return *this;
    }
    // The last column added is padded to this width in the verbose table, which becomes a padded table.
    Columns& width(int width) {
        layout_.widths[layout_.keys.at(last())] = width;
        return *this;
    }
    // The last column added is padded to this width in the verbose table as its cells are, without the one blank
    // after them: a cell as wide as the column touches the next one.
    Columns& widthUnspaced(int width) {
        layout_.unspaced.insert(layout_.keys.at(last()));
        return this->width(width);
    }
    // The title of the last column added is padded to this width in the header of a padded table; its cells are not.
    Columns& titleWidth(int width) {
        layout_.titleWidths[layout_.keys.at(last())] = width;
        return *this;
    }
    // The last column added is padded to the width fitted to its cells (FitWidth) in the verbose table, which
    // becomes a padded table.
    Columns& fit(int margin, int minimum = 0) {
        if (margin < 1) throw std::invalid_argument("A fitted column needs a margin of at least one blank");
        layout_.fits[layout_.keys.at(last())] = FitWidth{margin, minimum};
        return *this;
    }
    // Padded cells of the last column added are shown through the style.
    Columns& style(CellStyle style) {
        layout_.styles[layout_.keys.at(last())] = std::move(style);
        return *this;
    }
    // The header of a padded table is bold title by title.
    Columns& boldEachTitle() {
        layout_.boldEachTitle = true;
        return *this;
    }
    // The verbose form is this line per row, written as the row comes, instead of a table.
    Columns& lines(std::function<std::string(const Row&, const ConsoleFormatHelper&)> line) {
        if (!line) throw std::invalid_argument("A line listing needs the text of its lines");
        layout_.lines = true;
        line_ = std::move(line);
        return *this;
    }
    // The lines around the verbose form (ColumnLayout).
    Columns& heading(FrameLines lines) {
        layout_.heading = std::move(lines);
        return *this;
    }
    Columns& title(FrameLines lines) {
        layout_.title = std::move(lines);
        return *this;
    }
    Columns& whenEmpty(FrameLines lines) {
        layout_.whenEmpty = std::move(lines);
        return *this;
    }
    Columns& footer(FrameLines lines) {
        layout_.footer = std::move(lines);
        return *this;
    }
    Columns& belowEmptyHeader(FrameLines lines) {
        layout_.belowEmptyHeader = std::move(lines);
        return *this;
    }
    // The JSON list inside one-member objects of these keys, outermost first: {"results": {"items": [...]}}.
    Columns& jsonWithin(std::vector<std::string> keys) {
        layout_.jsonWithin = std::move(keys);
        return *this;
    }
    // Members beside the JSON list in the outermost object of the result.
    Columns& jsonMembers(std::function<boost::json::object()> members) {
        layout_.jsonMembers = std::move(members);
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
    // Quiet output that has lines starts with an empty line.
    Columns& blankLineBeforeQuiet() {
        layout_.blankLineBeforeQuiet = true;
        return *this;
    }
    // In the verbose table and CSV, a row stands as the rows this gives of it (one per linked option, say); its
    // quiet line and JSON element stay one.
    Columns& tableRows(std::function<std::vector<Row>(const Row&)> rows) {
        tableRows_ = std::move(rows);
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
    std::vector<std::vector<std::string>> tableCells(const Row& row) const {
        if (!tableRows_) return {cells(row)};
        std::vector<std::vector<std::string>> table;
        for (const auto& each : tableRows_(row)) table.push_back(cells(each));
        return table;
    }
    std::string line(const Row& row, const ConsoleFormatHelper& format) const { return line_(row, format); }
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
    std::function<std::string(const Row&, const ConsoleFormatHelper&)> line_;
    std::function<boost::json::value(const Row&)> rowJson_;
    std::function<std::vector<Row>(const Row&)> tableRows_;
};

// A listing of resource names under `jsonList`: the verbose form one styled name a line, the quiet form the names,
// the JSON of each row as `json` writes it.
template <class Row>
Columns<Row> zriLines(std::string jsonList, std::function<std::string(const Row&)> zriOf,
                      std::function<boost::json::value(const Row&)> json) {
    return Columns<Row>(std::move(jsonList))
        .column("ZRI", "zri", zriOf)
        .lines([zriOf](const Row& row, const ConsoleFormatHelper& format) { return format.formatZri(zriOf(row)); })
        .rowJson(std::move(json));
}

// Writes the rows of a listing in one output format through its columns (RowRenderer).
template <class Row>
class RowWriter {
public:
    RowWriter(CommandOutput& output, const Columns<Row>& columns, OutputFormat format,
              std::optional<ConsoleFormatHelper> style = std::nullopt)
        : columns_(columns), renderer_(output, format, columns.layout(), style) {}

    void add(const Row& row) {
        switch (renderer_.format()) {
            case OutputFormat::QUIET:
                renderer_.addQuiet(columns_.quietId(row));
                break;
            case OutputFormat::JSON:
                renderer_.addJson(columns_.json(row));
                break;
            case OutputFormat::VERBOSE:
                if (columns_.layout().lines) {
                    renderer_.addLine(columns_.line(row, renderer_.style()));
                    break;
                }
                [[fallthrough]];
            default:
                for (auto& cells : columns_.tableCells(row)) renderer_.addCells(std::move(cells));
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
