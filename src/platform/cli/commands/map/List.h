#pragma once

#include <string>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::map {

// "map list [filter]" (hidden): the first page of base maps of the given sources, as {"items": [...]}, kept when the
// filter is empty or part of a base map's resource name or name.
class List final : public JsonCommand {
public:
    static constexpr const char* AVAILABLE_BASE_MAP_SOURCES = "ostrel,osm,japan,korea,private";
    static constexpr const char* ITEMS_KEY = "items";

    List() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Lists base maps"; }
    bool hidden() const override { return true; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // The bold titles ZRI and name, then one line per base map.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The resource names, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
    std::string baseMapSource_;
};

}  // namespace ostrel::platform::cli::commands::map
