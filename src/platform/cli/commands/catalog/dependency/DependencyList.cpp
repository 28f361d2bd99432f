/*
 * Lists what one catalog version depends on, as a table or as JSON. The constructor describes the
 * columns and the text around them, while listRows finds the version, fetches its details and adds
 * the rows. The two sides share catalog_ and version_: listRows fills them, and the heading and
 * JSON members read them when they are called. Those callbacks must therefore run after listRows
 * has set both, or they would show an empty catalog and version 0.
 */
#include "platform/cli/commands/catalog/dependency/DependencyList.h"

#include <exception>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/data/client/facade/QueryApi.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog::dependency {

using data::client::model::VersionDependency;

namespace {

constexpr int MIN_WIDTH = 20;
constexpr int MARGIN = 5;
constexpr int VERSION_WIDTH = 10;

}  // namespace

// Several callbacks capture this, so columns_ is tied to this very object; in a copied or moved
// command they would still point at the old one.
DependencyList::DependencyList(bool local)
    : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}),
      local_(local),
      columns_(
          Columns<VersionDependency>("dependencies")
              .column(
                  "ZRI", "zri", [](const VersionDependency& dependency) { return dependency.zri.toString(); })
              .fit(MARGIN, MIN_WIDTH)
              .style(zriStyle())
              .column(
                  "version", "version",
                  [](const VersionDependency& dependency) { return std::to_string(dependency.version); },
                  [](const VersionDependency& dependency) -> std::optional<boost::json::value> {
                      // The second function of a column supplies the JSON value, so a version
                      // appears there as the number 12 and not as the text "12".
                      return boost::json::value(dependency.version);
                  })
              .width(VERSION_WIDTH)
              .column(
                  "direct", "direct",
                  [](const VersionDependency& dependency) { return std::string(dependency.direct ? "true" : "false"); },
                  [](const VersionDependency& dependency) -> std::optional<boost::json::value> {
                      return boost::json::value(dependency.direct);
                  })
              .boldEachTitle()
              .heading([this](const ListingFrame& frame) -> std::vector<std::string> {
                  const auto& format = frame.format;
                  // Both labels are padded to this same width, which makes the two values start at
                  // the same position.
                  const int width = frame.widths.at(0);
                  return {format.bold(ConsoleFormatHelper::padRight("ZRI", width)) + format.formatZri(catalog_),
                          format.bold(ConsoleFormatHelper::padRight("version", width)) +
                              std::to_string(version_.value_or(0))};
              })
              .title([](const ListingFrame& frame) -> std::vector<std::string> {
                  return {"", frame.format.bold("List of dependencies ")};
              })
              .whenEmpty([this](const ListingFrame& frame) -> std::vector<std::string> {
                  return {"Catalog has no dependencies", "", hint(frame.format)};
              })
              .footer([this](const ListingFrame& frame) -> std::vector<std::string> {
                  return {"", hint(frame.format)};
              })
              .jsonMembers([this] {
                  return boost::json::object{{"zri", catalog_}, {"version", version_.value_or(0)}};
              })) {}

void DependencyList::declareOptions(CommandOptions& options) {
    options.mainParameter(params_).arity(1).required().placeholder("catalog ZRI");
    options.option("--version", version_).description("The version of the catalog (latest by default)");
    options.flag("--direct-only", directOnly_)
        .description("Boolean flag to display only direct dependencies (displays all by default)");
}

std::string DependencyList::hint(const ConsoleFormatHelper& format) const {
    // The suggested command follows the mode, so a local listing points to "qev local catalog
    // show".
    return hintLine(format, std::string(local_ ? "qev local" : "qev") + " catalog show <catalog ZRI>",
                    "to display more information about a catalog");
}

void DependencyList::listRows(ExecutionContext& context, RowWriter<VersionDependency>& rows) {
    const zri::ZRI catalog = zri::ZRI::fromString(params_.at(0));
    catalog_ = catalog.toString();
    auto& client = DataClientSettingsHelper::getDataClient(context);
    auto query = client.queryApi(catalog, DataClientSettingsHelper::getSettings(context, client));
    // The number found is stored in version_ itself, so the heading and JSON show the version
    // really listed. If none is given and the latest is 7, version 7 is fetched and shown.
    if (!version_) {
        std::optional<std::int64_t> latest;
        try {
            latest = query->getLatestVersion(std::nullopt).get();
        } catch (const std::exception&) {
            std::throw_with_nested(std::runtime_error("Failed to get dependencies"));
        }
        // Stands outside the try block so that a catalog without versions gets this message and
        // not the general one.
        if (!latest) throw std::runtime_error("Catalog " + catalog.toString() + " has no versions");
        version_ = *latest;
    }
    data::client::model::VersionInfo info;
    try {
        info = query->getVersion(*version_).get();
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Failed to get dependencies"));
    }
    for (const auto& dependency : info.dependencies) {
        // The filter works on the full list already fetched: of three dependencies with one
        // direct, --direct-only leaves one row.
        if (directOnly_ && !dependency.direct) continue;
        rows.add(dependency);
    }
}

}  // namespace ostrel::platform::cli::commands::catalog::dependency
