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
    std::string out;
    // The label of a property the catalog has; the value follows.
    auto line = [&out, &format](CatalogProperties property) {
        out += base::LINE_SEPARATOR;
        out += format.bold(ConsoleFormatHelper::padRight(formatKey(toString(property)), LABEL_WIDTH));
    };
    auto text = [&line, &out](CatalogProperties property, const std::string& value) {
        if (value.empty()) return;
        line(property);
        out += value;
    };
    for (const CatalogProperties property : ALL_CATALOG_PROPERTIES) {
        switch (property) {
            case CatalogProperties::ID:
                text(property, catalog.id);
                break;
            case CatalogProperties::NAME:
                text(property, catalog.name);
                break;
            case CatalogProperties::CATALOG_ZRI:
                line(property);
                out += format.formatZri(catalog.zri.toString());
                break;
            case CatalogProperties::SUMMARY:
                text(property, catalog.summary);
                break;
            case CatalogProperties::DESCRIPTION:
                text(property, catalog.description);
                break;
            case CatalogProperties::NOTIFICATIONS:
                line(property);
                out += catalog.notificationsEnabled ? "true" : "false";
                break;
            case CatalogProperties::TAGS:
                line(property);
                out += ConsoleFormatHelper::formatStringArray(texts(catalog.tags));
                break;
            case CatalogProperties::BILLING_TAGS:
                line(property);
                out += ConsoleFormatHelper::formatStringArray(texts(catalog.billingTags));
                break;
            case CatalogProperties::CREATED:
                if (catalog.created != model::ZonedDateTime{}) {
                    line(property);
                    out += base::json::formatZonedDateTime(catalog.created);
                }
                break;
            case CatalogProperties::OWNER:
                if (catalog.owner) {
                    line(property);
                    formatOwner(out, *catalog.owner);
                }
                break;
            case CatalogProperties::VERSION:
                line(property);
                out += std::to_string(catalog.version);
                break;
            case CatalogProperties::METADATA_VERSION:
                line(property);
                out += std::to_string(shown.metadataVersion);
                break;
            case CatalogProperties::METADATA_MINIMUM_VERSION:
                line(property);
                out += std::to_string(shown.metadataMinimumVersion);
                break;
            case CatalogProperties::MARKETPLACE_READY:
                if (catalog.marketplaceReady) {
                    line(property);
                    out += *catalog.marketplaceReady ? "true" : "false";
                }
                break;
            case CatalogProperties::LAYERS:
                line(property);
                formatLayers(out, catalog.layers, format);
                break;
            case CatalogProperties::REPLICATION:
                line(property);
                formatReplication(out, catalog.replication, format);
                break;
            case CatalogProperties::AUTOMATIC_VERSION_DELETION:
                if (catalog.automaticVersionDeletion) {
                    line(property);
                    formatAutomaticVersionDeletion(out, *catalog.automaticVersionDeletion);
                }
                break;
            default:  // parts of other properties, or no property of a catalog
                break;
        }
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
