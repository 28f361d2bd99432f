#include "platform/cli/commands/catalog/version/Delete.h"

#include <charconv>
#include <exception>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/data/client/facade/stddsl/PublishApi.h"

namespace ostrel::platform::cli::commands::catalog::version {

void Delete::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(catalogZriAndVersion_).arity(2).required().placeholder("catalog ZRI> <version");
}

std::string Delete::getExtendedHelp() const {
    const std::string nl = base::LINE_SEPARATOR;
    return "Deletes catalog versions that are less than the new minimum version" + nl +
           ConsoleFormatHelper(true).formatNoteMessage(
               "Sets a new minimum version to the catalog" + nl +
               "This will permanently and irrevocably delete both the data and the metadata associated with the "
               "earlier versions");
}

zri::ZRI Delete::parseZri() const {
    return zri::ZRI::fromString(catalogZriAndVersion_.at(0));
}

std::int64_t Delete::parseVersion() const {
    const std::string& text = catalogZriAndVersion_.at(1);
    std::string_view digits(text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t version = 0;
    const bool signOnly = digits.empty() || digits.front() == '+' || (digits.front() == '-' && digits.size() == 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), version);
    if (signOnly || (!text.empty() && text.front() == '+' && digits.front() == '-') || error != std::errc() ||
        end != digits.data() + digits.size()) {
        throw std::runtime_error("The provided version value [" + text + "] cannot be parsed to Long");
    }
    return version;
}

void Delete::checkCatalogExists(ExecutionContext& context, data::client::facade::DataClientExt& client,
                                const data::client::Settings& settings, const zri::ZRI& catalog) const {
    DataCommandUtil::checkIfCatalogExists(*client.adminApi(settings), catalog, context.console().format());
}

void Delete::setMinimumVersion(data::client::facade::DataClientExt& client, const data::client::Settings& settings,
                               const zri::ZRI& catalog, std::int64_t version) const {
    const std::string failure =
        "Failed to set the minimum version [" + std::to_string(version) + "] to catalog [" + catalog.toString() + "]";
    data::client::facade::stddsl::PublishApi publish(client.publishApi(catalog, settings));
    try {
        publish.setMinimumVersion(version);
    } catch (const std::invalid_argument&) {
        throw;  // the interface's refusal of the value (a negative version), before any request
    } catch (const std::exception&) {
        DataCommandUtil::checkPermissions(failure, std::current_exception(), catalog);
    }
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = parseZri();
    const std::int64_t version = parseVersion();
    auto& client = DataClientSettingsHelper::getDataClient(context);
    const auto settings = DataClientSettingsHelper::getSettings(context, client);
    checkCatalogExists(context, client, settings, catalog);
    setMinimumVersion(client, settings, catalog, version);
    return "Successfully deleted catalog versions less than " + std::to_string(version);
}

}  // namespace ostrel::platform::cli::commands::catalog::version
