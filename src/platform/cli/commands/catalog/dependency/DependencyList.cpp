#include "platform/cli/commands/catalog/dependency/DependencyList.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/util/SafeMath.h"
#include "platform/data/client/facade/QueryApi.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::dependency {

namespace {

constexpr int MIN_WIDTH = 20;
constexpr int MARGIN = 5;
constexpr int VERSION_WIDTH = 10;

std::string text(const boost::json::object& object, std::string_view key) {
    return ConsoleFormatHelper::valueText(object.if_contains(key));
}

const boost::json::array* dependenciesOf(const boost::json::object& result) {
    const auto* value = result.if_contains("dependencies");
    return value && value->is_array() ? &value->as_array() : nullptr;
}

}  // namespace

void DependencyList::declareOptions(CommandOptions& options) {
    options.mainParameter(params_).arity(1).required().placeholder("catalog ZRI");
    options.option("--version", version_).description("The version of the catalog (latest by default)");
    options.flag("--direct-only", directOnly_)
        .description("Boolean flag to display only direct dependencies (displays all by default)");
}

boost::json::object DependencyList::executeJson(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(params_.at(0));
    auto& client = DataClientSettingsHelper::getDataClient(context);
    auto query = client.queryApi(catalog, DataClientSettingsHelper::getSettings(context, client));
    if (!version_) {
        std::optional<std::int64_t> latest;
        try {
            latest = query->getLatestVersion(std::nullopt).get();
        } catch (const std::exception&) {
            std::throw_with_nested(std::runtime_error("Failed to get dependencies"));
        }
        if (!latest) throw std::runtime_error("Catalog " + catalog.toString() + " has no versions");
        version_ = *latest;
    }
    data::client::model::VersionInfo info;
    try {
        info = query->getVersion(*version_).get();
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Failed to get dependencies"));
    }
    boost::json::array dependencies;
    for (const auto& dependency : info.dependencies) {
        if (directOnly_ && !dependency.direct) continue;
        dependencies.push_back(boost::json::object{
            {"zri", dependency.zri.toString()}, {"version", dependency.version}, {"direct", dependency.direct}});
    }
    return boost::json::object{
        {"zri", catalog.toString()}, {"version", *version_}, {"dependencies", std::move(dependencies)}};
}

std::string DependencyList::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto* dependencies = dependenciesOf(result);
    const bool none = !dependencies || dependencies->empty();
    int width = MIN_WIDTH;
    if (!none) {
        for (const auto& entry : *dependencies) {
            const int length = entry.is_object() ? static_cast<int>(text(entry.as_object(), "zri").size()) : 0;
            width = std::max(width, SafeMath::addExact(length, MARGIN));
        }
    }
    const std::string nl = base::LINE_SEPARATOR;
    std::string out = format.bold(ConsoleFormatHelper::padRight("ZRI", width)) + format.formatZri(text(result, "zri")) +
                      nl + format.bold(ConsoleFormatHelper::padRight("version", width)) + text(result, "version") + nl;
    if (none) {
        out += "Catalog has no dependencies";
    } else {
        out += nl + format.bold("List of dependencies ") + nl +
               format.bold(ConsoleFormatHelper::padRight("ZRI", width)) +
               format.bold(ConsoleFormatHelper::padRight("version", VERSION_WIDTH)) + format.bold("direct");
        for (const auto& entry : *dependencies) {
            const boost::json::object empty;
            const auto& dependency = entry.is_object() ? entry.as_object() : empty;
            out += nl + format.formatZri(ConsoleFormatHelper::padRight(text(dependency, "zri"), width)) +
                   ConsoleFormatHelper::padRight(text(dependency, "version"), VERSION_WIDTH) +
                   text(dependency, "direct");
        }
    }
    const std::string prefix = local_ ? "qev local" : "qev";
    out += nl + nl + "Use " + format.bold(prefix + " catalog show <catalog ZRI>") +
           " to display more information about a catalog";
    return out;
}

std::string DependencyList::formatJsonAsQuiet(const boost::json::object& result) {
    std::string out;
    if (const auto* dependencies = dependenciesOf(result)) {
        for (const auto& entry : *dependencies) {
            if (!out.empty()) out += base::LINE_SEPARATOR;
            if (entry.is_object()) out += text(entry.as_object(), "zri");
        }
    }
    return out;
}

}  // namespace ostrel::platform::cli::commands::catalog::dependency
