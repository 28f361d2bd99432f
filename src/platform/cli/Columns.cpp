#include "platform/cli/Columns.h"

#include "base/LineSeparator.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/CommandOutput.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/util/writer/CsvWriter.h"
#include "platform/cli/util/writer/PrettyPrintWriter.h"

namespace ostrel::platform::cli {

namespace {

using util::writer::Configuration;

Configuration configurationFor(const ColumnLayout& layout, OutputFormat format) {
    switch (format) {
        case OutputFormat::QUIET:
            return RowRenderer::quietConfiguration(layout);
        case OutputFormat::CSV:
            return RowRenderer::csvConfiguration(layout);
        default:
            return RowRenderer::tableConfiguration(layout);
    }
}

// The indented JSON text of a value that starts on a line indented by `indent` blanks.
std::string indentedAt(const boost::json::value& value, std::size_t indent) {
    std::string text = base::json::writeIndented(value);
    std::string shifted;
    shifted.reserve(text.size());
    for (char c : text) {
        shifted += c;
        if (c == '\n') shifted.append(indent, ' ');
    }
    return shifted;
}

}  // namespace

Configuration RowRenderer::tableConfiguration(const ColumnLayout& layout) {
    return Configuration::builder()
        .headers(layout.headers)
        .fieldNames(layout.keys)
        .separator(' ')
        .quoteChar('"')
        .escapeChar('"')
        .widthConstraints(layout.maxWidths)
        .build();
}

Configuration RowRenderer::csvConfiguration(const ColumnLayout& layout) {
    return Configuration::builder()
        .headers(layout.headers)
        .fieldNames(layout.keys)
        .separator(',')
        .quoteChar('"')
        .escapeChar('"')
        .build();
}

Configuration RowRenderer::quietConfiguration(const ColumnLayout& layout) {
    return Configuration::builder()
        .fieldNames({layout.keys.at(layout.quietColumn)})
        .separator(',')
        .quoteChar('"')
        .escapeChar('"')
        .noEscape(true)
        .build();
}

RowRenderer::RowRenderer(CommandOutput& output, OutputFormat format, ColumnLayout layout)
    : output_(output), format_(format), layout_(std::move(layout)), configuration_(configurationFor(layout_, format)) {
    if (layout_.keys.empty()) throw std::invalid_argument("A listing needs at least one column");
}

void RowRenderer::startCsv() {
    if (started_) return;
    started_ = true;
    output_.line(util::writer::CsvWriter::joinLine(configuration_, configuration_.headers()));
}

void RowRenderer::startPaddedTable() {
    if (started_) return;
    started_ = true;
    std::string header;
    for (std::size_t i = 0; i < layout_.keys.size(); ++i) {
        const auto width = layout_.widths.find(layout_.keys[i]);
        header += width == layout_.widths.end() ? layout_.headers[i]
                                                : ConsoleFormatHelper::padRight(layout_.headers[i], width->second);
    }
    output_.line(ConsoleFormatHelper(output_.stdoutStyled()).bold(header));
}

void RowRenderer::addCells(std::vector<std::string> cells) {
    if (cells.size() != layout_.keys.size()) throw std::invalid_argument("A row needs one cell per column");
    if (format_ == OutputFormat::CSV) {
        startCsv();
        output_.line(util::writer::CsvWriter::joinLine(configuration_, cells));
        return;
    }
    if (!layout_.widths.empty()) {
        startPaddedTable();
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto width = layout_.widths.find(layout_.keys[i]);
            line +=
                width == layout_.widths.end() ? cells[i] : ConsoleFormatHelper::padRight(cells[i] + " ", width->second);
        }
        output_.line(line);
        return;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = util::writer::PrettyPrintWriter::formatValue(layout_.keys[i], cells[i], configuration_).value_or("");
    }
    table_.push_back(std::move(cells));
}

void RowRenderer::addQuiet(const std::string& id) {
    ++count_;
    output_.line(util::writer::CsvWriter::joinLine(configuration_, {id}));
}

// The JSON result is written as base::json::writeIndented writes {"<list>": [rows]}: one member inline, an array of
// one element inline, else one element per line indented by four blanks. The first row waits for the second, as
// only the second shows which of the two forms the array takes.
void RowRenderer::addJson(boost::json::value row) {
    ++count_;
    if (count_ == 1) {
        firstJson_ = std::move(row);
        return;
    }
    if (count_ == 2) {
        std::string head = "{";
        base::json::appendQuoted(head, layout_.jsonList);
        head += ": [\n";
        output_.text(head);
        writeJsonElement(*firstJson_);
        firstJson_.reset();
    }
    output_.text(",\n");
    writeJsonElement(row);
}

void RowRenderer::writeJsonElement(const boost::json::value& row) {
    output_.text("    " + indentedAt(row, 4));
}

void RowRenderer::finish() {
    if (finished_) return;
    finished_ = true;
    switch (format_) {
        case OutputFormat::QUIET:
            if (layout_.blankLineAfterQuiet && count_ > 0) output_.line("");
            break;
        case OutputFormat::CSV:
            startCsv();
            break;
        case OutputFormat::JSON: {
            if (count_ >= 2) {
                output_.line("\n]}");
                break;
            }
            boost::json::object result;
            result[layout_.jsonList] = count_ == 1 ? boost::json::array{*firstJson_} : boost::json::array{};
            output_.line(base::json::writeIndented(result));
            break;
        }
        default:
            if (!layout_.widths.empty()) {
                startPaddedTable();
                break;
            }
            output_.lines(util::writer::PrettyPrintWriter::layout(configuration_, table_));
            table_.clear();
            break;
    }
    output_.stream().flush();
}

}  // namespace ostrel::platform::cli
