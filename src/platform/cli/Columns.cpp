#include "platform/cli/Columns.h"

#include <algorithm>
#include <climits>

#include "base/LineSeparator.h"
#include "base/console/Padding.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/CommandOutput.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/util/SafeMath.h"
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
        .separator(layout.tableSeparator)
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

CellStyle zriStyle() {
    return [](const ConsoleFormatHelper& format, std::string_view text) { return format.formatZri(text); };
}

FrameLines hintFooter(std::string command, std::string purpose) {
    return [command = std::move(command), purpose = std::move(purpose)](const ListingFrame& frame) {
        return std::vector<std::string>{"", hintLine(frame.format, command, purpose)};
    };
}

std::string hintLine(const ConsoleFormatHelper& format, std::string_view command, std::string_view purpose) {
    return "Use " + format.bold(command) + " " + std::string(purpose);
}

RowRenderer::RowRenderer(CommandOutput& output, OutputFormat format, ColumnLayout layout,
                         std::optional<ConsoleFormatHelper> style)
    : output_(output),
      format_(format),
      layout_(std::move(layout)),
      style_(style.value_or(ConsoleFormatHelper(output.stdoutStyled()))),
      configuration_(configurationFor(layout_, format)) {
    if (layout_.keys.empty()) throw std::invalid_argument("A listing needs at least one column");
    widths_.assign(layout_.keys.size(), 0);
    for (std::size_t i = 0; i < layout_.keys.size(); ++i) {
        const auto width = layout_.widths.find(layout_.keys[i]);
        if (width != layout_.widths.end()) widths_[i] = width->second;
    }
}

void RowRenderer::startCsv() {
    if (started_) return;
    started_ = true;
    output_.line(util::writer::CsvWriter::joinLine(configuration_, configuration_.headers()));
}

void RowRenderer::writeFrame(const FrameLines& lines) {
    if (lines) output_.lines(lines(ListingFrame{style_, widths_, count_}));
}

// The heading, then with rows the title and the header of a padded table.
void RowRenderer::startVerbose() {
    if (started_) return;
    started_ = true;
    writeFrame(layout_.heading);
    if (count_ == 0) return;
    writeFrame(layout_.title);
    if (padded()) writeTableHeader();
}

void RowRenderer::writeTableHeader() {
    std::string header;
    for (std::size_t i = 0; i < layout_.keys.size(); ++i) {
        const auto titleWidth = layout_.titleWidths.find(layout_.keys[i]);
        const int width = widths_[i] > 0                            ? widths_[i]
                          : titleWidth != layout_.titleWidths.end() ? titleWidth->second
                                                                    : 0;
        const std::string title =
            width > 0 ? ConsoleFormatHelper::padRight(layout_.headers[i], width) : layout_.headers[i];
        header += layout_.boldEachTitle ? style_.bold(title) : title;
    }
    output_.line(layout_.boldEachTitle ? header : style_.bold(header));
}

void RowRenderer::writePaddedRow(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string spaced = layout_.unspaced.contains(layout_.keys[i]) ? cells[i] : cells[i] + " ";
        std::string cell = widths_[i] > 0 ? ConsoleFormatHelper::padRight(spaced, widths_[i]) : cells[i];
        const auto style = layout_.styles.find(layout_.keys[i]);
        line += style == layout_.styles.end() ? cell : style->second(style_, cell);
    }
    output_.line(line);
}

void RowRenderer::fitWidths() {
    for (std::size_t i = 0; i < layout_.keys.size(); ++i) {
        const auto fit = layout_.fits.find(layout_.keys[i]);
        if (fit == layout_.fits.end()) continue;
        std::size_t widest = 0;
        for (const auto& row : table_) widest = std::max(widest, base::console::displayLength(row[i]));
        widths_[i] =
            std::max(fit->second.minimum,
                     SafeMath::addExact(static_cast<int>(std::min<std::size_t>(widest, INT_MAX)), fit->second.margin));
    }
}

void RowRenderer::addCells(std::vector<std::string> cells) {
    if (cells.size() != layout_.keys.size()) throw std::invalid_argument("A row needs one cell per column");
    ++count_;
    if (format_ == OutputFormat::CSV) {
        startCsv();
        output_.line(util::writer::CsvWriter::joinLine(configuration_, cells));
        return;
    }
    if (padded() && layout_.fits.empty()) {
        startVerbose();
        writePaddedRow(cells);
        return;
    }
    if (!padded()) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i] =
                util::writer::PrettyPrintWriter::formatValue(layout_.keys[i], cells[i], configuration_).value_or("");
        }
    }
    table_.push_back(std::move(cells));
}

void RowRenderer::addLine(const std::string& line) {
    ++count_;
    startVerbose();
    output_.line(line);
}

// Empty lines wait for a row that has its id: a listing whose rows all lack it prints nothing.
void RowRenderer::addQuiet(const std::string& id) {
    ++count_;
    std::string line = util::writer::CsvWriter::joinLine(configuration_, {id});
    if (!quietWritten_ && line.empty()) {
        ++heldQuietLines_;
        return;
    }
    if (!quietWritten_ && layout_.blankLineBeforeQuiet) output_.line("");
    quietWritten_ = true;
    for (; heldQuietLines_ > 0; --heldQuietLines_) output_.line("");
    output_.line(line);
}

// The JSON result is written as base::json::writeIndented writes it: one member inline, an array of one element
// inline, else one element per line indented by four blanks. The first row waits for the second, as only the second
// shows which of the two forms the array takes. A result with members beside its list waits for the end.
void RowRenderer::addJson(boost::json::value row) {
    ++count_;
    if (layout_.jsonMembers) {
        json_.push_back(std::move(row));
        return;
    }
    if (count_ == 1) {
        firstJson_ = std::move(row);
        return;
    }
    if (count_ == 2) {
        std::string head;
        for (const auto& key : layout_.jsonWithin) {
            head += "{";
            base::json::appendQuoted(head, key);
            head += ": ";
        }
        head += "{";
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

void RowRenderer::finishJson() {
    if (!layout_.jsonMembers && count_ >= 2) {
        output_.line("\n]" + std::string(layout_.jsonWithin.size() + 1, '}'));
        return;
    }
    boost::json::array list;
    if (layout_.jsonMembers) {
        for (auto& row : json_) list.push_back(std::move(row));
    } else if (count_ == 1) {
        list.push_back(*firstJson_);
    }
    boost::json::value result = boost::json::object{{layout_.jsonList, std::move(list)}};
    for (auto key = layout_.jsonWithin.rbegin(); key != layout_.jsonWithin.rend(); ++key) {
        result = boost::json::object{{*key, std::move(result)}};
    }
    if (layout_.jsonMembers) {
        boost::json::object members = layout_.jsonMembers();
        for (auto& member : result.as_object()) members[member.key()] = std::move(member.value());
        result = std::move(members);
    }
    output_.line(base::json::writeIndented(result));
}

void RowRenderer::finishVerbose() {
    if (count_ == 0) {
        fitWidths();
        startVerbose();
        if (layout_.whenEmpty) {
            writeFrame(layout_.whenEmpty);
        } else if (padded()) {
            writeTableHeader();
            writeFrame(layout_.belowEmptyHeader);
        } else if (!layout_.lines) {
            output_.lines(util::writer::PrettyPrintWriter::layout(configuration_, table_));
        }
        return;
    }
    if (!layout_.fits.empty()) {
        fitWidths();
        startVerbose();
        for (const auto& row : table_) writePaddedRow(row);
    } else if (!padded() && !layout_.lines) {
        startVerbose();
        output_.lines(util::writer::PrettyPrintWriter::layout(configuration_, table_));
    }
    table_.clear();
    writeFrame(layout_.footer);
}

void RowRenderer::finish() {
    if (finished_) return;
    finished_ = true;
    switch (format_) {
        case OutputFormat::QUIET:
            if (layout_.blankLineAfterQuiet && quietWritten_) output_.line("");
            break;
        case OutputFormat::CSV:
            startCsv();
            break;
        case OutputFormat::JSON:
            finishJson();
            break;
        default:
            finishVerbose();
            break;
    }
    output_.stream().flush();
}

}  // namespace ostrel::platform::cli
