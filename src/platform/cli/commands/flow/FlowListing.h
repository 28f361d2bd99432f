#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/cli/commands/flow/FlowCommands.h"

// The tables of the flow listings: columns padded to their widest cell plus a margin, then one last column as it
// is, under a header of bold titles; a hint naming the show command after the rows; the first column's text as the
// quiet line; each row as the flow client writes its record in the JSON list "items".
namespace ostrel::platform::cli::commands::flow {

template <class Row>
struct ListedColumn {
    std::string title;
    std::string key;
    typename Columns<Row>::TextOf text;
    bool zri = false;  // shown as a resource name
};

// A field's text (a date-time as the record's JSON writes it).
template <class Row>
ListedColumn<Row> listed(std::string title, std::string key, bool zri = false) {
    return {std::move(title), key, jsonText<Row>(key), zri};
}

template <class Row>
Columns<Row> flowColumns(const std::vector<ListedColumn<Row>>& padded, const ListedColumn<Row>& last, int margin,
                         std::string hintCommand, std::string hintPurpose, bool blankLineAfterQuiet = false) {
    Columns<Row> columns;
    for (const auto& column : padded) {
        columns.column(column.title, column.key, column.text).fit(margin);
        if (column.zri) columns.style(zriStyle());
    }
    columns.column(last.title, last.key, last.text)
        .boldEachTitle()
        .footer(hintFooter(std::move(hintCommand), std::move(hintPurpose)))
        .rowJson([](const Row& row) -> boost::json::value { return recordJson(row); });
    if (blankLineAfterQuiet) columns.blankLineAfterQuiet();
    return columns;
}

// ZRI, name and created of flows and patterns.
template <class Row>
Columns<Row> summaryColumns(int margin, std::string hintCommand, std::string hintPurpose,
                            bool blankLineAfterQuiet = false) {
    return flowColumns<Row>({listed<Row>("ZRI", "zri", true), listed<Row>("name", "name")},
                            listed<Row>("created", "created"), margin, std::move(hintCommand), std::move(hintPurpose),
                            blankLineAfterQuiet);
}

// versionId, created and comments of flow and pattern versions.
template <class Row>
Columns<Row> versionColumns(std::string hintCommand, std::string hintPurpose) {
    return flowColumns<Row>({listed<Row>("versionId", "versionId"), listed<Row>("created", "created")},
                            listed<Row>("comments", "comments"), 10, std::move(hintCommand), std::move(hintPurpose));
}

}  // namespace ostrel::platform::cli::commands::flow
