#include "platform/cli/commands/catalog/Show.h"

#include "base/LineSeparator.h"
#include "base/console/Padding.h"
#include "base/json/DateTimeText.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/catalog/CatalogProperties.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/RegionProperties.h"
#include "platform/cli/config/CatalogSerializer.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/QueryApi.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog {

namespace model = data::client::model;

namespace {

constexpr int LABEL_WIDTH = 25;
constexpr int ROLE_WIDTH = 20;
constexpr int REGION_ID_WIDTH = 15;
constexpr int LAYER_COLUMN_MARGIN = 5;

std::string layerTypeText(const model::Layer& layer) {
    return config::CatalogSerializer::serializeLayerType(layer.layerType);
}

std::vector<std::string> texts(const std::set<std::string>& set) {
    return {set.begin(), set.end()};
}

std::optional<std::string> nonEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional(text);
}

std::string flagText(bool flag) {
    return flag ? "true" : "false";
}

// What `write` appends to an empty text.
template <class Write>
std::string appended(const Write& write) {
    std::string out;
    write(out);
    return out;
}

// What `write` appends for the value; none without one.
template <class T>
std::optional<std::string> written(const std::optional<T>& value, void (*write)(std::string&, const T&)) {
    if (!value) return std::nullopt;
    return appended([&](std::string& out) { write(out, *value); });
}

}  // namespace

void Show::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, catalogIds_, "catalog ZRI");
}

ClientConfigurationMode Show::getClientConfigurationMode() const {
    return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

base::runtime::Future<std::int64_t> Show::mapVersion(
    const base::runtime::Future<std::optional<std::int64_t>>& version) {
    return version.map([](const std::optional<std::int64_t>& v) { return v.value_or(-1); });
}

ShownCatalog Show::executeRecord(ExecutionContext& context) {
    const ConsoleFormatHelper format = context.console().format();
    const zri::ZRI catalog = zri::ZRI::fromString(catalogIds_.at(0));
    auto& client = DataClientSettingsHelper::getDataClient(context);
    const auto settings = DataClientSettingsHelper::getSettings(context, client);
    const auto adminApi = client.adminApi(settings);
    const std::string failureText = "Failed to get configuration for catalog " + catalog.toString();
    DataCommandUtil::checkIfCatalogExists(*adminApi, catalog, format);
    try {
        const auto queryApi = client.queryApi(catalog, settings);
        const auto configuration = adminApi->getConfiguration(catalog);
        const auto latest = mapVersion(queryApi->getLatestVersion(std::nullopt));
        const auto minimum = mapVersion(queryApi->getMinimumVersion());
        ShownCatalog shown{configuration.get()};
        shown.metadataVersion = latest.get();
        shown.metadataMinimumVersion = minimum.get();
        return shown;
    } catch (...) {
        DataCommandUtil::checkPermissions(failureText, std::current_exception(), catalog);
    }
}

boost::json::object Show::toJson(const ShownCatalog& shown) const {
    return config::CatalogSerializer::serializeCatalog(shown.catalog, shown.metadataVersion,
                                                       shown.metadataMinimumVersion);
}

std::string Show::formatRecord(const ShownCatalog& shown, const ConsoleFormatHelper& format) {
    std::string out =
        "Details of the " + format.formatZri(shown.catalog.zri.toString()) + " catalog:" + base::LINE_SEPARATOR;
    out += formatCatalog(shown, format);
    out += base::LINE_SEPARATOR;
    out += base::LINE_SEPARATOR;
    out += "Use " +
           format.bold(std::string(local_ ? "qev local" : "qev") + " catalog layer show " +
                       (catalogIds_.empty() ? std::string() : catalogIds_.front()) + " <layer ID>") +
           " to display more information about a layer";
    return out;
}

std::string Show::formatRecordAsQuiet(const ShownCatalog& shown) {
    std::string out;
    for (const auto& layer : shown.catalog.layers) {
        out += layerTypeText(layer) + " " + layer.id + base::LINE_SEPARATOR;
    }
    return out;
}

std::string Show::formatCatalog(const ShownCatalog& shown, const ConsoleFormatHelper& format) {
    const model::CatalogConfiguration& catalog = shown.catalog;
    using P = CatalogProperties;
    // The value of each property, in the order of CatalogProperties; none for a property the catalog lacks.
    const std::pair<P, std::optional<std::string>> values[] = {
        {P::ID, nonEmpty(catalog.id)},
        {P::NAME, nonEmpty(catalog.name)},
        {P::CATALOG_ZRI, format.formatZri(catalog.zri.toString())},
        {P::SUMMARY, nonEmpty(catalog.summary)},
        {P::DESCRIPTION, nonEmpty(catalog.description)},
        {P::NOTIFICATIONS, flagText(catalog.notificationsEnabled)},
        {P::TAGS, ConsoleFormatHelper::formatStringArray(texts(catalog.tags))},
        {P::BILLING_TAGS, ConsoleFormatHelper::formatStringArray(texts(catalog.billingTags))},
        {P::CREATED, catalog.created == model::ZonedDateTime{}
                         ? std::nullopt
                         : std::optional(base::json::formatZonedDateTime(catalog.created))},
        {P::OWNER, written(catalog.owner, formatOwner)},
        {P::VERSION, std::to_string(catalog.version)},
        {P::METADATA_VERSION, std::to_string(shown.metadataVersion)},
        {P::METADATA_MINIMUM_VERSION, std::to_string(shown.metadataMinimumVersion)},
        {P::MARKETPLACE_READY,
         catalog.marketplaceReady ? std::optional(flagText(*catalog.marketplaceReady)) : std::nullopt},
        {P::LAYERS, appended([&](std::string& out) { formatLayers(out, catalog.layers, format); })},
        {P::REPLICATION, appended([&](std::string& out) { formatReplication(out, catalog.replication, format); })},
        {P::AUTOMATIC_VERSION_DELETION, written(catalog.automaticVersionDeletion, formatAutomaticVersionDeletion)},
    };
    std::string out;
    for (const auto& [property, value] : values) {
        if (!value) continue;
        out += base::LINE_SEPARATOR;
        out += format.bold(ConsoleFormatHelper::padRight(formatKey(toString(property)), LABEL_WIDTH));
        out += *value;
    }
    return out;
}

std::string Show::formatKey(std::string_view key) {
    if (key == "version") return "config version";
    if (key == "metadataVersion") return "metadata version";
    if (key == "notifications") return "notifications enabled?";
    if (key == "marketplaceReady") return "marketplace ready";
    if (key == "metadataMinimumVersion") return "metadata minimum version";
    if (key == "billingTags") return "billing tags";
    if (key == "zri") return "ZRI";
    if (key == "id") return "ID";
    return std::string(key);
}

void Show::formatLayers(std::string& out, const std::vector<model::Layer>& layers, const ConsoleFormatHelper& format) {
    const int typeWidth = ConsoleFormatHelper::getFieldLength(
        layers, [](const model::Layer& layer) { return base::console::displayLength(layerTypeText(layer)); },
        LAYER_COLUMN_MARGIN);
    const int idWidth = ConsoleFormatHelper::getFieldLength(
        layers, [](const model::Layer& layer) { return base::console::displayLength(layer.id); }, LAYER_COLUMN_MARGIN);
    out += base::LINE_SEPARATOR;
    out += format.bold(ConsoleFormatHelper::padRight("type", typeWidth));
    out += format.bold(ConsoleFormatHelper::padRight("ID", idWidth));
    out += format.bold("name");
    for (const auto& layer : layers) {
        out += base::LINE_SEPARATOR;
        out += format.gray(ConsoleFormatHelper::padRight(layerTypeText(layer), typeWidth));
        out += ConsoleFormatHelper::padRight(layer.id, idWidth);
        out += layer.name;
    }
}

void Show::formatOwner(std::string& out, const model::Owner& owner) {
    out += owner.creator.id + ", " + owner.organisation.id;
}

void Show::formatReplication(std::string& out, const model::Replication& replication,
                             const ConsoleFormatHelper& format) {
    out += base::LINE_SEPARATOR;
    out += format.bold(ConsoleFormatHelper::padRight(toString(RegionProperties::ROLE), ROLE_WIDTH));
    out += format.bold(ConsoleFormatHelper::padRight(base::text::toUpper(std::string(toString(RegionProperties::ID))),
                                                     REGION_ID_WIDTH));
    for (const auto& region : replication.regions) {
        out += base::LINE_SEPARATOR;
        out += ConsoleFormatHelper::padRight(region.role.value_or("none"), ROLE_WIDTH);
        out += ConsoleFormatHelper::padRight(region.id, REGION_ID_WIDTH);
    }
}

void Show::formatAutomaticVersionDeletion(std::string& out, const model::AutomaticVersionDeletion& deletion) {
    if (deletion.numberOfVersionsToKeep) {
        out += base::LINE_SEPARATOR;
        out += "numberOfVersionsToKeep: " + std::to_string(*deletion.numberOfVersionsToKeep);
    } else if (deletion.ttlDays) {
        out += base::LINE_SEPARATOR;
        out += "ttlDays: " + std::to_string(*deletion.ttlDays);
    }
}

}  // namespace ostrel::platform::cli::commands::catalog
