#include "platform/cli/commands/catalog/Create.h"

#include <regex>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/auth/AuthorizationUtil.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/catalog/CatalogOptions.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/Update.h"
#include "platform/cli/config/CatalogParser.h"
#include "platform/cli/credentials/Credentials.h"
#include "platform/cli/exception/ConfigFileException.h"
#include "platform/cli/exception/NotFoundException.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/exception/ResourceNotFoundException.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/ParameterValueNotSupportedValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/model/ApiValidator.h"

namespace ostrel::platform::cli::commands::catalog {

namespace model = data::client::model;

const std::string Create::SHARE_FAILURE_WARNING =
    std::string("The created catalog was not shared with the associated user account") + base::LINE_SEPARATOR +
    "Note: Sharing with user is not supported if the associated app has a default scope. Proceeding with "
    "'--skip-sharing-with-user=true'";

void Create::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, catalogIds_, {"catalog ID", "catalog name"})
        .validateWith<RequiredFieldValidator>();
    options.option("--summary", summary_)
        .description("Summary of the catalog contents. Overrides values provided with `--config` via the command line")
        .validateWith<RequiredFieldValidator>();
    options.option("--description", description_)
        .description("Detailed description of the catalog and what it contains")
        .validateWith<RequiredFieldValidator>();
    options.option("--replication", replicationRegions_)
        .variableArity()
        .noSplit()
        .description(
            "Space-separated list of supported replication regions. The first value is the primary region and the "
            "second value, if passed, is the secondary replication region. This parameter is optional, however if "
            "passed, the primary region must be provided.")
        .validateWith<ParameterValueNotSupportedValidator>();
    declareTagsAndNotifications(options, tags_, enableNotifications_);
    options.flag("--skip-sharing-with-user", skipSharingPermissions_)
        .description("Does not share permissions with the associated user account");
    declareConfigFile(options, configPath_);
    declareVersionDeletion(options, autoVersionDeletion_, ttl_);
    options.option("--retry", retriesNumber_)
        .description(
            "Defines a number of retries if catalog creation failed with the 403 status code\n  The timeout before "
            "the first retry is 5 seconds\n  For each next retry, the timeout value will be doubled")
        .validateWith<NonNegativeNumberValidator>();
}

std::string Create::getExtendedHelp() const {
    return std::string("You must define a catalog summary and description") + base::LINE_SEPARATOR +
           "To set it, use either the `--summary`/`--description` or the `--config` parameter";
}

ClientConfigurationMode Create::getClientConfigurationMode() const {
    return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

CreatedResource Create::executeRecord(ExecutionContext& context) {
    const std::string& catalogId = catalogIds_.at(CATALOG_ID);
    const std::string& catalogName = catalogIds_.at(CATALOG_NAME);
    const model::WritableCatalogConfiguration configuration = buildCatalogConfiguration(catalogId, catalogName);
    // The id is checked as the service's client would, before the run signs in.
    try {
        model::ApiValidator::validateCatalogId(catalogId);
    } catch (const std::exception&) {
        CommandExecutionResult<zri::ZRI> refused;
        refused.rootException = std::current_exception();
        parseException(refused, "Failed to create catalog " + catalogId);
    }
    if (!local_) {
        if (configPath_ && !configPath_->empty())
            context.console().printWarning(CATALOG_CREATION_MAY_TAKE_TIME_WARNING);
        if (configuration.replication && configuration.replication->regions.size() >= 2) {
            context.console().printWarning(REPLICATION_COST_WARNING);
        }
    }
    const zri::ZRI created = createCatalog(context, catalogId, configuration);
    if (!local_ && !skipSharingPermissions_) sharePermissionsWithUser(created, context);
    return {created.toString()};
}

std::string Create::formatRecord(const CreatedResource& created, const ConsoleFormatHelper& format) {
    return "Catalog " + format.formatZri(created.zri) + " has been created";
}

model::WritableCatalogConfiguration Create::buildCatalogConfiguration(const std::string& catalogId,
                                                                      const std::string& catalogName) {
    givenTags_ = Update::processEmptyMarker(tags_.empty() ? std::nullopt : std::optional(tags_));
    std::optional<model::Replication> replication;
    if (!replicationRegions_.empty()) replication = getReplicationConfig(replicationRegions_);
    const std::optional<model::AutomaticVersionDeletion> deletion = getAutomaticVersionDeletion();

    config::CatalogParser::Catalog merged = config::CatalogParser::getCatalogDataFromConfig(configPath_);
    config::CatalogParser::Catalog fromCommandLine;
    fromCommandLine.name = catalogName;
    fromCommandLine.summary = summary_;
    fromCommandLine.description = description_;
    fromCommandLine.tags = givenTags_;
    fromCommandLine.notificationsEnabled = enableNotifications_;
    fromCommandLine.automaticVersionDeletion = deletion;
    fromCommandLine.replication = replication;
    config::CatalogParser::updateCatalogData(merged, fromCommandLine);

    if (!merged.summary || merged.summary->empty()) throw std::invalid_argument(MISSING_SUMMARY_ERROR);
    if (!merged.description || merged.description->empty()) throw std::invalid_argument(MISSING_DESCRIPTION_ERROR);
    if (merged.replication) validateReplicationConfig(*merged.replication);

    model::WritableCatalogConfiguration::Builder builder;
    builder.withId(catalogId)
        .withName(merged.name.value_or(catalogName))
        .withSummary(*merged.summary)
        .withDescription(*merged.description)
        .withLayers(merged.layers.value_or(std::vector<model::WritableLayer::Builder>{}))
        .withTags(merged.tags.value_or(std::set<std::string>{}))
        .withNotificationsEnabled(merged.notificationsEnabled.value_or(false));
    if (merged.replication) builder.withReplication(*merged.replication);
    if (merged.automaticVersionDeletion) builder.withAutomaticVersionDeletion(*merged.automaticVersionDeletion);
    return builder.build();
}

std::optional<model::AutomaticVersionDeletion> Create::getAutomaticVersionDeletion() const {
    if (autoVersionDeletion_ && ttl_) {
        throw ParameterException("Only one of --auto-version-deletion or --ttl can be specified");
    }
    model::AutomaticVersionDeletion deletion;
    if (autoVersionDeletion_) {
        deletion.numberOfVersionsToKeep = *autoVersionDeletion_;
        return deletion;
    }
    if (ttl_) {
        deletion.ttlDays = *ttl_;
        return deletion;
    }
    return std::nullopt;
}

std::optional<model::Replication> Create::getReplicationConfig(const std::vector<std::string>& regions) {
    if (regions.empty()) return std::nullopt;
    if (regions.size() > MAX_REPLICATION_REGIONS) throw std::invalid_argument(MORE_REGIONS_THAN_ALLOWED);
    static const char* const roles[] = {"primary", "secondary"};
    model::Replication replication;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        std::string id = regions[i];
        for (auto& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        replication.regions.insert(model::Region{id, std::string(roles[i])});
    }
    return replication;
}

void Create::validateReplicationConfig(const model::Replication& replication) {
    std::set<std::string> ids;
    for (const auto& region : replication.regions) ids.insert(region.id);
    if (ids.size() < replication.regions.size()) throw std::invalid_argument(DUPLICATE_VALUES_REPLICATION);
}

zri::ZRI Create::createCatalog(ExecutionContext& context, const std::string& catalogId,
                               const model::WritableCatalogConfiguration& configuration) {
    const std::string failureText = "Failed to create catalog " + catalogId;
    using Result = CommandExecutionResult<zri::ZRI>;
    Result last = getResult(context, configuration);
    try {
        const Result final = PollAsyncUtil::pollAsyncAPI<Result>(
            context.clock(), last,
            [&](const Result&) {
                last = getResult(context, configuration);
                return last;
            },
            [](const Result& r) { return r.status == ResultStatus::SUCCESS; },
            [](const Result& r) { return r.status == ResultStatus::FAILURE_WITHOUT_RETRY; }, retriesNumber_,
            FIRST_RETRY_INTERVAL_SECONDS, PollAsyncUtil::RetryStrategy::DOUBLE_TIME);
        return *final.response;
    } catch (const AsynchronousPollTimeoutException&) {
        throw std::runtime_error(failureText + base::LINE_SEPARATOR +
                                 "Catalog was not created because the operation didn't complete in " +
                                 std::to_string(retriesNumber_) + " attempts. The operation timed out");
    } catch (const AsynchronousPollFailedException&) {
        parseException(last, failureText);
    }
}

CommandExecutionResult<zri::ZRI> Create::getResult(ExecutionContext& context,
                                                   const model::WritableCatalogConfiguration& configuration) {
    CommandExecutionResult<zri::ZRI> result;
    try {
        const auto adminApi = DataClientSettingsHelper::adminApi(context);
        result.response = adminApi->createCatalog(configuration).get();
        result.status = ResultStatus::SUCCESS;
    } catch (const std::exception&) {
        result.rootException = MainHelper::getRootCause(std::current_exception());
        result.status = getResultStatus(result.rootException);
    }
    return result;
}

ResultStatus Create::getResultStatus(std::exception_ptr rootCause) const {
    std::string message;
    bool forbidden = false;
    try {
        if (rootCause) std::rethrow_exception(rootCause);
    } catch (const data::client::HttpStatusException& e) {
        message = e.what();
        // The data client names the status in its own words: the status code itself counts as the 403 text.
        forbidden = e.statusCode() == 403;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    // The platform's wording, and the data client's own ("Unexpected response status 403 Forbidden").
    forbidden = forbidden || message.find("Status Code: 403 Forbidden") != std::string::npos ||
                message.find("status 403 Forbidden") != std::string::npos;
    if (!message.empty() && retriesNumber_ != 0 && forbidden &&
        message.find("These credentials do not authorize access") != std::string::npos) {
        return ResultStatus::FAILURE_WITH_RETRY;
    }
    return ResultStatus::FAILURE_WITHOUT_RETRY;
}

void Create::parseException(const CommandExecutionResult<zri::ZRI>& result, const std::string& failureText) {
    const std::exception_ptr root = result.rootException;
    std::string rootMessage;
    try {
        if (root) std::rethrow_exception(root);
    } catch (const std::exception& e) {
        rootMessage = e.what();
    } catch (...) {
    }
    const std::string message = failureText + base::LINE_SEPARATOR + rootMessage;
    try {
        if (root) std::rethrow_exception(root);
    } catch (const ResourceNotFoundException& e) {
        if (typeid(e) == typeid(ResourceNotFoundException)) throw ResourceNotFoundException(message);
    } catch (const ConfigFileException& e) {
        if (typeid(e) == typeid(ConfigFileException)) throw ConfigFileException(message);
    } catch (const NotFoundException& e) {
        if (typeid(e) == typeid(NotFoundException)) throw NotFoundException(message);
    } catch (...) {
    }
    throw std::runtime_error(message);
}

void Create::sharePermissionsWithUser(const zri::ZRI& catalog, ExecutionContext& context) {
    if (context.getScope()) {
        context.console().printWarning(SHARING_WITH_USER_NOT_SUPPORTED_WITH_SCOPE_WARNING);
        return;
    }
    try {
        const auto& credentials = context.getCredentials();
        const auto permissions = auth::AuthorizationUtil::buildPermissions(
            credentials.environment.value_or(credentials::Environment::PRODUCTION), catalog,
            {auth::Action::READ_RESOURCE, auth::Action::WRITE_RESOURCE, auth::Action::MANAGE_RESOURCE,
             auth::Action::SHARE});
        DataCommandUtil::grantUserAccess(context, credentials.userId.value_or(""), permissions);
    } catch (const apiclient::CliServiceException&) {
        context.console().printWarning(SHARE_FAILURE_WARNING);
    }
}

}  // namespace ostrel::platform::cli::commands::catalog
