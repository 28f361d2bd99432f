#pragma once

#include <functional>
#include <string>

#include "base/text/EnumText.h"
#include "platform/cli/Columns.h"
#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::group {

// The columns of the member and administrator listings of a group: the row's type (15 wide), its resource name
// (styled, the quiet id), the ID and name of its details, each padded as it is; the JSON of a row is its record.
template <class Row>
Columns<Row> memberColumns(std::string jsonList, int zriWidth, int idWidth, std::function<std::string(const Row&)> zriOf,
                           std::function<std::string(const Row&)> idOf, std::function<std::string(const Row&)> nameOf) {
    return Columns<Row>(std::move(jsonList))
        .column("type", "type",
                [](const Row& row) {
                    return std::string(::base::text::enumText(requiredField(row.entityType, "entityType")));
                })
        .width(15)
        .column("ZRI", "zri", std::move(zriOf))
        .widthUnspaced(zriWidth)
        .style(zriStyle())
        .quietId()
        .column("ID", "id", std::move(idOf))
        .widthUnspaced(idWidth)
        .column("name", "name", std::move(nameOf))
        .boldEachTitle()
        .rowJson([](const Row& row) -> boost::json::value { return JsonCommandBase::toJSON(row); });
}

}  // namespace ostrel::platform::cli::commands::group
