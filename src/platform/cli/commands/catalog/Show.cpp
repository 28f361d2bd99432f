#include "platform/cli/commands/catalog/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/CatalogProperties.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/RegionProperties.h"
#include "platform/cli/config/CatalogSerializer.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/QueryApi.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::catalog {

namespace {

constexpr int LABEL_WIDTH = 25;
constexpr int ROLE_WIDTH = 20;
constexpr int REGION_ID_WIDTH = 15;

std::string upper(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

void Show::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(catalogIds_).arity(1).required().placeholder("catalog ZRI").description("<catalog ZRI>");
}

ClientConfigurationMode Show::getClientConfigurationMode() const {
    return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

base::runtime::Future<std::int64_t> Show::mapVersion(
    const base::runtime::Future<std::optional<std::int64_t>>& version) {
    return version.map([](const std::optional<std::int64_t>& v) { return v.value_or(-1); });
}

boost::json::object Show::executeJson(ExecutionContext& context) {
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
        const auto& read = configuration.get();
        const std::int64_t latestVersion = latest.get();
        const std::int64_t minimumVersion = minimum.get();
        return config::CatalogSerializer::serializeCatalog(read, latestVersion, minimumVersion);
    } catch (...) {
        DataCommandUtil::checkPermissions(failureText, std::current_exception(), catalog);
    }
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    std::string out = "Details of the " + format.formatZri(ConsoleFormatHelper::optString(result, "zri")) +
                      " catalog:" + base::LINE_SEPARATOR;
    out += formatCatalog(result, format);
    out += base::LINE_SEPARATOR;
    out += base::LINE_SEPARATOR;
    out += "Use " +
           format.bold(std::string(local_ ? "qev local" : "qev") + " catalog layer show " +
                       (catalogIds_.empty() ? std::string() : catalogIds_.front()) + " <layer ID>") +
           " to display more information about a layer";
    return out;
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    std::string out;
    const auto* layers = result.if_contains("layers");
    if (!layers || !layers->is_array()) return out;
    for (const auto& layer : layers->as_array()) {
        if (!layer.is_object()) continue;
        out += ConsoleFormatHelper::optString(layer.as_object(), "layerType") + " " +
               ConsoleFormatHelper::optString(layer.as_object(), "id") + base::LINE_SEPARATOR;
    }
    return out;
}

std::string Show::formatCatalog(const boost::json::object& catalog, const ConsoleFormatHelper& format) {
    std::string out;
    for (const CatalogProperties property : ALL_CATALOG_PROPERTIES) {
        const std::string_view key = toString(property);
        const auto* value = catalog.if_contains(key);
        if (!value) continue;
        out += base::LINE_SEPARATOR;
        out += format.bold(ConsoleFormatHelper::padRight(formatKey(key), LABEL_WIDTH));
        switch (property) {
            case CatalogProperties::CATALOG_ZRI:
                out += format.formatZri(ConsoleFormatHelper::valueText(value));
                break;
            case CatalogProperties::LAYERS:
                formatLayers(out, value->is_array() ? value->as_array() : boost::json::array(), format);
                break;
            case CatalogProperties::OWNER:
                formatOwner(out, value->is_object() ? value->as_object() : boost::json::object());
                break;
            case CatalogProperties::TAGS:
            case CatalogProperties::BILLING_TAGS:
                out += ConsoleFormatHelper::formatStringArray(value->is_array() ? value->as_array()
                                                                                : boost::json::array());
                break;
            case CatalogProperties::REPLICATION:
                formatReplication(out, value->is_object() ? value->as_object() : boost::json::object(), format);
                break;
            case CatalogProperties::AUTOMATIC_VERSION_DELETION:
                formatAutomaticVersionDeletion(out, value->is_object() ? value->as_object() : boost::json::object());
                break;
            case CatalogProperties::NOTIFICATIONS: {
                bool enabled = false;
                if (value->is_object()) {
                    const auto* flag =
                        value->as_object().if_contains(toString(CatalogProperties::NOTIFICATIONS_ENABLED));
                    enabled = flag && flag->is_bool() && flag->as_bool();
                }
                out += enabled ? "true" : "false";
                break;
            }
            default:
                out += ConsoleFormatHelper::valueText(value);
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

void Show::formatLayers(std::string& out, const boost::json::array& layers, const ConsoleFormatHelper& format) {
    const int typeWidth = ConsoleFormatHelper::getFieldLength(layers, "layerType", 5);
    const int idWidth = ConsoleFormatHelper::getFieldLength(layers, "id", 5);
    out += base::LINE_SEPARATOR;
    out += format.bold(ConsoleFormatHelper::padRight("type", typeWidth));
    out += format.bold(ConsoleFormatHelper::padRight("ID", idWidth));
    out += format.bold("name");
    for (const auto& entry : layers) {
        const boost::json::object layer = entry.is_object() ? entry.as_object() : boost::json::object();
        out += base::LINE_SEPARATOR;
        out +=
            format.gray(ConsoleFormatHelper::padRight(ConsoleFormatHelper::optString(layer, "layerType"), typeWidth));
        out += ConsoleFormatHelper::padRight(ConsoleFormatHelper::optString(layer, "id"), idWidth);
        out += ConsoleFormatHelper::optString(layer, "name");
    }
}

void Show::formatOwner(std::string& out, const boost::json::object& owner) {
    auto idOf = [&owner](std::string_view key) {
        const auto* nested = owner.if_contains(key);
        return nested && nested->is_object() ? ConsoleFormatHelper::optString(nested->as_object(), "id")
                                             : std::string();
    };
    out += idOf("creator") + ", " + idOf("organisation");
}

void Show::formatReplication(std::string& out, const boost::json::object& replication,
                             const ConsoleFormatHelper& format) {
    const auto* regions = replication.if_contains(toString(CatalogProperties::REGIONS));
    if (!regions || !regions->is_array()) return;
    const std::string_view idKey = toString(RegionProperties::ID);
    const std::string_view roleKey = toString(RegionProperties::ROLE);
    out += base::LINE_SEPARATOR;
    out += format.bold(ConsoleFormatHelper::padRight(roleKey, ROLE_WIDTH));
    out += format.bold(ConsoleFormatHelper::padRight(upper(idKey), REGION_ID_WIDTH));
    for (const auto& entry : regions->as_array()) {
        const boost::json::object region = entry.is_object() ? entry.as_object() : boost::json::object();
        out += base::LINE_SEPARATOR;
        out += ConsoleFormatHelper::padRight(ConsoleFormatHelper::optString(region, roleKey), ROLE_WIDTH);
        out += ConsoleFormatHelper::padRight(ConsoleFormatHelper::optString(region, idKey), REGION_ID_WIDTH);
    }
}

void Show::formatAutomaticVersionDeletion(std::string& out, const boost::json::object& deletion) {
    auto number = [](const boost::json::value& v) -> std::int64_t {
        if (v.is_int64()) return v.as_int64();
        if (v.is_uint64()) return static_cast<std::int64_t>(v.as_uint64());
        return 0;
    };
    if (const auto* keep = deletion.if_contains("numberOfVersionsToKeep")) {
        out += base::LINE_SEPARATOR;
        out += "numberOfVersionsToKeep: " + std::to_string(number(*keep));
    } else if (const auto* ttl = deletion.if_contains("ttlDays")) {
        out += base::LINE_SEPARATOR;
        out += "ttlDays: " + std::to_string(number(*ttl));
    }
}

}  // namespace ostrel::platform::cli::commands::catalog
