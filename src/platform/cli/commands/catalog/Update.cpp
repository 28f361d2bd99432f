/*
 * Turns the command's options, an optional definition file and the catalog's current configuration
 * into one complete configuration and writes it back. executeVerbose packs the parsed options into
 * a catalog record, and update lays that record over the file's data and fills what is still unset
 * from the configuration it reads. The write runs through a retry helper that gets two callbacks,
 * one to read and one to build. Only after the write succeeds, and only outside local mode, come
 * two separate steps: removing automatic version deletion and changing the marketplace flag. Both
 * version options are kept as text because each may hold a number or the word "off".
 */
#include "platform/cli/commands/catalog/Update.h"

#include <regex>

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/catalog/CatalogOptions.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/marketplace/MarketplaceTasks.h"
#include "platform/cli/marketplace/api/DataCatalogApi.h"
#include "platform/cli/marketplace/api/MarketplacePollingTasksApi.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/data/client/facade/AdminApi.h"

namespace ostrel::platform::cli::commands::catalog {

namespace model = data::client::model;

namespace {

// The early return covers text that is empty or all blanks, so the second search below is sure to
// find a character. For " 5 " both searches give index 1, the length is 1 and the result is "5".
std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n\f\v");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(" \t\r\n\f\v") - begin + 1);
}

bool isBlank(const std::optional<std::string>& text) {
    return !text || trimmed(*text).empty();
}

// Matches the whole trimmed word without regard to case: " Off " counts, "offs" does not because
// of its length. The casts are needed since std::tolower is undefined for negative char values.
bool isOff(const std::string& text) {
    const std::string word = trimmed(text);
    return word.size() == 3 && std::tolower(static_cast<unsigned char>(word[0])) == 'o' &&
           std::tolower(static_cast<unsigned char>(word[1])) == 'f' &&
           std::tolower(static_cast<unsigned char>(word[2])) == 'f';
}

// "AutomaticVersionDeletion(Some(5),None)".
std::string deletionText(const model::AutomaticVersionDeletion& deletion) {
    // An unset limit prints as None, which keeps it apart from a limit of zero, printed as
    // Some(0).
    auto some = [](const std::optional<std::int64_t>& v) {
        return v ? "Some(" + std::to_string(*v) + ")" : std::string("None");
    };
    return "AutomaticVersionDeletion(" + some(deletion.numberOfVersionsToKeep) + "," + some(deletion.ttlDays) + ")";
}

}  // namespace

void Update::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, catalogIds_, "catalog ZRI").validateWith<RequiredFieldValidator>();
    declareConfigFile(options, configPath_);
    options.option("--name", name_)
        .description("Name of the catalog in human-readable form")
        .validateWith<RequiredFieldValidator>();
    options.option("--summary", summary_)
        .description("Summary of the catalog contents")
        .validateWith<RequiredFieldValidator>();
    options.option("--description", description_).description("Detailed description of the catalog");
    declareTagsAndNotifications(options, tags_, notificationsEnabled_);
    options.option("--marketplace-ready", marketplaceReady_)
        .description("Boolean option. If set to true - marks catalog as 'Ready for Marketplace'");
    declareVersionDeletion(options, autoVersionDeletion_, ttl_);
}

ClientConfigurationMode Update::getClientConfigurationMode() const {
    return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

// The result keeps "no tags given" apart from "no tags wanted": update replaces an absent set with
// the current tags, but takes a present empty set as it is. The pattern must match the whole
// element, so "[a]" stays an ordinary tag.
std::optional<std::set<std::string>> Update::processEmptyMarker(const std::optional<std::set<std::string>>& values) {
    if (!values || values->size() != 1) return values;
    static const std::regex marker(R"(\[\s*\])");
    if (std::regex_match(*values->begin(), marker)) return std::set<std::string>{};
    return values;
}

// One "off" in either option is enough. A version count that is a number does not settle the
// answer, so "5" together with a ttl of "off" still gives true.
bool Update::isAutoDeleteVersionsDisabled() const {
    if (!isBlank(autoVersionDeletion_) && isOff(*autoVersionDeletion_)) return true;
    if (!isBlank(ttl_)) return isOff(*ttl_);
    return false;
}

// Gives no rule both when deletion is switched off and when neither option was given; callers tell
// the two apart with isAutoDeleteVersionsDisabled. The count is looked at first, so a count of 5
// gives Some(5),None. The "off" test has to come before the conversions, because std::stoll throws
// on text that does not start with a number.
std::optional<model::AutomaticVersionDeletion> Update::getAutoVersionDeletion() const {
    if (isAutoDeleteVersionsDisabled()) return std::nullopt;
    model::AutomaticVersionDeletion deletion;
    if (autoVersionDeletion_) {
        deletion.numberOfVersionsToKeep = std::stoll(trimmed(*autoVersionDeletion_));
        return deletion;
    }
    if (ttl_) {
        deletion.ttlDays = std::stoll(trimmed(*ttl_));
        return deletion;
    }
    return std::nullopt;
}

std::string Update::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(catalogIds_.at(0));
    config::CatalogParser::Catalog options;
    options.name = name_;
    options.summary = summary_;
    options.description = description_;
    // An empty set here means the option was not used, so it becomes an absent value before the
    // marker is looked for.
    options.tags = processEmptyMarker(tags_.empty() ? std::nullopt : std::optional(tags_));
    options.notificationsEnabled = notificationsEnabled_;
    options.marketplaceReady = marketplaceReady_;
    options.automaticVersionDeletion = getAutoVersionDeletion();
    return update(catalog, context, options, configPath_);
}

std::string Update::update(const zri::ZRI& catalog, ExecutionContext& context,
                           const config::CatalogParser::Catalog& options,
                           const std::optional<std::string>& configPath) {
    const ConsoleFormatHelper format = context.console().format();
    auto& client = DataClientSettingsHelper::getDataClient(context);
    const auto adminApi = client.adminApi(DataClientSettingsHelper::getSettings(context, client));

    // The file's values are loaded first and the options applied over them. What neither sets
    // stays absent and is filled from the current configuration in build.
    config::CatalogParser::Catalog merged = config::CatalogParser::getCatalogDataFromConfig(configPath);
    config::CatalogParser::updateCatalogData(merged, options);
    const std::string readFailure = "Failed to get " + format.formatZri(catalog) + " configuration";

    DataCommandUtil::checkIfCatalogExists(*adminApi, catalog, format);

    std::optional<model::CatalogConfiguration> current;
    // True only from the moment a finished configuration is handed over for writing; the catch
    // block below uses it to tell a failed write from a failed read or build.
    bool writing = false;
    bool waitPrinted = false;
    // Resets the flag so that a failure while reading again is not reported as a failed write. The
    // result is also kept in current, outside the callback, because the marketplace step needs the
    // state from before the write.
    auto read = [&]() {
        writing = false;
        try {
            current = adminApi->getConfiguration(catalog).get();
        } catch (...) {
            DataCommandUtil::checkPermissions(readFailure, std::current_exception(), catalog);
        }
        return *current;
    };
    // Every field set here is sent, changed or not. Layers from the merged data replace the whole
    // current list; without them the current layers are converted and sent back.
    auto build = [&](const model::CatalogConfiguration& read) {
        model::WritableCatalogConfiguration::Builder builder;
        builder.withZri(catalog)
            .withId(catalog.resource())
            .withName(merged.name.value_or(read.name))
            .withSummary(merged.summary.value_or(read.summary))
            .withDescription(merged.description.value_or(read.description))
            .withTags(merged.tags.value_or(read.tags))
            .withNotificationsEnabled(merged.notificationsEnabled.value_or(read.notificationsEnabled))
            .withLayers(merged.layers ? *merged.layers : DataCommandUtil::convertLayersToWritableLayers(read.layers));
        if (merged.automaticVersionDeletion) {
            // With "off" among the options, getAutoVersionDeletion yields nothing, so a rule found
            // here comes from the definition file. A file that keeps 5 versions combined with
            // "off" ends in this error, which passes on unwrapped because writing is still false.
            if (isAutoDeleteVersionsDisabled()) {
                throw ParameterException(
                    "Conflict in configuration. Automatic version deletion is set to be disabled and updated to [" +
                    deletionText(*merged.automaticVersionDeletion) + "]");
            }
            builder.withAutomaticVersionDeletion(*merged.automaticVersionDeletion);
        }
        model::WritableCatalogConfiguration configuration = builder.build();
        // A retry can run build again, so the flag limits the notice to one print per command.
        if (!local_ && !waitPrinted) {
            context.console().printDefault("Please wait until the catalog is updated. This may take several minutes");
            waitPrinted = true;
        }
        // Set last, so that an exception thrown while building keeps its own type and message.
        writing = true;
        return configuration;
    };

    try {
        DataCommandUtil::updateConfigurationWithRetry(*adminApi, context.clock(), read, build);
    } catch (...) {
        // Errors from reading and building go through unchanged; those after build are wrapped,
        // with the original kept as the nested exception.
        if (!writing) throw;
        std::throw_with_nested(std::runtime_error("Catalog update failed"));
    }

    // Both steps work on the stored catalog and rely on the write above having succeeded.
    if (!local_) {
        disableAutomaticVersionDeletion(catalog, *adminApi);
        updateMarketPlaceReady(catalog, context, merged, *current);
    }
    return "Catalog " + format.formatZri(catalog) + " has been updated";
}

// Uses a request of its own, sent only if an option says "off". A failure carries the same message
// as a failed write, although the new configuration has been stored by then.
void Update::disableAutomaticVersionDeletion(const zri::ZRI& catalog, data::client::facade::AdminApi& adminApi) const {
    if (!isAutoDeleteVersionsDisabled()) return;
    try {
        adminApi.removeAutomaticVersionDeletion(catalog).get();
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Catalog update failed"));
    }
}

void Update::updateMarketPlaceReady(const zri::ZRI& catalog, ExecutionContext& context,
                                    const config::CatalogParser::Catalog& merged,
                                    const model::CatalogConfiguration& current) const {
    // Both values must be known and differ before a request is made. Asking for true when the last
    // read gave false sends one; true against true, or an unknown current value, sends none.
    if (!merged.marketplaceReady || !current.marketplaceReady) return;
    if (*merged.marketplaceReady == *current.marketplaceReady) return;
    using Marketplace = apiclient::MarketplaceClientFactory;
    namespace market = marketplace::api;
    const auto task = market::DataCatalogApi::modifyCatalog(
        apiclient::restClient<Marketplace, market::DataCatalogApi>(context), catalog.toString(),
        marketplace::model::ModifyCatalogRequest{merged.marketplaceReady});
    // The change runs as a task, so the command waits for it before reporting success. An answer
    // without a task is passed on as a default-built response.
    marketplace::waitForCompletion(apiclient::restClient<Marketplace, market::MarketplacePollingTasksApi>(context),
                                   task.value_or(marketplace::model::PollingTaskResponse{}), context.clock());
}

}  // namespace ostrel::platform::cli::commands::catalog
