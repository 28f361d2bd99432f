#pragma once

#include <string>

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/mapmaking/model/CatalogRecords.h"

namespace ostrel::platform::cli::commands::map {

// "map list [filter]" (hidden): the first page of base maps of the given sources, as {"items": [...]}, kept when the
// filter is empty or part of a base map's resource name or name.
class List final : public HiddenList<mapmaking::model::Catalog> {
public:
    static constexpr const char* AVAILABLE_BASE_MAP_SOURCES = "ostrel,osm,japan,korea,private";
    static constexpr const char* ITEMS_KEY = "items";

    std::string getDescription() const override { return "Lists base maps"; }
    const Columns<mapmaking::model::Catalog>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<mapmaking::model::Catalog>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
    std::string baseMapSource_;
};

}  // namespace ostrel::platform::cli::commands::map
