/*
 * Stateless helpers that catalog commands call with their own API clients. They wait on client
 * calls with get() and turn bad outcomes into exceptions, often with the original failure nested
 * inside. Failures are classified in one place, by the HTTP status at their root: checkPermissions
 * uses it to choose a message, and isConflict uses it to tell the configuration write loop whether
 * another attempt makes sense.
 */
#include "platform/cli/commands/catalog/DataCommandUtil.h"

#include <algorithm>

#include "base/runtime/Clock.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/exception/ResourceNotFoundException.h"
#include "platform/cli/share/api/AuthorizationShareApi.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/QueryApi.h"

namespace ostrel::platform::cli::commands::catalog {

namespace model = data::client::model;

namespace {

// The trailing space matters, because the resource name is appended directly.
constexpr const char* NOT_AUTHORIZED = "These credentials do not authorize access to the resource ";

// The HTTP status of a data-client or REST-client answer at the root of the failure.
std::optional<int> rootStatus(std::exception_ptr failure, bool dataClient, bool restClient) {
    std::exception_ptr root = MainHelper::getRootCause(std::move(failure));
    // Rethrowing a null exception_ptr is undefined behaviour, so an absent root has to leave here.
    if (!root) return std::nullopt;
    try {
        // An exception_ptr does not reveal its type; rethrowing it lets the handlers below sort it
        // by class.
        std::rethrow_exception(root);
    } catch (const data::client::HttpStatusException& e) {
        // With the flag off, control drops to the final return. A data-client 401 asked for with
        // only restClient set therefore gives no status.
        if (dataClient) return e.statusCode();
    } catch (const apiclient::CliServiceException& e) {
        if (restClient) return e.status();
    } catch (...) {
    }
    // An empty optional compares unequal to every number, so callers can test against 403 or 409
    // without checking for a value first.
    return std::nullopt;
}

}  // namespace

// The result can only be true, since absence and failure both throw; a caller may ignore it.
bool DataCommandUtil::checkIfCatalogExists(data::client::facade::AdminApi& adminApi, const zri::ZRI& catalog,
                                           const ConsoleFormatHelper& format) {
    bool exists = false;
    try {
        exists = adminApi.checkIfCatalogExists(catalog).get();
    } catch (...) {
        std::throw_with_nested(
            std::runtime_error("Failed to check the existence of the catalog " + format.formatZri(catalog)));
    }
    // Thrown outside the try block, so that a missing catalog is not wrapped as a failed existence
    // check.
    if (!exists) throw ResourceNotFoundException("Catalog " + format.formatZri(catalog) + " does not exist");
    return true;
}

void DataCommandUtil::checkPermissions(const std::string& failureText, std::exception_ptr failure,
                                       const std::string& resource) {
    std::string message = failureText;
    // The two clients are matched on different codes: a data-client 401 or a REST-client 403 keeps
    // failureText.
    if (rootStatus(failure, true, false) == 403 || rootStatus(failure, false, true) == 401) {
        message = NOT_AUTHORIZED + resource;
    }
    // Rethrowing makes the failure the current exception, which is what throw_with_nested
    // attaches. This also works when the caller is no longer inside a handler, but the pointer
    // must not be null.
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        std::throw_with_nested(std::runtime_error(message));
    }
}

std::int64_t DataCommandUtil::getCatalogVersionToDownload(data::client::facade::QueryApi& queryApi,
                                                          const zri::ZRI& catalog,
                                                          std::optional<std::int64_t> requested) {
    const std::optional<std::int64_t> latest = queryApi.getLatestVersion(std::nullopt).get();
    // Comes before any look at the requested number, so a catalog without versions fails even when
    // none was requested.
    if (!latest) throw std::runtime_error("Catalog " + catalog.toString() + " has no versions yet");
    // With latest 7, a request of none or -1 gives 7, 0 gives 0, and 8 throws below.
    if (!requested || *requested < 0) return *latest;
    if (*requested > *latest) {
        throw std::runtime_error("Catalog " + catalog.toString() + " has no version " + std::to_string(*requested));
    }
    return *requested;
}

model::LayerTypeName DataCommandUtil::getLayerType(data::client::facade::QueryApi& queryApi,
                                                   const std::string& layerId) {
    // Each call fetches the whole configuration, so looking up many layers this way costs one
    // request per layer.
    const model::CatalogConfiguration configuration = queryApi.getConfiguration().get();
    for (const auto& layer : configuration.layers) {
        if (layer.id == layerId) return layer.layerType.layerType();
    }
    throw std::runtime_error("A layer " + layerId + " does not exist");
}

std::vector<model::WritableLayer::Builder> DataCommandUtil::convertLayersToWritableLayers(
    const std::vector<model::Layer>& layers) {
    std::vector<model::WritableLayer::Builder> builders;
    builders.reserve(layers.size());
    for (const auto& layer : layers) {
        // A fresh builder per layer keeps an optional field of one layer from leaking into the
        // next.
        model::WritableLayer::Builder builder;
        builder.withId(layer.id)
            .withName(layer.name)
            .withSummary(layer.summary)
            .withDescription(layer.description)
            .withLayerType(layer.layerType)
            .withPartitioning(layer.partitioning)
            .withVolume(layer.volume)
            .withTags(layer.tags)
            .withBillingTags(layer.billingTags);
        if (layer.layerType.layerType() != model::LayerTypeName::ObjectStore)
            builder.withContentType(layer.contentType);
        // Optional properties are set only when present, so an absent one stays unset on the
        // builder.
        if (layer.schema) builder.withSchema(*layer.schema);
        if (layer.contentEncoding) builder.withContentEncoding(*layer.contentEncoding);
        if (layer.coverage) builder.withCoverage(*layer.coverage);
        if (layer.digest) builder.withDigest(*layer.digest);
        // Kept: the configuration API takes the CRC setting of every layer, and a write-back without it would
        // drop it.
        if (layer.crc) builder.withCrc(*layer.crc);
        builders.push_back(std::move(builder));
    }
    return builders;
}

std::optional<share::model::AuthorizationResponse> DataCommandUtil::grantUserAccess(
    ExecutionContext& context, const std::string& userId, const share::model::NewPermissions& permissions) {
    using share::api::AuthorizationShareApi;
    return AuthorizationShareApi::shareUserAuthorization(
        apiclient::restClient<apiclient::ShareClientFactory, AuthorizationShareApi>(context), userId, permissions);
}

bool DataCommandUtil::isConflict(std::exception_ptr failure) {
    return rootStatus(failure, true, true) == 409;
}

void DataCommandUtil::updateConfigurationWithRetry(
    data::client::facade::AdminApi& adminApi, base::runtime::Clock& clock,
    const std::function<model::CatalogConfiguration()>& read,
    const std::function<model::WritableCatalogConfiguration(const model::CatalogConfiguration&)>& build,
    const ConfigurationWriteLimits& limits) {
    // Even a limit of zero or less allows one write.
    const int maxAttempts = std::max(1, limits.maxAttempts);
    std::int64_t waited = 0;
    // The floor of one second is needed because doubling zero would stay zero and the loop would
    // retry without pausing.
    std::int64_t wait = std::max<std::int64_t>(1, limits.firstWait.count());
    for (int attempt = 1;; ++attempt) {
        // Read again on every attempt: after a conflict the old version number is stale, and
        // building from old content could undo the other change.
        const model::CatalogConfiguration current = read();
        model::WritableCatalogConfiguration configuration = build(current);
        // The precondition: the write applies only on top of the version that was read.
        configuration.version = current.version + 1;
        try {
            adminApi.updateConfiguration(configuration).get();
            return;
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (!isConflict(failure)) throw;
            // With the defaults the waits are 5, 10, 20 and 40 s, 75 in all, and the fifth
            // conflict gives up. Raising maxAttempts alone changes nothing, since the next wait of
            // 80 would reach 155 and pass the 120 limit.
            if (attempt >= maxAttempts || waited + wait > limits.maxTotalWait.count()) {
                std::throw_with_nested(ConfigurationConflictException(attempt, waited));
            }
        }
        clock.sleepFor(std::chrono::seconds(wait));
        // Counts only the requested pauses; time spent in the calls themselves is not held against
        // the limit.
        waited += wait;
        wait *= 2;
    }
}

std::vector<std::string> DataCommandUtil::totalSizeFooter(std::int64_t total, std::string hint) {
    std::vector<std::string> lines{""};
    // A total of 0 gives two lines, the empty one and the hint; a total of 1 gives three.
    if (total >= 1) lines.push_back("Total size: " + ConsoleFormatHelper::formatSize(total));
    lines.push_back(std::move(hint));
    return lines;
}

}  // namespace ostrel::platform::cli::commands::catalog
